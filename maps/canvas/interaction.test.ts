import { describe, expect, it } from 'vitest';
import { makeStore, tree } from '../store/testing';
import { arrangeFreely, arrowTarget, bestInDirection, cleanTitle, commitDrag, deletePlan, dragSet } from './interaction';

describe('bestInDirection', () => {
  const from = { x: 0, y: 0 };
  it.each([
    // Straight ahead beats nearer but off to the side.
    [[['ahead', { x: 100, y: 0 }], ['side', { x: 60, y: 60 }]], { x: 1, y: 0 }, 'ahead'],
    // Behind or far off the axis (c < 0.35) never wins.
    [[['behind', { x: -10, y: 0 }], ['steep', { x: 10, y: 100 }]], { x: 1, y: 0 }, undefined],
    [[['far', { x: 400, y: 0 }], ['near', { x: 100, y: 20 }]], { x: 1, y: 0 }, 'near'],
  ] as const)('%j towards %j gives %s', (candidates, dir, expected) => {
    expect(bestInDirection(from, candidates as never, dir)).toBe(expected);
  });
});

it('moves by arrows to neighbours first, then to any visible idea', () => {
  const { store } = makeStore();
  const ids = tree(store, 'A', 'B');
  const positions = new Map([
    [ids.C, { x: 0, y: 0 }],
    [ids.A, { x: 0, y: 300 }],
    [ids.B, { x: 100, y: 0 }],
  ]);
  // A is a top-level idea, not a neighbour of C; B is not either; so C → right finds B among all.
  expect(arrowTarget(store, positions, ids.C, { x: 1, y: 0 })).toBe(ids.B);
  const child = store.addChild(ids.C, { title: 'kid' })!;
  positions.set(child, { x: 400, y: 30 });
  expect(arrowTarget(store, positions, ids.C, { x: 1, y: 0 })).toBe(child);
});

it.each([
  [['a'], 'b', true, ['a', 'b']],
  [['a', 'b'], 'b', false, ['a', 'b']],
  [['a'], 'b', false, ['b']],
])('dragging from selection %j on %s (modifier %s) moves %j', (selection, id, modifier, moved) => {
  expect(dragSet(new Set(selection), id, modifier)).toEqual(moved);
});

describe('dropping cards', () => {
  it('stores the positions in "free", as one undo step', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A');
    expect(commitDrag(store, new Map([[ids.A, { x: 12.34, y: -5 }]]))).toBe('stored');
    expect(store.node(ids.A)).toMatchObject({ x: 12.3, y: -5 });
    store.undo.undo();
    expect(store.node(ids.A)!.x).not.toBe(12.3);
  });

  it('writes nothing in an automatic layout; arranging freely stores what is shown and switches, in one step', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A', 'C>B');
    store.setLayout('radial');
    const before = store.getVersion();
    expect(commitDrag(store, new Map([[ids.A, { x: 500, y: 500 }]]))).toBe('automatic');
    expect(store.getVersion()).toBe(before);
    const shown = new Map([
      [ids.C, { x: 0, y: 0 }],
      [ids.A, { x: 10, y: 10 }],
      [ids.B, { x: 20, y: 20 }],
    ]);
    arrangeFreely(store, shown, new Map([[ids.A, { x: 500, y: 500 }]]));
    expect(store.snapshot().meta.layout).toBe('free');
    expect(store.node(ids.A)).toMatchObject({ x: 500, y: 500 });
    expect(store.node(ids.B)).toMatchObject({ x: 20, y: 20 });
    store.undo.undo();
    expect(store.snapshot().meta.layout).toBe('radial');
    expect(store.node(ids.B)!.x).not.toBe(20);
  });
});

it.each([
  ['  two\n words  ', 'two words'],
  ['a\t\tb', 'a b'],
  ['   ', ''],
])('cleans the title %j to %j', (raw, clean) => {
  expect(cleanTitle(raw)).toBe(clean);
});

it('plans deletes: the central idea is kept out and ideas underneath are counted once', () => {
  const { store } = makeStore();
  const ids = tree(store, 'C>A', 'A>A1', 'A1>A2', 'C>B');
  expect(deletePlan(store, [ids.A, ids.A1, ids.C])).toEqual({ ids: [ids.A, ids.A1], underneath: 1, onlyCentral: false });
  expect(deletePlan(store, [ids.C])).toEqual({ ids: [], underneath: 0, onlyCentral: true });
  expect(deletePlan(store, [ids.B, 'missing'])).toEqual({ ids: [ids.B], underneath: 0, onlyCentral: false });
});
