import { describe, expect, it } from 'vitest';
import { EditorState, TextSelection } from 'prosemirror-state';
import type { Node as PmNode } from 'prosemirror-model';
import { schema } from '../schema/schema';
import { HeightModel, LONG_PAGE_BLOCKS, hiddenRuns, longPageKey, longPagePlugin, mergeRanges, pickWindow, rangeRules, type BlockRange } from './longPage';

function page(blocks: number): PmNode {
  return schema.node('doc', null, Array.from({ length: blocks }, (_, i) => schema.node('paragraph', null, [schema.text(`Block ${i}`)])));
}

function stateOf(doc: PmNode): EditorState {
  return EditorState.create({ schema, doc, plugins: [longPagePlugin()] });
}

/** The [from, to] block ranges the spacers of a state stand for. */
function gaps(state: EditorState): BlockRange[] {
  return longPageKey
    .getState(state)!
    .decorations.find()
    .map((d) => (d.spec as { key: string }).key.slice(4).split('-').map(Number) as unknown as BlockRange);
}

describe('window arithmetic', () => {
  it.each([
    [[[5, 9], [1, 1], [10, 12]], [[1, 1], [5, 12]]],
    [[[0, 79], [40, 40], [40, 40]], [[0, 79]]],
    [[[0, 79], [399, 399], [0, 0]], [[0, 79], [399, 399]]],
  ] as [BlockRange[], BlockRange[]][])('merges %j into %j', (ranges, merged) => {
    expect(mergeRanges(ranges)).toEqual(merged);
  });

  it('hides exactly the blocks outside the drawn ranges, counted from 1 among non-widgets', () => {
    expect(hiddenRuns([[10, 20], [50, 50]], 100)).toEqual([[1, 10], [22, 50], [52, 100]]);
    expect(hiddenRuns([[0, 99]], 100)).toEqual([]);
    expect(rangeRules('7', [[0, 99]], 100)).toBe('');
    const css = rangeRules('7', [[0, 49]], 100);
    expect(css).toContain('.block-editor[data-long="7"] > :nth-child(n+51 of :not(.ProseMirror-widget)):nth-child(-n+100 of :not(.ProseMirror-widget))');
    expect(css).toMatch(/^@media screen \{ .*\{ display: none; \} \}$/s);
  });

  it('picks the blocks covering the visible band and its margins, and caps the count', () => {
    const tops = Float64Array.from({ length: 1001 }, (_, i) => i * 10);
    expect(pickWindow(tops, 1000, 5000, 5500, 500)).toEqual([450, 600]);
    expect(pickWindow(tops, 1000, 0, 500, 500)).toEqual([0, 100]);
    expect(pickWindow(tops, 1000, 9800, 10_300, 500)).toEqual([930, 999]);
    const tiny = Float64Array.from({ length: 5001 }, (_, i) => i);
    const [from, to] = pickWindow(tiny, 5000, 2000, 2900, 1350);
    expect(to - from + 1).toBe(600);
    expect(from).toBeLessThan(2450);
    expect(to).toBeGreaterThan(2450);
  });

  it('uses measured heights over estimates, and recomputes the sums only when they change', () => {
    const doc = page(3);
    const model = new HeightModel();
    const estimated = model.prefix(doc);
    expect(model.prefix(doc)).toBe(estimated);
    model.record(doc.child(1), 100);
    const measured = model.prefix(doc);
    expect(measured).not.toBe(estimated);
    expect(measured[2] - measured[1]).toBe(100);
    expect(model.span(doc, 1, 2)).toBe(100 + model.height(doc.child(2)));
    model.reset();
    expect(model.height(doc.child(1))).toBe(estimated[2] - estimated[1]);
  });
});

describe('long page state', () => {
  it('stays off below the threshold and turns off when the page gets short', () => {
    expect(longPageKey.getState(stateOf(page(LONG_PAGE_BLOCKS - 1)))).toBeNull();
    const long = stateOf(page(LONG_PAGE_BLOCKS));
    expect(longPageKey.getState(long)?.window).toEqual([0, 79]);
    const cut = long.apply(long.tr.delete(0, long.doc.child(0).nodeSize));
    expect(longPageKey.getState(cut)).toBeNull();
  });

  it('draws the blocks holding both ends of the selection, with spacers for the rest', () => {
    let state = stateOf(page(400));
    expect(gaps(state)).toEqual([[80, 399]]);
    const end = state.doc.content.size - 2;
    state = state.apply(state.tr.setSelection(TextSelection.create(state.doc, 3, end)));
    expect(longPageKey.getState(state)?.ranges).toEqual([[0, 79], [399, 399]]);
    expect(gaps(state)).toEqual([[80, 398]]);

    // The window follows the view's request; the selection's blocks stay drawn.
    state = state.apply(state.tr.setMeta(longPageKey, [200, 260]));
    expect(longPageKey.getState(state)?.ranges).toEqual([[0, 0], [200, 260], [399, 399]]);
    expect(gaps(state)).toEqual([[1, 199], [261, 398]]);
  });

  it('keeps the ranges and their spacers as blocks are typed into, and clamps them when blocks go', () => {
    let state = stateOf(page(400));
    const before = longPageKey.getState(state)!;
    state = state.apply(state.tr.insertText('x', 3));
    expect(longPageKey.getState(state)!.ranges).toBe(before.ranges);
    state = state.apply(state.tr.setMeta(longPageKey, [350, 420]));
    let from = 0;
    for (let i = 0; i < 380; i++) from += state.doc.child(i).nodeSize;
    state = state.apply(state.tr.delete(from, state.doc.content.size - state.doc.lastChild!.nodeSize));
    expect(state.doc.childCount).toBe(381);
    expect(longPageKey.getState(state)!.window).toEqual([350, 380]);
  });

  /** Spacers as [from, to, position]: where each stands and for which blocks. */
  const placed = (state: EditorState) =>
    longPageKey
      .getState(state)!
      .decorations.find()
      .map((d) => `${(d.spec as { key: string }).key}@${d.from}`);

  const blockStart = (doc: PmNode, index: number) => {
    let pos = 0;
    for (let i = 0; i < index; i++) pos += doc.child(i).nodeSize;
    return pos;
  };

  it.each([
    ['typing in a drawn block', (s: EditorState) => s.tr.insertText('typed', 3)],
    ['deleting text in a drawn block', (s: EditorState) => s.tr.delete(2, 5)],
    ['a peer typing in a hidden block', (s: EditorState) => s.tr.insertText('far', blockStart(s.doc, 250) + 2)],
    ['turning a drawn block into a heading', (s: EditorState) => s.tr.setBlockType(1, 2, schema.nodes.heading, { level: 2 })],
    ['replacing a hidden block with another', (s: EditorState) => s.tr.replaceWith(blockStart(s.doc, 300), blockStart(s.doc, 301), schema.node('heading', { level: 1 }, [schema.text('New')]))],
    ['splitting a drawn block', (s: EditorState) => s.tr.split(4)],
    ['removing a hidden block', (s: EditorState) => s.tr.delete(blockStart(s.doc, 200), blockStart(s.doc, 201))],
  ])('after %s, the spacers stand where ones placed from scratch would', (_label, change) => {
    let state = stateOf(page(400));
    state = state.apply(state.tr.setMeta(longPageKey, [100, 160]));
    state = state.apply(change(state));
    const fresh = stateOf(state.doc).apply(stateOf(state.doc).tr.setMeta(longPageKey, longPageKey.getState(state)!.window));
    expect(longPageKey.getState(state)!.ranges).toEqual(longPageKey.getState(fresh)!.ranges);
    expect(placed(state)).toEqual(placed(fresh));
  });
});
