// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { TextSelection } from 'prosemirror-state';
import { BlockEditor } from './editor';
import { appendBlocks, contentFragment, readBlocks } from './content/blocks';
import type { BlockJson } from './content/types';
import { EVERY_BLOCK } from './testing/everyBlock';
import { withoutNulls } from './testing/withoutNulls';
import { schema } from './schema/schema';
import { loadKatex } from './views/katexLoader';

const editors: BlockEditor[] = [];
afterEach(() => {
  while (editors.length) editors.pop()!.destroy();
  document.body.innerHTML = '';
});

function open(doc: Y.Doc, editable = true): BlockEditor {
  const mount = document.createElement('div');
  document.body.append(mount);
  const editor = new BlockEditor(mount, { host: null, doc, editable });
  editors.push(editor);
  return editor;
}

function collectIds(blocks: BlockJson[], out: string[] = []): string[] {
  for (const b of blocks) {
    if (typeof b.attrs?.id === 'string') out.push(b.attrs.id);
    if (b.content) collectIds(b.content, out);
  }
  return out;
}

describe('the editor bound to a page document', () => {
  it('content the editor writes reads back through readBlocks as the editor document', () => {
    const doc = new Y.Doc();
    const { view } = open(doc);
    const content = schema.nodeFromJSON({ type: 'doc', content: EVERY_BLOCK }).content;
    view.dispatch(view.state.tr.replaceWith(0, view.state.doc.content.size, content));
    view.dispatch(view.state.tr.insertText('typed ', 1));
    view.dispatch(view.state.tr.addMark(1, 4, schema.marks.italic.create()));
    const fromEditor = (view.state.doc.toJSON() as BlockJson).content!.map(withoutNulls);
    expect(readBlocks(contentFragment(doc))).toEqual(fromEditor);
  });

  it('edits on appended content keep the stored form equal to the editor document', () => {
    const doc = new Y.Doc();
    appendBlocks(contentFragment(doc), EVERY_BLOCK);
    const { view } = open(doc);
    view.dispatch(view.state.tr.insertText('typed ', 1));
    const end = view.state.doc.content.size;
    view.dispatch(view.state.tr.insert(end, schema.nodes.heading.create({ level: 3 }, schema.text('tail'))));
    // Defaults are not stored for untouched blocks, so compare as schema documents.
    const stored = schema.nodeFromJSON({ type: 'doc', content: readBlocks(contentFragment(doc)) });
    expect(stored.eq(view.state.doc)).toBe(true);
  });

  it('gives every block an id on load, once, and keeps the document ending in an empty paragraph', () => {
    const doc = new Y.Doc();
    appendBlocks(contentFragment(doc), [
      { type: 'paragraph', attrs: { id: 'same000000' }, content: [{ type: 'text', text: 'a' }] },
      { type: 'paragraph', attrs: { id: 'same000000' }, content: [{ type: 'text', text: 'b' }] },
      { type: 'bulletList', content: [{ type: 'listItem', content: [{ type: 'paragraph' }] }] },
    ]);
    open(doc);
    const blocks = readBlocks(contentFragment(doc));
    const ids = collectIds(blocks);
    expect(ids.length).toBe(6);
    expect(new Set(ids).size).toBe(6);
    expect(ids[0]).toBe('same000000');
    expect(blocks.at(-1)).toEqual({ type: 'paragraph', attrs: { id: expect.any(String) } });
  });

  it.each([
    ['a few blocks', 5],
    ['more blocks than are repaired one by one', 400],
  ])('gives %s that arrive without ids after the editor bound an id each, keeping the ids they had', (_label, count) => {
    const doc = new Y.Doc();
    const editor = open(doc);
    const arriving = new Y.Doc();
    const blocks: BlockJson[] = Array.from({ length: count }, (_, i) => ({
      type: 'bulletList',
      content: [{ type: 'listItem', attrs: i === 1 ? { id: 'kept000000' } : {}, content: [{ type: 'paragraph', content: [{ type: 'text', text: `item ${i}` }] }] }],
    }));
    appendBlocks(contentFragment(arriving), blocks);
    // The stored state merged in after binding, as a page opened right after it was made does.
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(arriving));
    const ids = collectIds(editor.blocks());
    // Each arriving list, item and paragraph, and the editor's own paragraph.
    expect(ids.length).toBe(count * 3 + 1);
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids).toContain('kept000000');
    expect(editor.view.state.doc.textContent).toContain(`item ${count - 1}`);
  });

  it('splitting a block gives the new half a fresh id; Enter at the start leaves the id with the rest', () => {
    const doc = new Y.Doc();
    appendBlocks(contentFragment(doc), [{ type: 'paragraph', attrs: { id: 'original00' }, content: [{ type: 'text', text: 'abcd' }] }]);
    const { view } = open(doc);
    view.dispatch(view.state.tr.split(3));
    let blocks = readBlocks(contentFragment(doc));
    expect(blocks[0].attrs!.id).toBe('original00');
    expect(blocks[1].attrs!.id).not.toBe('original00');
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 1)).split(1));
    blocks = readBlocks(contentFragment(doc));
    expect(blocks[0].content).toBeUndefined();
    expect(blocks[0].attrs!.id).not.toBe('original00');
    expect(blocks[1].attrs!.id).toBe('original00');
  });

  it('deletes stored elements that the schema does not know, when it binds, keeping what is around them', () => {
    const doc = new Y.Doc();
    const fragment = contentFragment(doc);
    doc.transact(() => {
      const item = new Y.XmlElement('listItem');
      const para = new Y.XmlElement('paragraph');
      const text = new Y.XmlText();
      text.insert(0, 'kept', { sparkle: {} });
      para.insert(0, [text]);
      item.insert(0, [para, new Y.XmlElement('widget')]);
      const list = new Y.XmlElement('bulletList');
      list.insert(0, [item]);
      fragment.insert(0, [new Y.XmlElement('kanban'), list]);
    });
    open(doc);
    const blocks = readBlocks(fragment);
    expect(blocks.map((b) => b.type)).toEqual(['bulletList', 'paragraph']);
    expect(blocks[0].content![0].content).toEqual([{ type: 'paragraph', attrs: { id: expect.any(String) }, content: [{ type: 'text', text: 'kept' }] }]);
  });

  it('fits stored content that breaks the content rules when it binds, so it can be edited', () => {
    const doc = new Y.Doc();
    const fragment = contentFragment(doc);
    doc.transact(() => {
      const list = new Y.XmlElement('bulletList');
      const para = new Y.XmlElement('paragraph');
      para.insert(0, [new Y.XmlText('loose')]);
      list.insert(0, [para]);
      fragment.insert(0, [list]);
    });
    const editor = open(doc);
    expect(() => editor.view.state.doc.check()).not.toThrow();
    expect(readBlocks(fragment)[0].content![0].type).toBe('listItem');
    editor.view.dispatch(editor.view.state.tr.insertText('still ', 3));
    expect(editor.view.state.doc.textContent).toContain('still loose');
  });

  it('shows content appended by others at once', () => {
    const doc = new Y.Doc();
    const editor = open(doc);
    appendBlocks(contentFragment(doc), [{ type: 'heading', attrs: { level: 2 }, content: [{ type: 'text', text: 'Later' }] }]);
    expect(editor.view.state.doc.textContent).toContain('Later');
  });

  it('refuses edits while read-only', () => {
    const doc = new Y.Doc();
    const editor = open(doc, false);
    expect(editor.view.editable).toBe(false);
    editor.setEditable(true);
    expect(editor.view.editable).toBe(true);
  });
});

describe('an editor over block JSON', () => {
  it('hands every change to the callback as block JSON', () => {
    const mount = document.createElement('div');
    document.body.append(mount);
    const seen: BlockJson[][] = [];
    const editor = new BlockEditor(mount, {
      host: null,
      content: [{ type: 'paragraph', content: [{ type: 'text', text: 'x' }] }],
      onChange: (blocks) => seen.push(blocks),
      editable: true,
      depth: 1,
    });
    editors.push(editor);
    expect(editor.view.dom.getAttribute('aria-label')).toBe('Block content');
    editor.view.dispatch(editor.view.state.tr.insertText('y', 2));
    const last = seen.at(-1)!;
    expect(last[0].content).toEqual([{ type: 'text', text: 'xy' }]);
    expect(last[0].attrs!.id).toEqual(expect.any(String));
  });
});

describe('views', () => {
  it('draws a callout without a colour gray but stores no colour', () => {
    const doc = new Y.Doc();
    appendBlocks(contentFragment(doc), [{ type: 'callout', content: [{ type: 'paragraph' }] }]);
    const editor = open(doc);
    const callout = editor.view.dom.querySelector('.callout')!;
    expect(callout.getAttribute('data-shown-color')).toBe('gray_background');
    expect(readBlocks(contentFragment(doc))[0].attrs!.blockColor).toBeUndefined();
  });

  it('ticks a to-do from its checkbox and draws an equation that does not render as its text', async () => {
    await loadKatex();
    const doc = new Y.Doc();
    appendBlocks(contentFragment(doc), [
      { type: 'taskList', content: [{ type: 'taskItem', content: [{ type: 'paragraph' }] }] },
      { type: 'blockMath', attrs: { latex: '\\frac{' } },
    ]);
    const editor = open(doc);
    const box = editor.view.dom.querySelector('input[type="checkbox"]') as HTMLInputElement;
    box.checked = true;
    box.dispatchEvent(new Event('change'));
    expect(readBlocks(contentFragment(doc))[0].content![0].attrs!.checked).toBe(true);
    expect(editor.view.dom.querySelector('.block-math-error')?.textContent).toBe('\\frac{');
  });

  it('flashes the block to focus', () => {
    const doc = new Y.Doc();
    appendBlocks(contentFragment(doc), [{ type: 'paragraph', attrs: { id: 'target0000' }, content: [{ type: 'text', text: 'here' }] }]);
    const mount = document.createElement('div');
    document.body.append(mount);
    const editor = new BlockEditor(mount, { host: null, doc, editable: true, focusBlockId: 'target0000' });
    editors.push(editor);
    expect(editor.view.dom.querySelector('[data-id="target0000"]')?.classList.contains('flash')).toBe(true);
  });
});
