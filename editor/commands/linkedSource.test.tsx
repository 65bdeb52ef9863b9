// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act } from 'react';
import { undoCommand } from 'y-prosemirror';
import * as Y from 'yjs';
import { appendBlocks, contentFragment, readBlocks } from '../content/blocks';
import { BlockEditor } from '../editor';
import type { DatabaseBlockProps, EditorHost } from '../host';
import { databaseBlockView } from '../views/DatabaseBlockView';
import { LINKED_SOURCE_FAILED, setLinkedSource } from './linkedSource';

(globalThis as unknown as { IS_REACT_ACT_ENVIRONMENT: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const editors: BlockEditor[] = [];
afterEach(async () => {
  // Block views unmount their React trees just after the editor goes.
  await act(async () => {
    for (const editor of editors.splice(0)) editor.destroy();
  });
  document.body.innerHTML = '';
});

/** A page with an inline database and a linked view inside a column, open in an editor. */
function pageDoc() {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), [
    { type: 'paragraph', content: [{ type: 'text', text: 'Intro' }] },
    { type: 'database', attrs: { databaseId: 'inline1', viewSet: 'main' } },
    { type: 'columnList', content: [{ type: 'column', content: [{ type: 'database', attrs: { databaseId: '', viewSet: 'link:AAAAAAAAAA' } }] }] },
  ]);
  const mount = document.createElement('div');
  document.body.append(mount);
  const editor = new BlockEditor(mount, { host: null, doc, editable: true });
  editors.push(editor);
  const run = (viewSet: string, databaseId: string) => setLinkedSource(viewSet, databaseId)(editor.view.state, (tr) => editor.view.dispatch(tr));
  return { doc, editor, run };
}

const databases = (doc: Y.Doc) => {
  const out: unknown[] = [];
  const walk = (blocks: ReturnType<typeof readBlocks>) => {
    for (const b of blocks) {
      if (b.type === 'database') out.push(b.attrs);
      if (b.content) walk(b.content);
    }
  };
  walk(readBlocks(contentFragment(doc)));
  return out;
};

describe('storing a linked view source', () => {
  it('writes the database id into the block of that view set, wherever it sits', () => {
    const { doc, run } = pageDoc();
    expect(run('link:AAAAAAAAAA', 'db9')).toBe(true);
    expect(databases(doc)).toEqual([
      expect.objectContaining({ databaseId: 'inline1', viewSet: 'main' }),
      expect.objectContaining({ databaseId: 'db9', viewSet: 'link:AAAAAAAAAA' }),
    ]);
  });

  it('changes nothing when the block has gone', () => {
    const { doc, run } = pageDoc();
    const before = databases(doc);
    expect(run('link:BBBBBBBBBB', 'db9')).toBe(false);
    expect(databases(doc)).toEqual(before);
  });

  it('is undone with the page’s other edits', () => {
    const { doc, editor, run } = pageDoc();
    run('link:AAAAAAAAAA', 'db9');
    expect(undoCommand(editor.view.state, (tr) => editor.view.dispatch(tr))).toBe(true);
    expect(databases(doc)).toContainEqual(expect.objectContaining({ databaseId: '', viewSet: 'link:AAAAAAAAAA' }));
  });

  it('the block tells the user when its choice could not be stored', async () => {
    const Block = (p: DatabaseBlockProps) => {
      setters.push(p.setDatabaseId!);
      return <div className="db-view" />;
    };
    const setters: ((id: string) => unknown)[] = [];
    const notify = vi.fn();
    const host = { pageId: 'p1', notify, databases: { Block, createInline: () => '', createFullPage: () => '' } } as unknown as EditorHost;
    const doc = new Y.Doc();
    appendBlocks(contentFragment(doc), [{ type: 'database', attrs: { databaseId: '', viewSet: 'link:AAAAAAAAAA' } }]);
    const mount = document.createElement('div');
    document.body.append(mount);
    await act(async () => {
      editors.push(new BlockEditor(mount, { host, doc, editable: true, nodeViews: { database: databaseBlockView(host, () => false) } }));
    });
    const setSource = setters.at(-1)!;
    // Another window deletes the block while its picker is still shown here.
    await act(async () => contentFragment(doc).delete(0, contentFragment(doc).length));
    expect(setSource('db9')).toBe(false);
    expect(notify).toHaveBeenCalledWith(LINKED_SOURCE_FAILED);
    expect(databases(doc)).toEqual([]);
  });
});
