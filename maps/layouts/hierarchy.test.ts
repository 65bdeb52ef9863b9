import { describe, expect, it } from 'vitest';
import { computeLayout } from './computeLayout';
import type { MapSize } from './size';
import { snapshotOf, type Idea } from './testing';

const fixedSize = (size: MapSize) => ({ sizeOf: () => size });

// c at (100, 50) with children a and b; a has a1.
const small: Idea[] = [{ id: 'c', x: 100, y: 50 }, { id: 'a', parent: 'c' }, { id: 'b', parent: 'c' }, { id: 'a1', parent: 'a' }];

describe('hierarchy layouts', () => {
  it.each<[string, MapSize, number, number]>([
    // [layout, card, breadth step, depth step]
    ['tree-down', { w: 100, h: 30 }, 150, 120],
    ['tree-down', { w: 200, h: 60 }, 220, 140],
    ['tree-right', { w: 100, h: 30 }, 52, 240],
    ['tree-right', { w: 200, h: 60 }, 74, 280],
  ])('%s with %j cards: root on its anchor, children one depth step on, siblings one breadth step apart', (layout, size, breadth, depth) => {
    const out = computeLayout(snapshotOf(small), layout, fixedSize(size));
    // Written as (breadth, depth) from the root; tree-right swaps the axes.
    const rel = (id: string) => {
      const p = out.get(id) as { x: number; y: number };
      return layout === 'tree-down' ? [p.x - 100, p.y - 50] : [p.y - 50, p.x - 100];
    };
    expect(out.get('c')).toEqual({ x: 100, y: 50 });
    expect(rel('a')).toEqual([-breadth / 2, depth]);
    expect(rel('b')).toEqual([breadth / 2, depth]);
    expect(rel('a1')).toEqual([-breadth / 2, 2 * depth]);
  });

  it('keeps cousins a quarter step further apart than siblings', () => {
    const snap = snapshotOf([{ id: 'c' }, { id: 'a', parent: 'c' }, { id: 'b', parent: 'c' }, { id: 'a1', parent: 'a' }, { id: 'b1', parent: 'b' }]);
    // Breadth step 200, so the cousins sit at ±125 with no rounding.
    const out = computeLayout(snap, 'tree-down', fixedSize({ w: 180, h: 30 }));
    expect((out.get('b1')?.x ?? 0) - (out.get('a1')?.x ?? 0)).toBe(1.25 * 200);
    expect((out.get('b')?.x ?? 0) - (out.get('a')?.x ?? 0)).toBe(1.25 * 200);
  });

  it('sizes its steps by the estimate when no size function is given', () => {
    // A 60-character title at size 2 is estimated 250 wide and 54 high.
    const snap = snapshotOf([{ id: 'c' }, { id: 'a', parent: 'c', title: 'x'.repeat(60) }, { id: 'b', parent: 'c' }]);
    const out = computeLayout(snap, 'tree-down');
    expect(out.get('b')).toEqual({ x: 135, y: 134 });
    expect(out.get('a')).toEqual({ x: -135, y: 134 });
  });

  it.each(['tree-down', 'mind-map', ''])('lays out %j top-down', (layout) => {
    const out = computeLayout(snapshotOf(small), layout, fixedSize({ w: 100, h: 30 }));
    expect(out.get('a')).toEqual({ x: 25, y: 170 });
  });

  it('rounds half steps upward', () => {
    // Breadth 151 puts the two children at ±75.5 around the root.
    const out = computeLayout(snapshotOf(small), 'tree-down', fixedSize({ w: 131, h: 30 }));
    expect(out.get('a')).toEqual({ x: 100 - 75, y: 170 });
    expect(out.get('b')).toEqual({ x: 100 + 76, y: 170 });
  });
});
