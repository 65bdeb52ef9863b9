// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { BlockEditor } from './editor';
import { appendBlocks, contentFragment, readBlocks } from './content/blocks';
import type { EditorHost } from './host';
import { blockMenuItems, copyBlockLink, filterBlockMenu, moveTargetToPage, targetAt } from './blockMenu';

const editors: BlockEditor[] = [];
afterEach(() => {
  while (editors.length) editors.pop()!.destroy();
});

function setup(host: Partial<EditorHost>) {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), [
    { type: 'paragraph', attrs: { id: 'first00000' }, content: [{ type: 'text', text: 'one' }] },
    { type: 'paragraph', attrs: { id: 'second0000' }, content: [{ type: 'text', text: 'two' }] },
  ]);
  const mount = document.createElement('div');
  document.body.append(mount);
  const notify = vi.fn();
  const full = { pageId: 'here', notify, getPage: () => ({ id: 'there', title: '', icon: null, isDatabase: false }), ...host } as unknown as EditorHost;
  const editor = new BlockEditor(mount, { host: full, doc, editable: true });
  editors.push(editor);
  return { editor, doc, notify };
}

describe('block menu actions', () => {
  it('Move to appends the blocks elsewhere, deletes them here and names the page', async () => {
    const moved: unknown[] = [];
    const { editor, doc, notify } = setup({ moveBlocksToPage: async (_id, blocks) => void moved.push(...blocks) });
    const target = targetAt(editor.view.state.doc, 0)!;
    expect(await moveTargetToPage(editor, target, 'there')).toBe(true);
    expect(moved).toMatchObject([{ type: 'paragraph', attrs: { id: 'first00000' } }]);
    expect(readBlocks(contentFragment(doc)).map((b) => b.attrs?.id)).not.toContain('first00000');
    expect(notify).toHaveBeenCalledWith('Moved to Untitled');
  });

  it('a failed move says why and keeps the blocks', async () => {
    const { editor, doc, notify } = setup({
      moveBlocksToPage: async () => {
        throw new Error('Page not found');
      },
    });
    const target = targetAt(editor.view.state.doc, 0)!;
    expect(await moveTargetToPage(editor, target, 'gone')).toBe(false);
    expect(notify).toHaveBeenCalledWith("Couldn't move: Page not found");
    expect(readBlocks(contentFragment(doc))[0].attrs!.id).toBe('first00000');
  });

  it('copies a block link, or says the clipboard could not be reached', async () => {
    const { editor, notify } = setup({ blockLink: (p, b) => `app#/page/${p}?block=${b}` });
    const target = targetAt(editor.view.state.doc, 0)!;
    const writes: string[] = [];
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText: async (t: string) => void writes.push(t) } });
    await copyBlockLink(editor, target);
    expect(writes).toEqual(['app#/page/here?block=first00000']);
    expect(notify).toHaveBeenLastCalledWith('Link copied');
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText: async () => Promise.reject(new Error('denied')) } });
    await copyBlockLink(editor, target);
    expect(notify).toHaveBeenLastCalledWith("Couldn't access the clipboard");
  });

  it('offers turn into and colour for one block, and filters by every word', () => {
    const { editor } = setup({});
    const items = blockMenuItems(editor, targetAt(editor.view.state.doc, 0)!);
    expect(items.map((i) => i.label)).toEqual(['Turn into', 'Color', 'Copy link to block', 'Duplicate', 'Move to', 'Delete']);
    expect(filterBlockMenu(items, 'colour').map((i) => i.label)).toEqual(['Color']);
    expect(filterBlockMenu(items, 'to move').map((i) => i.label)).toEqual(['Move to']);
    expect(filterBlockMenu(items, 'convert').map((i) => i.label)).toEqual(['Turn into']);
  });
});
