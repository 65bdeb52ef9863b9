// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import type { Node as PmNode } from 'prosemirror-model';
import { TextSelection } from 'prosemirror-state';
import * as Y from 'yjs';
import type { BlockEditor } from '../editor';
import type { EditorHost, PageBrief } from '../host';
import { EditorSurface } from '../ui/EditorSurface';
import { SLASH_ITEMS } from './catalogue';
import { appendBlocks, contentFragment } from '../content/blocks';

// Every slash item that inserts a block must insert one the user can work with:
// a view with controls or editable text, never an inert stand-in.

(globalThis as unknown as { IS_REACT_ACT_ENVIRONMENT: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** Items that insert no block of their own: they open a picker or type an inline trigger. */
const NOT_BLOCKS = new Set(['linkToPage', 'mention', 'date']);
/** Kinds still drawn as stand-ins in this build (none now); the last test keeps this list honest. */
const NOT_YET_DRAWN = new Set<string>();

const CONTROLS = 'button, input, select, textarea, [role="link"], [role="button"], [contenteditable="true"]';
/** Atoms that are their own look: nothing to press. */
const DRAWN_ONLY = new Set(['horizontalRule']);

function fakeHost(): EditorHost {
  const pages = new Map<string, PageBrief>([['here', { id: 'here', title: 'Here', icon: null, isDatabase: false }]]);
  let n = 0;
  const host = {
    pageId: 'here',
    getPage: (id: string) => pages.get(id),
    subscribe: () => () => undefined,
    getVersion: () => 0,
    ancestors: () => [],
    searchPages: () => [...pages.values()],
    createPage: (_parent: string, title = '') => {
      const id = `p${++n}`;
      pages.set(id, { id, title, icon: null, isDatabase: false });
      return id;
    },
    openPage: () => undefined,
    people: () => [{ id: 'me', name: 'You' }],
    uploadFile: () => Promise.reject(new Error('no files here')),
    resolveFile: (src: string) => src,
    unfurl: () => Promise.resolve(null),
    acquireSyncedDoc: () => ({ ready: Promise.resolve(new Y.Doc()), release: () => undefined }),
    moveBlocksToPage: () => undefined,
    blockLink: () => '',
    notify: () => undefined,
    databases: {
      Block: () => (
        <div className="db-view">
          <button type="button">New row</button>
        </div>
      ),
      createInline: () => 'db1',
      createFullPage: () => {
        const id = `db-page${++n}`;
        pages.set(id, { id, title: '', icon: null, isDatabase: true });
        return id;
      },
    },
  };
  return host as unknown as EditorHost;
}

let root: Root | null = null;
afterEach(async () => {
  await act(async () => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

async function surface(): Promise<BlockEditor> {
  const mount = document.createElement('div');
  document.body.append(mount);
  let editor: BlockEditor | null = null;
  root = createRoot(mount);
  // A heading first, so that a table of contents has entries to offer.
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), [{ type: 'heading', attrs: { level: 1 }, content: [{ type: 'text', text: 'Plans' }] }, { type: 'paragraph' }]);
  await act(async () => {
    root!.render(<EditorSurface host={fakeHost()} doc={doc} readOnly={false} depth={0} onEditor={(e) => (editor = e ?? editor)} />);
  });
  return editor!;
}

/** The blocks an item inserted: every node that was not in the document before, innermost atoms included. */
function inserted(before: PmNode, after: PmNode): { node: PmNode; pos: number }[] {
  const old = new Set<PmNode>();
  before.descendants((n) => {
    old.add(n);
  });
  const out: { node: PmNode; pos: number }[] = [];
  after.descendants((node, pos) => {
    if (!node.isBlock || old.has(node)) return true;
    if (node.type.name === 'paragraph' && node.content.size === 0) return false;
    out.push({ node, pos });
    return true;
  });
  return out;
}

const blockItems = SLASH_ITEMS.filter((i) => !NOT_BLOCKS.has(i.id));

describe('the slash catalogue', () => {
  it.each(blockItems.map((i) => [i.id, i] as const))('%s inserts a block with controls', async (_id, item) => {
    const editor = await surface();
    const { view } = editor;
    const before = view.state.doc;
    view.dispatch(view.state.tr.setSelection(TextSelection.atEnd(before)));
    await act(async () => {
      item.run(editor, null);
    });
    const added = inserted(before, view.state.doc);
    // "Text" on an empty paragraph leaves it as it is.
    if (item.turnInto !== 'paragraph') expect(added.length, 'the item inserted nothing').toBeGreaterThan(0);
    for (const { node, pos } of added) {
      if (NOT_YET_DRAWN.has(node.type.name)) continue;
      const dom = view.nodeDOM(pos) as HTMLElement | null;
      expect(dom, node.type.name).toBeTruthy();
      expect(dom!.classList.contains('block-placeholder'), `${node.type.name} is a stand-in`).toBe(false);
      // Text blocks are edited in place; atoms must offer something to press or type into.
      if (node.isAtom && !DRAWN_ONLY.has(node.type.name)) expect(dom!.querySelector(CONTROLS) ?? (dom!.matches(CONTROLS) ? dom : null), `${node.type.name} has no controls`).not.toBeNull();
    }
    expect(view.dom.querySelectorAll('.block-placeholder')).toHaveLength(0);
  });

  it('the kinds still drawn as stand-ins are only the ones listed', async () => {
    const editor = await surface();
    const { view } = editor;
    const stand = new Set<string>();
    for (const item of blockItems) {
      const before = view.state.doc;
      view.dispatch(view.state.tr.setSelection(TextSelection.atEnd(before)));
      await act(async () => {
        item.run(editor, null);
      });
      for (const { node, pos } of inserted(before, view.state.doc)) {
        if ((view.nodeDOM(pos) as HTMLElement | null)?.classList.contains('block-placeholder')) stand.add(node.type.name);
      }
    }
    // When a listed kind gets its view, drop it from the list so the check covers it.
    expect([...stand].sort()).toEqual([...NOT_YET_DRAWN].sort());
  });
});
