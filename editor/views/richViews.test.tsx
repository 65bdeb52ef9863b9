// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import * as Y from 'yjs';
import type { BlockEditor } from '../editor';
import { appendBlocks, contentFragment, readBlocks } from '../content/blocks';
import type { BlockJson } from '../content/types';
import type { EditorHost } from '../host';
import { EditorSurface } from '../ui/EditorSurface';

(globalThis as unknown as { IS_REACT_ACT_ENVIRONMENT: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const synced = new Map<string, Y.Doc>();
const host = {
  pageId: 'here',
  getPage: (id: string) => (id === 'here' ? { id, title: 'Here', icon: null, isDatabase: false } : undefined),
  subscribe: () => () => undefined,
  getVersion: () => 0,
  ancestors: () => [],
  searchPages: () => [],
  people: () => [],
  notify: () => undefined,
  acquireSyncedDoc: (id: string) => {
    if (!synced.has(id)) synced.set(id, new Y.Doc());
    return { ready: Promise.resolve(synced.get(id)!), release: () => undefined };
  },
} as unknown as EditorHost;

let root: Root | null = null;
afterEach(async () => {
  await act(async () => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  synced.clear();
});

async function surface(blocks: BlockJson[], depth = 0): Promise<{ editor: BlockEditor; doc: Y.Doc }> {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), blocks);
  const mount = document.createElement('div');
  document.body.append(mount);
  let editor: BlockEditor | null = null;
  root = createRoot(mount);
  await act(async () => {
    root!.render(<EditorSurface host={host} doc={doc} readOnly={false} depth={depth} onEditor={(e) => (editor = e ?? editor)} />);
  });
  return { editor: editor!, doc };
}

const para = (text: string): BlockJson => ({ type: 'paragraph', content: [{ type: 'text', text }] });
const click = async (el: Element | null) => {
  expect(el).not.toBeNull();
  await act(async () => {
    (el as HTMLElement).click();
  });
};

describe('button blocks', () => {
  it('insert their template below themselves with fresh ids on every press', async () => {
    const template = JSON.stringify([{ ...para('one'), attrs: { id: 'tmpl000001' } }, para('two')]);
    const { editor, doc } = await surface([{ type: 'buttonBlock', attrs: { label: 'Go', action: 'insert', template } }, para('after')]);
    const press = editor.view.dom.querySelector('.button-block-press');
    await click(press);
    await click(press);
    const blocks = readBlocks(contentFragment(doc));
    expect(blocks.map((b) => b.content?.[0]?.text ?? b.type)).toEqual(['buttonBlock', 'one', 'two', 'one', 'two', 'after', 'paragraph']);
    const ids = blocks.map((b) => b.attrs?.id);
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids).not.toContain('tmpl000001');
  });

  it('with an empty template or a link that is not a web address open their configuration instead', async () => {
    for (const attrs of [{ action: 'insert', template: '[]' }, { action: 'openUrl', url: 'javascript:alert(1)' }, { action: 'openPage' }]) {
      const { editor } = await surface([{ type: 'buttonBlock', attrs }]);
      await click(editor.view.dom.querySelector('.button-block-press'));
      expect(document.querySelector('[role="dialog"][aria-label="Configure button"]'), JSON.stringify(attrs)).not.toBeNull();
      await act(async () => root?.unmount());
      document.body.innerHTML = '';
    }
  });
});

describe('synced blocks', () => {
  it('inside a nested editor only say they cannot be there', async () => {
    const { editor } = await surface([{ type: 'syncedBlock', attrs: { syncedId: 'syncedA00001' } }], 1);
    expect(editor.view.dom.querySelector('.synced-block')?.textContent).toBe('Synced blocks can’t be placed inside other synced blocks.');
    expect(synced.size).toBe(0);
  });

  it('Unsync copies the shared content into the page and leaves the shared document as it was', async () => {
    const shared = new Y.Doc();
    appendBlocks(contentFragment(shared), [para('shared text')]);
    synced.set('syncedB00001', shared);
    const { editor, doc } = await surface([{ type: 'syncedBlock', attrs: { syncedId: 'syncedB00001' } }]);
    await act(async () => undefined);
    const unsync = [...editor.view.dom.querySelectorAll('.synced-bar button')].find((b) => b.textContent === 'Unsync') ?? null;
    await click(unsync);
    const blocks = readBlocks(contentFragment(doc));
    expect(blocks.map((b) => b.type)).not.toContain('syncedBlock');
    expect(blocks[0].content?.[0]?.text).toBe('shared text');
    expect(readBlocks(contentFragment(shared)).map((b) => b.content?.[0]?.text)).toContain('shared text');
  });
});
