// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { NodeSelection, TextSelection } from 'prosemirror-state';
import { undo as yUndo } from 'y-prosemirror';
import { BlockEditor } from './editor';
import { appendBlocks, contentFragment, readBlocks } from './content/blocks';
import type { BlockJson } from './content/types';
import type { EditorEvent } from './events';
import { commitEquation } from './ui/MathField';

const editors: BlockEditor[] = [];
afterEach(() => {
  while (editors.length) editors.pop()!.destroy();
  document.body.innerHTML = '';
});

function open(blocks: BlockJson[]): { editor: BlockEditor; doc: Y.Doc } {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), blocks);
  const mount = document.createElement('div');
  document.body.append(mount);
  const editor = new BlockEditor(mount, { host: null, doc, editable: true });
  editors.push(editor);
  return { editor, doc };
}

const para = (text: string): BlockJson => (text ? { type: 'paragraph', content: [{ type: 'text', text }] } : { type: 'paragraph' });
const shape = (blocks: BlockJson[]): unknown[] =>
  blocks.map((b) => (b.type === 'columnList' ? b.content!.map((c) => c.content!.map((x) => x.content?.[0]?.text ?? '')) : b.content?.[0]?.text ?? b.type));

describe('equations', () => {
  it('Enter on a selected equation opens its editor; a blank commit deletes it and a filled one writes it', () => {
    const { editor, doc } = open([{ type: 'blockMath', attrs: { latex: 'x' } }, para('after')]);
    const seen: EditorEvent[] = [];
    editor.events.subscribe((e) => seen.push(e));
    const { view } = editor;
    view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, 0)));
    view.someProp('handleKeyDown', (f) => f(view, new KeyboardEvent('keydown', { key: 'Enter' })));
    expect(seen).toEqual([{ type: 'editMath', pos: 0, inline: false }]);

    commitEquation(editor, { pos: 0, inline: false, latex: 'y^2' });
    expect(readBlocks(contentFragment(doc))[0].attrs!.latex).toBe('y^2');
    commitEquation(editor, { pos: 0, inline: false, latex: '   ' });
    expect(readBlocks(contentFragment(doc)).map((b) => b.type)).not.toContain('blockMath');
    // Nothing happens when the position no longer holds an equation.
    const before = readBlocks(contentFragment(doc));
    commitEquation(editor, { pos: 0, inline: false, latex: 'z' });
    expect(readBlocks(contentFragment(doc))).toEqual(before);
  });
});

describe('column clean-up in the editor', () => {
  it('deleting the second column’s text dissolves the list, and one undo brings both columns back', () => {
    const cols: BlockJson = {
      type: 'columnList',
      content: [
        { type: 'column', content: [para('left')] },
        { type: 'column', content: [para('right')] },
      ],
    };
    const { editor, doc } = open([cols, para('')]);
    const { view } = editor;
    let from = -1;
    view.state.doc.descendants((n, pos) => {
      if (n.isText && n.text === 'right') from = pos;
    });
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, from, from + 5)).deleteSelection());
    expect(shape(readBlocks(contentFragment(doc)))).toEqual(['left', 'paragraph']);
    yUndo(view.state);
    expect(shape(readBlocks(contentFragment(doc)))).toEqual([[['left'], ['right']], 'paragraph']);
  });

  it('three new empty columns with typing in the first stay three', () => {
    const empty = { type: 'column', content: [para('')] };
    const { editor, doc } = open([{ type: 'columnList', content: [empty, empty, empty] }, para('')]);
    const { view } = editor;
    view.dispatch(view.state.tr.insertText('typed', 3));
    expect(shape(readBlocks(contentFragment(doc)))).toEqual([[['typed'], [''], ['']], 'paragraph']);
  });
});
