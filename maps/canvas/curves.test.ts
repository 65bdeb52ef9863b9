import { expect, it } from 'vitest';
import { makeStore, tree } from '../store/testing';
import { visibleIds } from '../layouts';
import { arrowHead, curveOf, curveLines, pathOf, reuseLines, seedOf, strokeWidth } from './curves';

it('draws tree curves to visible children and reroutes links into collapsed branches', () => {
  const { store } = makeStore();
  const ids = tree(store, 'C>A', 'A>A1', 'C>B', 'B>B1');
  store.addEdge(ids.A1, ids.B1, { directed: true });
  store.addEdge(ids.A1, ids.A, {});
  store.updateNode(ids.A, { collapsed: true });
  const snap = store.snapshot();
  const lines = curveLines(snap, visibleIds(snap));
  const trees = lines.filter((s) => s.kind === 'tree').map((s) => s.id).sort();
  expect(trees).toEqual([`t:${ids.A}`, `t:${ids.B}`, `t:${ids.B1}`].sort());
  const links = lines.filter((s) => s.kind === 'link');
  // A1 → B1 is drawn from A, dashed; A1 — A collapses into A alone and is not drawn.
  expect(links).toHaveLength(1);
  expect(links[0]).toMatchObject({ a: ids.A, b: ids.B1, rerouted: true, directed: true });
});

it('seeds curves by FNV-1a onto −1..1', () => {
  // FNV-1a("") is the offset basis 2166136261.
  expect(seedOf('')).toBeCloseTo((2166136261 / 4294967295) * 2 - 1, 12);
  expect(seedOf('t:abc')).toBe(seedOf('t:abc'));
  expect(Math.abs(seedOf('x'))).toBeLessThanOrEqual(1);
});

it.each([
  ['vertical', 'M0,0 C0,50 100,50 100,100'],
  ['horizontal', 'M0,0 C50,0 50,100 100,100'],
])('a tree curve in %s style is %s', (style, path) => {
  expect(pathOf(curveOf({ kind: 'tree', seed: 0.5 }, { x: 0, y: 0 }, { x: 100, y: 100 }, style as never))).toBe(path);
});

it('bends a link by 0.18 of its length along the normal, signed like its seed', () => {
  const up = curveOf({ kind: 'link', seed: 0.3 }, { x: 0, y: 0 }, { x: 100, y: 0 }, 'vertical');
  expect(up.c1).toEqual({ x: 30, y: 18 });
  expect(up.c2.x).toBeCloseTo(68);
  expect(up.c2.y).toBeCloseTo(9.9);
  const down = curveOf({ kind: 'link', seed: -0.3 }, { x: 0, y: 0 }, { x: 100, y: 0 }, 'organic');
  expect(down.c1).toEqual({ x: 30, y: -18 });
});

it('puts the arrow tip on the target box enlarged by 3', () => {
  const c = curveOf({ kind: 'tree', seed: 0 }, { x: 0, y: 0 }, { x: 200, y: 0 }, 'horizontal');
  const [tip, left, right] = arrowHead(c, { w: 100, h: 40 });
  expect(tip.x).toBeCloseTo(147, 0);
  expect(tip.y).toBeCloseTo(0, 6);
  expect(left.x).toBeCloseTo(tip.x - 11.2, 1);
  expect(Math.abs(left.y - right.y)).toBeCloseTo(11.2, 1);
});

it.each([
  [{ kind: 'tree', depth: 0, strength: 2 }, 2.6],
  [{ kind: 'tree', depth: 5, strength: 2 }, 1],
  [{ kind: 'link', depth: 0, strength: 5 }, 3],
] as const)('stroke of %j is %s', (line, width) => {
  expect(strokeWidth(line)).toBeCloseTo(width, 6);
});

it('keeps the previous line object while nothing in it changed', () => {
  const { store } = makeStore();
  const ids = tree(store, 'C>A', 'C>B');
  const first = curveLines(store.snapshot(), visibleIds(store.snapshot()));
  store.updateNode(ids.B, { title: 'moved on' });
  store.reparent(ids.B, ids.A);
  const next = curveLines(store.snapshot(), visibleIds(store.snapshot()));
  const reused = reuseLines(new Map(first.map((s) => [s.id, s])), next);
  const byId = (list: typeof first, id: string) => list.find((s) => s.id === id)!;
  expect(byId(reused, `t:${ids.A}`)).toBe(byId(first, `t:${ids.A}`));
  expect(byId(reused, `t:${ids.B}`)).not.toBe(byId(first, `t:${ids.B}`));
  expect(byId(reused, `t:${ids.B}`).a).toBe(ids.A);
});
