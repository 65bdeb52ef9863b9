import { describe, expect, it } from 'vitest';
import { edgeStep, EDGE, MAX_STEP } from './edgeScroll';
import { itemLayout, itemTops, setItemHeights, usualHeight, visibleRange } from './windowing';

const ids = (n: number) => Array.from({ length: n }, (_, i) => `r${i}`);
const sizes = { estimate: 100, gap: 10 };

describe('itemTops', () => {
  it('uses measured heights where known and the estimate elsewhere', () => {
    const tops = itemTops(ids(3), new Map([['r1', 40]]), sizes);
    expect([...tops]).toEqual([0, 110, 160, 270]);
  });
  it('is a single zero for an empty list', () => {
    expect([...itemTops([], new Map(), sizes)]).toEqual([0]);
  });
});

describe('itemLayout', () => {
  it('moves the tops as measurements arrive exactly as rebuilding them from every height would', () => {
    const list = ids(300);
    const known = new Map<string, number>([['r5', 20]]);
    const layout = itemLayout(list, known, sizes);
    // A small deterministic walk: runs of measured items at spread-out places, some unchanged, some not laid out.
    let seed = 7;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31);
    for (let pass = 0; pass < 40; pass++) {
      const start = next() % 320;
      const measured = Array.from({ length: 1 + (next() % 25) }, () => [0, 100, 30 + (next() % 200)][next() % 3]);
      const moved = setItemHeights(layout, start, measured);
      const before = new Map(known);
      measured.forEach((h, k) => {
        if (h > 0 && start + k < list.length) known.set(list[start + k], h);
      });
      expect(moved).toBe([...known].some(([id, h]) => Math.abs((before.get(id) ?? sizes.estimate) - h) > 0.5));
      expect([...layout.tops]).toEqual([...itemTops(list, known, sizes)]);
    }
  });
  it('finds where an id stands, its first place when it is there twice', () => {
    const layout = itemLayout(['a', 'b', 'a', 'c'], new Map(), sizes);
    expect(['a', 'b', 'c', 'x'].map((id) => layout.indexOf(id))).toEqual([0, 1, 3, -1]);
  });
  it('finds an item near its last place and far from it alike', () => {
    const layout = itemLayout(ids(1_000), new Map(), sizes);
    expect([layout.indexOf('r10', 12), layout.indexOf('r900', 3), layout.indexOf('r0', 999), layout.indexOf('gone', 500)]).toEqual([10, 900, 0, -1]);
  });
});

describe('usualHeight', () => {
  it.each([
    [[36, 36, 44, 36.2, 0], 36],
    [[112, 150, 150, 150.4, 48], 150],
    [[0, 0], null],
    [[], null],
  ])('of %o is %s', (measured, usual) => {
    expect(usualHeight(measured)).toBe(usual);
  });
});

describe('visibleRange', () => {
  const tops = itemTops(ids(10_000), new Map(), sizes);
  it.each([
    // scrollTop, viewport, overscan, start, end
    [0, 500, 0, 0, 5],
    [0, 500, 200, 0, 7],
    [1100, 500, 0, 10, 15],
    [1150, 500, 0, 10, 16],
    [1100, 500, 220, 8, 17],
    [110 * 9_995, 500, 0, 9_995, 10_000],
    [10_000_000, 500, 0, 9_999, 10_000],
  ])('at %i in %i px (overscan %i) draws %i to %i', (top, viewport, overscan, start, end) => {
    const r = visibleRange(tops, top, viewport, overscan);
    expect([r.start, r.end]).toEqual([start, end]);
    // The spaces left above and below keep the list at its full height.
    expect(r.before).toBe(tops[r.start]);
    expect(r.before + (tops[r.end] - tops[r.start]) + r.after).toBe(tops[10_000]);
  });
  it('draws nothing for an empty list', () => {
    expect(visibleRange(itemTops([], new Map(), sizes), 0, 500, 100)).toEqual({ start: 0, end: 0, before: 0, after: 0 });
  });
});

describe('edgeStep', () => {
  it.each([
    [0, -MAX_STEP],
    [EDGE / 2, -MAX_STEP / 2],
    [EDGE, 0],
    [250, 0],
    [500 - EDGE / 2, MAX_STEP / 2],
    [500, MAX_STEP],
    [-5, 0],
    [505, 0],
  ])('a pointer at %i in a 500 px box scrolls %i', (pos, step) => {
    expect(edgeStep(100 + pos, 100, 500)).toBe(step);
  });
  it('leaves a box too small for two edges alone', () => {
    expect(edgeStep(0, 0, EDGE)).toBe(0);
  });
});
