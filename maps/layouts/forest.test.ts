import { describe, expect, it } from 'vitest';
import type { MapNode, MapSnapshot } from '../types';
import { anchored, layoutTree, visibleIds, visibleNodes, type TreeDatum } from './forest';
import { mapNode, snapshotOf, type Idea } from './testing';

/** A tree as nested ids: "root(a(a1),b)". */
function shape(datum: TreeDatum | null): string {
  if (!datum) return '-';
  const kids = datum.children.map(shape).join(',');
  return kids ? `${datum.node.id}(${kids})` : datum.node.id;
}

const outline: Idea[] = [
  { id: 'c' },
  { id: 'a', parent: 'c' },
  { id: 'a1', parent: 'a' },
  { id: 'b', parent: 'c' },
  { id: 't' },
  { id: 't1', parent: 't' },
];

describe('visibleIds', () => {
  it('lists every idea in outline order and stops below a collapsed idea', () => {
    const snap = snapshotOf(outline.map((i) => (i.id === 'a' || i.id === 't' ? { ...i, collapsed: true } : i)));
    expect([...visibleIds(snap)]).toEqual(['c', 'a', 'b', 't']);
  });

  it('takes each idea once when a damaged snapshot lists ideas in a loop', () => {
    const snap = snapshotOf(outline);
    const [c, a] = [snap.nodes.get('c') as MapNode, snap.nodes.get('a') as MapNode];
    const looped: MapSnapshot = { ...snap, children: new Map([...snap.children, ['a1', [a, c]]]) };
    expect([...visibleIds(looped)]).toEqual(['c', 'a', 'a1', 'b', 't', 't1']);
    expect(shape(layoutTree(looped))).toBe('c(a(a1),b,t(t1))');
  });

  it('skips holes in a damaged children list', () => {
    const snap = snapshotOf(outline);
    const holed: MapSnapshot = {
      ...snap,
      children: new Map<string | null, readonly MapNode[]>([
        ...snap.children,
        [null, [null as never, ...(snap.children.get(null) ?? [])]],
        ['c', [undefined as never, snap.nodes.get('b') as MapNode, null as never]],
      ]),
    };
    expect([...visibleIds(holed)]).toEqual(['c', 'b', 't', 't1']);
    expect(shape(layoutTree(holed))).toBe('c(b,t(t1))');
  });

  it('gives nothing when there is no top level', () => {
    const snap = snapshotOf(outline);
    const headless: MapSnapshot = { ...snap, children: new Map([...snap.children].filter(([p]) => p !== null)) };
    expect(visibleIds(headless).size).toBe(0);
    expect(layoutTree(headless)).toBeNull();
  });

  it('agrees with visibleNodes', () => {
    const snap = snapshotOf(outline);
    expect(visibleNodes(snap).map((n) => n.id)).toEqual([...visibleIds(snap)]);
  });
});

describe('layoutTree', () => {
  it.each<[string, MapSnapshot, string]>([
    ['hangs other top-level ideas under the central one, after its children', snapshotOf(outline), 'c(a(a1),b,t(t1))'],
    ['roots at the first top-level idea without a central one', snapshotOf(outline, { central: null }), 'c(a(a1),b,t(t1))'],
    ['roots at the central idea wherever it sits in the top level', snapshotOf(outline, { central: 't' }), 't(t1,c(a(a1),b))'],
    [
      'leaves the children of a collapsed root out but still adds the rest',
      snapshotOf(outline.map((i) => (i.id === 'c' ? { ...i, collapsed: true } : i))),
      'c(t(t1))',
    ],
    [
      'roots at the first top-level idea when the central one is not top-level',
      { ...snapshotOf(outline), meta: { schemaVersion: 1, centralNodeId: 'a', layout: 'free' } },
      'c(a(a1),b,t(t1))',
    ],
  ])('%s', (_, snap, expected) => {
    expect(shape(layoutTree(snap))).toBe(expected);
  });
});

describe('anchored', () => {
  const positions = new Map([
    ['c', { x: 10, y: 20 }],
    ['t', { x: 0.5, y: -0.5 }],
  ]);

  it.each<[string, Idea[], string | null, Record<string, { x: number; y: number }>]>([
    ['moves the central idea onto its stored place', [{ id: 'c', x: 100, y: 50 }, { id: 't' }], 'c', { c: { x: 100, y: 50 }, t: { x: 91, y: 30 } }],
    ['uses the first top-level idea without a central one', [{ id: 't', x: -1.5, y: 0 }, { id: 'c' }], null, { c: { x: 8, y: 21 }, t: { x: -1, y: 0 } }],
    ['only rounds when the anchor has no position', [{ id: 'x', x: 999, y: 999 }, { id: 'c' }, { id: 't' }], 'x', { c: { x: 10, y: 20 }, t: { x: 1, y: 0 } }],
  ])('%s', (_, ideas, central, expected) => {
    const out = anchored(snapshotOf(ideas, { central }), positions);
    expect(Object.fromEntries(out)).toEqual(expected);
  });

  it('reads a non-finite stored position as the origin', () => {
    const snap = snapshotOf([{ id: 'c' }]);
    const broken: MapSnapshot = { ...snap, nodes: new Map([['c', mapNode({ id: 'c', x: Number.NaN, y: 3 })]]) };
    expect(Object.fromEntries(anchored(broken, new Map([['c', { x: 7, y: 7 }]])))).toEqual({ c: { x: 0, y: 3 } });
  });
});
