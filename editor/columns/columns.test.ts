import { describe, expect, it } from 'vitest';
import type { Node as PmNode } from 'prosemirror-model';
import { EditorState, NodeSelection, TextSelection } from 'prosemirror-state';
import { schema } from '../schema/schema';
import { tidyColumns } from './cleanup';
import { columnsPlugin } from './columnsPlugin';
import { columnDrop, edgeZone, targetBlockAt } from './drop';

// Documents as short strings: a paragraph is its text ("" empty), a column list is [[...], [...]].
type Spec = string | Spec[][];

let ids = 0;
function build(spec: Spec, colIds: string[] = []): PmNode {
  if (typeof spec === 'string') return schema.node('paragraph', null, spec ? [schema.text(spec)] : []);
  return schema.node(
    'columnList',
    null,
    spec.map((col, i) => schema.node('column', { id: colIds[i] ?? `col${ids++}` }, col.map((b) => build(b)))),
  );
}

function docOf(...blocks: PmNode[]): PmNode {
  return schema.node('doc', null, blocks);
}

function shape(node: PmNode): Spec {
  if (node.type.name === 'paragraph') return node.textContent;
  if (node.type.name === 'columnList') {
    const cols: Spec[][] = [];
    node.forEach((c) => {
      const col: Spec[] = [];
      c.forEach((b) => col.push(shape(b)));
      cols.push(col);
    });
    return cols;
  }
  return node.type.name;
}

function shapes(doc: PmNode): Spec[] {
  const out: Spec[] = [];
  doc.forEach((n) => out.push(shape(n)));
  return out;
}

/** The document after an edit of `before` into `after` and the clean-up. */
function tidied(before: PmNode, after: PmNode): Spec[] {
  const tr = EditorState.create({ schema, doc: after }).tr;
  tidyColumns(before, tr);
  return shapes(tr.doc);
}

describe('column clean-up after a change', () => {
  it.each<[string, Spec[][], Spec[][], Spec[]]>([
    ['a column whose last text was deleted goes, and the list dissolves', [['a'], ['b']], [['a'], ['']], ['a']],
    ['the first column emptied leaves the second column’s blocks', [['a', 'x'], ['b']], [[''], ['b']], ['b']],
    ['of three, one emptied column goes and two stay', [['a'], ['b'], ['c']], [['a'], [''], ['c']], [[['a'], ['c']]]],
    ['all emptied at once leave one empty paragraph', [['a'], ['b']], [[''], ['']], ['']],
    ['columns made empty and still empty stay', [[''], [''], ['']], [['typed'], [''], ['']], [[['typed'], [''], ['']]]],
    ['a one-column list dissolves at the next change', [['a']], [['ab']], ['ab']],
    ['a column with text still in it stays', [['a'], ['b']], [['a'], ['bc']], [[['a'], ['bc']]]],
  ])('%s', (_name, beforeCols, afterCols, expected) => {
    const names = beforeCols.map(() => `c${ids++}`);
    const before = docOf(build(beforeCols, names), build(''));
    const after = docOf(build(afterCols, names), build(''));
    expect(tidied(before, after)).toEqual([...expected, '']);
  });

  it('tidies several lists in one change, keeping positions right', () => {
    const n1 = ['x1', 'x2'];
    const n2 = ['y1', 'y2', 'y3'];
    const before = docOf(build([['a'], ['b']], n1), build('mid'), build([['c'], ['d'], ['e']], n2));
    const after = docOf(build([['a'], ['']], n1), build('mid'), build([['c'], [''], ['e']], n2));
    expect(tidied(before, after)).toEqual(['a', 'mid', [['c'], ['e']]]);
  });
});

describe('column clean-up as the editor runs it', () => {
  const withPlugin = (doc: PmNode) => EditorState.create({ schema, doc, plugins: [columnsPlugin()] });
  /** Position just inside the text of the paragraph in column `col` of the list at block `index`. */
  const inColumn = (doc: PmNode, index: number, col: number) => {
    let pos = 0;
    for (let i = 0; i < index; i++) pos += doc.child(i).nodeSize;
    const list = doc.child(index);
    pos += 1;
    for (let c = 0; c < col; c++) pos += list.child(c).nodeSize;
    return pos + 2;
  };

  it('tidies the list a deletion emptied, far down a long page, and leaves the lists that were not touched', () => {
    const filler = Array.from({ length: 200 }, (_, i) => build(`line ${i}`));
    const doc = docOf(build([['a'], ['b']], ['u1', 'u2']), ...filler, build([['c'], ['d']], ['t1', 't2']), build(''));
    let state = withPlugin(doc);
    const at = inColumn(state.doc, 201, 1);
    state = state.apply(state.tr.delete(at, at + 1));
    expect(shapes(state.doc).slice(200)).toEqual(['line 199', 'c', '']);
    expect(shapes(state.doc)[0]).toEqual([['a'], ['b']]);
    // Typing elsewhere leaves the untouched list as it is.
    state = state.apply(state.tr.insertText('!', 4 + state.doc.child(0).nodeSize));
    expect(shapes(state.doc)[0]).toEqual([['a'], ['b']]);
  });
});

describe('column clean-up reaches lists inside other blocks', () => {
  const inToggle = (list: PmNode) =>
    schema.node('details', { open: true, level: 0 }, [schema.node('detailsSummary', null, [schema.text('t')]), schema.node('detailsContent', null, [list])]);
  it('a list inside a toggle dissolves, and a list inside a column is left to its outer list', () => {
    const names = ['t1', 't2'];
    const before = docOf(inToggle(build([['a'], ['b']], names)), build(''));
    const after = docOf(inToggle(build([['a'], ['']], names)), build(''));
    const tr = EditorState.create({ schema, doc: after }).tr;
    expect(tidyColumns(before, tr)).toBe(true);
    expect(tr.doc.child(0).lastChild!.childCount).toBe(1);
    expect(tr.doc.child(0).lastChild!.firstChild!.textContent).toBe('a');

    const inner = ['i1', 'i2'];
    const outer = ['o1', 'o2'];
    const nested = (second: string) =>
      schema.node('columnList', null, [
        schema.node('column', { id: outer[0] }, [build([['x'], [second]], inner)]),
        schema.node('column', { id: outer[1] }, [build('y')]),
      ]);
    const tr2 = EditorState.create({ schema, doc: docOf(nested(''), build('')) }).tr;
    expect(tidyColumns(docOf(nested('z'), build('')), tr2)).toBe(false);
  });
});

describe('edge zones', () => {
  const box = { left: 100, right: 200, width: 100 };
  it.each([
    [191, 'right'], // 9 px inside, z is 15
    [186, 'right'],
    [184, null],
    [224, 'right'],
    [225, null],
    [107, 'left'],
    [96, 'left'],
    [95, null],
    [150, null],
  ])('x %d is %s', (x, side) => {
    expect(edgeZone(box, x)).toBe(side);
  });

  it('a wide block’s zone stops 24 px beyond its edge and reaches 48 px in', () => {
    const wide = { left: 0, right: 700, width: 700 };
    expect(edgeZone(wide, 730)).toBeNull();
    expect(edgeZone(wide, 653)).toBe('right');
    expect(edgeZone(wide, 651)).toBeNull();
  });
});

describe('column drop', () => {
  function dropState(blocks: PmNode[]) {
    return EditorState.create({ schema, doc: docOf(...blocks) });
  }
  const posOf = (doc: PmNode, text: string): number => {
    let at = -1;
    doc.descendants((n, pos) => {
      if (at < 0 && n.type.name === 'paragraph' && n.textContent === text) at = pos;
      return at < 0;
    });
    return at;
  };

  it('the target block is the block in the document or in a column, never the column', () => {
    const doc = docOf(build('a'), build([['b', 'c'], ['d']]));
    const inside = posOf(doc, 'c') + 1;
    expect(targetBlockAt(doc, inside)?.node.textContent).toBe('c');
    expect(targetBlockAt(doc, 0)?.node.textContent).toBe('a');
    expect(targetBlockAt(doc, 3)?.node.type.name).toBe('columnList');
  });

  it.each<[string, 'left' | 'right', string, Spec[]]>([
    ['right of a paragraph makes two columns, the target on the left', 'right', 'b', [[['b'], ['a']], '']],
    ['left of a paragraph puts the dragged one first', 'left', 'b', [[['a'], ['b']], '']],
  ])('%s', (_name, side, target, expected) => {
    let state = dropState([build('a'), build('b'), build('')]);
    state = state.apply(state.tr.setSelection(NodeSelection.create(state.doc, 0)));
    const slice = state.selection.content();
    const tr = columnDrop(state, slice, { pos: posOf(state.doc, target), side }, true)!;
    expect(shapes(tr.doc)).toEqual(expected);
  });

  it('a third block dropped left of a block in the first column makes a new first column', () => {
    let state = dropState([build([['a'], ['b']]), build('c'), build('')]);
    const c = posOf(state.doc, 'c');
    state = state.apply(state.tr.setSelection(NodeSelection.create(state.doc, c)));
    const tr = columnDrop(state, state.selection.content(), { pos: posOf(state.doc, 'a'), side: 'left' }, true)!;
    expect(shapes(tr.doc)).toEqual([[['c'], ['a'], ['b']], '']);
  });

  it('a block dropped on the edge of a column list becomes its last column; a dragged list is flattened', () => {
    let state = dropState([build([['a'], ['b']]), build([['x'], ['y']]), build('')]);
    const second = state.doc.child(0).nodeSize;
    state = state.apply(state.tr.setSelection(NodeSelection.create(state.doc, second)));
    const tr = columnDrop(state, state.selection.content(), { pos: 0, side: 'right' }, true)!;
    expect(shapes(tr.doc)).toEqual([[['a'], ['b'], ['x', 'y']], '']);
  });

  it('a block dropped on its own edge, or with nothing but text dragged, makes no columns', () => {
    let state = dropState([build('a'), build('b')]);
    state = state.apply(state.tr.setSelection(NodeSelection.create(state.doc, 0)));
    expect(columnDrop(state, state.selection.content(), { pos: 0, side: 'right' }, true)).toBeNull();
    const text = state.apply(state.tr.setSelection(TextSelection.create(state.doc, 1, 2)));
    expect(columnDrop(text, text.selection.content(), { pos: 3, side: 'right' }, true)).toBeNull();
  });

  it('a copy leaves the dragged block in place', () => {
    let state = dropState([build('a'), build('b')]);
    state = state.apply(state.tr.setSelection(NodeSelection.create(state.doc, 0)));
    const tr = columnDrop(state, state.selection.content(), { pos: 3, side: 'right' }, false)!;
    expect(shapes(tr.doc)).toEqual(['a', [['b'], ['a']]]);
  });
});
