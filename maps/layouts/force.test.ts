import { describe, expect, it } from 'vitest';
import { computeLayout } from './computeLayout';
import { layoutRandom, tickCount } from './force';
import { estimateSize } from './size';
import { overlapping, snapshotOf, type Idea, type Link } from './testing';

/** A hand-made map: a central idea, three branches of leaves, a few links. */
function branches(links: readonly Link[] = []) {
  const ideas: Idea[] = [{ id: 'c', title: 'Central idea', size: 4, x: 250, y: -80 }];
  for (const b of ['a', 'b', 'd']) {
    ideas.push({ id: b, parent: 'c', title: `Branch ${b}`, size: 3 });
    for (let i = 0; i < 5; i++) ideas.push({ id: `${b}${i}`, parent: b, title: `Leaf ${b}${i} with a longer title` });
  }
  return snapshotOf(ideas, { links });
}

const sizeById = (snap: ReturnType<typeof branches>) => (id: string) => estimateSize(snap.nodes.get(id) as never);
const distance = (p: { x: number; y: number } | undefined, q: { x: number; y: number } | undefined) =>
  Math.hypot((p?.x ?? 0) - (q?.x ?? 0), (p?.y ?? 0) - (q?.y ?? 0));

describe('force layout', () => {
  it('gives identical positions on two runs', () => {
    const snap = branches([['a0', 'd4', 3], ['b2', 'a3']]);
    const first = computeLayout(snap, 'force');
    expect([...computeLayout(snap, 'force')]).toEqual([...first]);
    expect([...computeLayout(branches([['a0', 'd4', 3], ['b2', 'a3']]), 'force')]).toEqual([...first]);
  });

  it('leaves no cards overlapping, keeps the central idea in place and moves the rest off the rings', () => {
    const snap = branches([['a0', 'd4', 3]]);
    const out = computeLayout(snap, 'force');
    expect(out.size).toBe(snap.nodes.size);
    expect(out.get('c')).toEqual({ x: 250, y: -80 });
    expect(overlapping(out, sizeById(snap))).toEqual([]);
    const radial = computeLayout(snap, 'radial');
    expect([...out.keys()].filter((id) => distance(out.get(id), radial.get(id)) > 5).length).toBeGreaterThan(10);
  });

  it('draws linked ideas towards the link length', () => {
    const gap = (strength: number | null) => {
      const out = computeLayout(branches(strength === null ? [] : [['a2', 'b2', strength]]), 'force');
      return distance(out.get('a2'), out.get('b2'));
    };
    // Leaves of two different branches start far apart; a link's spring rests at 260.
    const none = gap(null);
    expect(none).toBeGreaterThan(400);
    expect(gap(5)).toBeLessThan(none - 100);
  });

  it('lays out a map with no central idea around the first top-level one', () => {
    const snap = snapshotOf(
      [{ id: 't', x: -40, y: 30 }, { id: 'u', parent: 't' }, { id: 'v', x: 900, y: 900 }],
      { central: null, links: [['u', 'v']] },
    );
    const out = computeLayout(snap, 'force');
    expect(out.get('t')).toEqual({ x: -40, y: 30 });
    expect([...out.keys()].sort()).toEqual(['t', 'u', 'v']);
  });
});

describe('layoutRandom', () => {
  /** The same generator in exact integer arithmetic. */
  function reference(seed: number, n: number): number[] {
    let state = BigInt(seed >>> 0 || 1);
    const out: number[] = [];
    for (let i = 0; i < n; i++) {
      state = (state * 1664525n + 1013904223n) % 4294967296n;
      out.push(Number(state) / 4294967296);
    }
    return out;
  }

  it.each([0, 1, 16 * 7919 + 15, 4294967295, 4294967296 + 5, -1])('follows the 32-bit recurrence from seed %d', (seed) => {
    const next = layoutRandom(seed);
    expect(Array.from({ length: 50 }, next)).toEqual(reference(seed, 50));
  });

  it('treats seed 0 as 1', () => {
    expect(layoutRandom(0)()).toBe((1664525 + 1013904223) / 4294967296);
  });
});

describe('tickCount', () => {
  it.each([
    [1, 260],
    [200, 260],
    [201, 160],
    [600, 160],
    [601, 90],
  ])('%d bodies run %d ticks', (bodies, ticks) => {
    expect(tickCount(bodies)).toBe(ticks);
  });
});
