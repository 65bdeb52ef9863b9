import { describe, expect, it } from 'vitest';
import { LAYOUTS, type MapNode, type MapSnapshot } from '../types';
import { computeLayout, estimateSize, LAYOUT_LABELS, visibleIds } from './index';
import { snapshotOf, type Idea } from './testing';

const AUTOMATIC = LAYOUTS.filter((l) => l !== 'free');

// c at (120, -45) with two branches, a top-level idea t, and a link; a is collapsed.
const ideas: Idea[] = [
  { id: 'c', x: 120, y: -45, size: 4, title: 'Central idea' },
  { id: 'a', parent: 'c', x: 300, y: 10, collapsed: true },
  { id: 'a1', parent: 'a', x: 400, y: 10 },
  { id: 'a2', parent: 'a1', x: 500, y: 10 },
  { id: 'b', parent: 'c', x: -200, y: 80.5 },
  { id: 'b1', parent: 'b', x: -300, y: 80 },
  { id: 't', x: 900, y: 900 },
];
const map = () => snapshotOf(ideas, { links: [['a1', 'b1'], ['b1', 't', 4]] });

const finite = (positions: Map<string, { x: number; y: number }>) =>
  [...positions.values()].every((p) => Number.isFinite(p.x) && Number.isFinite(p.y));

describe('computeLayout', () => {
  it('labels every layout', () => {
    expect(Object.keys(LAYOUT_LABELS)).toEqual([...LAYOUTS]);
    expect(LAYOUT_LABELS['tree-down']).toBe('Hierarchy · top-down');
  });

  it('shows every visible idea where the user put it in the free layout', () => {
    expect(Object.fromEntries(computeLayout(map(), 'free'))).toEqual({
      c: { x: 120, y: -45 },
      a: { x: 300, y: 10 },
      b: { x: -200, y: 80.5 },
      b1: { x: -300, y: 80 },
      t: { x: 900, y: 900 },
    });
  });

  it.each(LAYOUTS)('%s places exactly the visible ideas, none under a collapsed one', (layout) => {
    const out = computeLayout(map(), layout);
    expect(new Set(out.keys())).toEqual(visibleIds(map()));
    expect(out.has('a1') || out.has('a2')).toBe(false);
  });

  it.each(AUTOMATIC)('%s keeps the central idea on its stored place and uses whole numbers', (layout) => {
    const out = computeLayout(map(), layout);
    expect(out.get('c')).toEqual({ x: 120, y: -45 });
    expect([...out.values()].every((p) => Number.isInteger(p.x) && Number.isInteger(p.y))).toBe(true);
    // The layout is computed, not the stored arrangement.
    expect(out.get('t')).not.toEqual({ x: 900, y: 900 });
  });

  it.each(AUTOMATIC)('%s anchors on the first top-level idea when there is no central one', (layout) => {
    const out = computeLayout(snapshotOf(ideas, { central: null }), layout);
    expect(out.get('c')).toEqual({ x: 120, y: -45 });
  });

  it.each(AUTOMATIC)('%s gives nothing for a map without top-level ideas', (layout) => {
    const snap = map();
    const headless: MapSnapshot = { ...snap, children: new Map([...snap.children].filter(([p]) => p !== null)) };
    expect(computeLayout(headless, layout).size).toBe(0);
    expect(computeLayout(snapshotOf([]), layout).size).toBe(0);
  });

  it('roots a central idea that is not top-level at the first top-level idea but still anchors on it', () => {
    const snap = map();
    const odd: MapSnapshot = { ...snap, meta: { ...snap.meta, centralNodeId: 'b' } };
    const out = computeLayout(odd, 'tree-down', { sizeOf: () => ({ w: 100, h: 30 }) });
    expect(out.get('b')).toEqual({ x: -200, y: 81 });
    // c stays the root, one depth step above b.
    expect(out.get('b1')?.y).toBe(81 + 120);
    expect(out.get('c')?.y).toBe(81 - 120);
  });

  const hiddenCentral = () => {
    const snap = map();
    return { ...snap, meta: { ...snap.meta, centralNodeId: 'a2' } } as MapSnapshot;
  };

  it.each(AUTOMATIC)('%s gives no position to a central idea hidden under a collapsed one', (layout) => {
    const out = computeLayout(hiddenCentral(), layout);
    expect(out.has('a2')).toBe(false);
    expect(out.size).toBe(5);
    expect(finite(out)).toBe(true);
  });

  it.each(['radial', 'tree-down', 'tree-right'])('%s then leaves its root at the origin, only rounding', (layout) => {
    expect(computeLayout(hiddenCentral(), layout).get('c')).toEqual({ x: 0, y: 0 });
  });

  it.each(LAYOUTS)('%s survives a size function that gives NaN for one idea', (layout) => {
    const sizeOf = (node: MapNode) => (node.id === 'b' ? { w: Number.NaN, h: Number.NaN } : estimateSize(node));
    const out = computeLayout(map(), layout, { sizeOf });
    expect(finite(out)).toBe(true);
    expect(out.size).toBe(5);
  });

  it.each(LAYOUTS)('%s leaves the snapshot as it was', (layout) => {
    const snap = map();
    const before = JSON.stringify([...snap.nodes.values()]);
    computeLayout(snap, layout);
    expect(JSON.stringify([...snap.nodes.values()])).toBe(before);
  });

  it.each(AUTOMATIC)('%s lays out a damaged snapshot that lists ideas in a loop', (layout) => {
    const snap = map();
    const c = snap.nodes.get('c') as MapNode;
    const looped: MapSnapshot = { ...snap, children: new Map([...snap.children, ['b1', [c]]]) };
    const out = computeLayout(looped, layout);
    expect([...out.keys()].sort()).toEqual(['a', 'b', 'b1', 'c', 't']);
    expect(finite(out)).toBe(true);
  });
});
