import { describe, expect, it } from 'vitest';
import { separate, type Point } from './separate';
import type { MapSize } from './size';
import { overlapping as overlaps } from './testing';

const card = (w: number, h: number) => (): MapSize => ({ w, h });
const at = (entries: Record<string, [number, number]>) =>
  new Map<string, Point>(Object.entries(entries).map(([id, [x, y]]) => [id, { x, y }]));
const plain = (m: Map<string, Point>) => Object.fromEntries([...m].map(([id, p]) => [id, [p.x, p.y]]));

describe('separate', () => {
  it.each<[string, string | undefined, Record<string, [number, number]>]>([
    ['splits the push between two free cards', undefined, { a: [0, -25], b: [0, 25] }],
    ['moves only the other card when the first is fixed', 'a', { a: [0, 0], b: [0, 50] }],
    ['moves only the first card when the other is fixed', 'b', { a: [0, -50], b: [0, 0] }],
  ])('two 160 × 40 cards on one point: %s', (_, fixed, expected) => {
    // They overlap by 170 across and 50 down, so the cheaper way out is vertical.
    expect(plain(separate(at({ a: [0, 0], b: [0, 0] }), card(160, 40), { fixed }))).toEqual(expected);
  });

  it('pushes sideways when the horizontal overlap is the smaller', () => {
    // overlapX = 170 − 150 = 20, overlapY = 110.
    expect(plain(separate(at({ a: [0, 0], b: [150, 0] }), card(160, 100)))).toEqual({ a: [-10, 0], b: [160, 0] });
  });

  it('takes pairs in order of their left edges, not of the map', () => {
    // b is further left, so it is A of the pair and goes up although it is listed second.
    expect(plain(separate(at({ a: [10, 0], b: [0, 0] }), card(160, 40)))).toEqual({ a: [10, 25], b: [0, -25] });
  });

  it.each<[string, Record<string, [number, number]>, object]>([
    ['cards exactly one gap apart', { a: [0, 0], b: [170, 0] }, {}],
    ['a wider gap that they already keep', { a: [0, 0], b: [0, 70] }, { gap: 30 }],
    ['two fixed cards', { a: [0, 0], b: [0, 0] }, { fixed: () => true }],
    ['no passes at all', { a: [0, 0], b: [0, 0] }, { passes: 0 }],
  ])('leaves %s alone', (_, entries, options) => {
    expect(plain(separate(at(entries), card(160, 40), options))).toEqual(Object.fromEntries(Object.entries(entries)));
  });

  it('rounds halves upward and returns a new map in the same order', () => {
    const input = at({ b: [0.5, -0.5], a: [1000.4, -2.5] });
    const out = separate(input, card(10, 10));
    expect([...out]).toEqual([
      ['b', { x: 1, y: 0 }],
      ['a', { x: 1000, y: -2 }],
    ]);
    expect(plain(input)).toEqual({ b: [0.5, -0.5], a: [1000.4, -2.5] });
  });

  it('clears a pile of cards dropped on one point, keeping the fixed one in place', () => {
    const pile = at(Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`n${i}`, [0, 0] as [number, number]])));
    const size = card(120, 40);
    const out = separate(pile, size, { fixed: 'n0', passes: 200 });
    expect(out.get('n0')).toEqual({ x: 0, y: 0 });
    expect(overlaps(out, size)).toEqual([]);
  });

  it('treats a broken size or position as a point instead of spreading NaN', () => {
    const sizes: Record<string, MapSize> = { a: { w: Number.NaN, h: 40 }, b: { w: 160, h: 40 }, c: { w: 160, h: 40 } };
    const out = separate(at({ a: [Number.NaN, 0], b: [0, 0], c: [0, 0] }), (id) => sizes[id]);
    for (const p of out.values()) expect(Number.isFinite(p.x) && Number.isFinite(p.y)).toBe(true);
    expect(overlaps(new Map([...out].filter(([id]) => id !== 'a')), (id) => sizes[id])).toEqual([]);
  });
});
