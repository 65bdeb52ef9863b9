import { describe, expect, it } from 'vitest';
import { computeLayout } from './computeLayout';
import type { MapSize } from './size';
import { overlapping, snapshotOf, star } from './testing';

const small = { sizeOf: (): MapSize => ({ w: 40, h: 20 }) };

describe('radial layout', () => {
  it('starts the first branch at the top and goes clockwise on a flattened ring', () => {
    // Four children at 45°, 135°, 225°, 315° from the top on a ring of 240, squeezed to 0.82 vertically.
    const out = computeLayout(star(4), 'radial', small);
    expect(Object.fromEntries(out)).toEqual({
      c: { x: 0, y: 0 },
      k0: { x: 170, y: -139 },
      k1: { x: 170, y: 139 },
      k2: { x: -170, y: 139 },
      k3: { x: -170, y: -139 },
    });
  });

  it.each<[string, number, number]>([
    // [case, children, ring radius]
    ['a few children sit on the least ring', 6, 240],
    ['many leaves widen the ring to keep 78 of arc each', 40, (40 * 78) / (2 * Math.PI)],
  ])('%s', (_, n, radius) => {
    const out = computeLayout(star(n, { x: 500, y: -300 }), 'radial', small);
    for (let i = 0; i < n; i++) {
      const p = out.get(`k${i}`) as { x: number; y: number };
      const angle = ((i + 0.5) * 2 * Math.PI) / n;
      expect(Math.abs(p.x - 500 - Math.sin(angle) * radius)).toBeLessThanOrEqual(0.5);
      expect(Math.abs(p.y + 300 + Math.cos(angle) * radius * 0.82)).toBeLessThanOrEqual(0.5);
    }
  });

  it('widens the rings for wide cards', () => {
    // 0.9 × 400 = 360 beats the least ring of 240.
    const out = computeLayout(star(4), 'radial', { sizeOf: () => ({ w: 400, h: 20 }) });
    expect(out.get('k0')).toEqual({ x: 255, y: -209 });
  });

  it('puts each level one ring further out', () => {
    const snap = snapshotOf([{ id: 'c' }, { id: 'a', parent: 'c' }, { id: 'b', parent: 'a' }, { id: 'd', parent: 'c' }]);
    const out = computeLayout(snap, 'radial', small);
    // Two levels: a ring of 480, a and d on its inner half, b on the outside.
    const radius = (id: string) => {
      const p = out.get(id) as { x: number; y: number };
      return Math.hypot(p.x, p.y / 0.82);
    };
    expect(radius('a')).toBeCloseTo(240, 0);
    expect(radius('d')).toBeCloseTo(240, 0);
    expect(radius('b')).toBeCloseTo(480, 0);
  });

  it('pushes crowded cards apart and keeps the central idea on its place', () => {
    const size = (): MapSize => ({ w: 200, h: 60 });
    const out = computeLayout(star(12, { x: 40, y: 60 }), 'radial', { sizeOf: size });
    expect(out.get('c')).toEqual({ x: 40, y: 60 });
    expect(overlapping(out, size)).toEqual([]);
  });
});
