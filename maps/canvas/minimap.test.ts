import { expect, it } from 'vitest';
import { fromMinimap, minimapFrame, minimapShown, toMinimap, MINIMAP_HEIGHT, MINIMAP_WIDTH } from './minimap';

const box = (minX: number, minY: number, maxX: number, maxY: number) => ({ minX, minY, maxX, maxY });

it.each([
  // A wide map: its width fills 200 − 2 × 8 pixels and it is centred down.
  ['a wide map', box(0, 0, 1840, 100), box(100, 0, 500, 50), { scale: 0.1, corner: { x: 8, y: 61 } }],
  // A tall view that reaches beyond the cards: the union counts, its height fills 132 − 16.
  ['a view beyond the cards', box(0, 0, 100, 100), box(-50, -60, 50, 520), { scale: 0.2, corner: { x: 85, y: 8 } }],
])('%s is scaled to fit with an 8-pixel margin', (_, cards, view, { scale, corner }) => {
  const f = minimapFrame(cards, view);
  expect(f.scale).toBeCloseTo(scale, 9);
  const union = { x: Math.min(cards.minX, view.minX), y: Math.min(cards.minY, view.minY) };
  const at = toMinimap(f, union);
  expect(at.x).toBeCloseTo(corner.x, 6);
  expect(at.y).toBeCloseTo(corner.y, 6);
});

it('maps a minimap point back to the world point drawn there', () => {
  const f = minimapFrame(box(-300, -200, 900, 640), box(0, 0, 1280, 820));
  for (const p of [{ x: 0, y: 0 }, { x: MINIMAP_WIDTH, y: MINIMAP_HEIGHT }, { x: 37.5, y: 101 }]) {
    const back = toMinimap(f, fromMinimap(f, p));
    expect(back.x).toBeCloseTo(p.x, 9);
    expect(back.y).toBeCloseTo(p.y, 9);
  }
  // With no cards placed the view alone is fitted, and an empty box never divides by zero.
  expect(Number.isFinite(minimapFrame(undefined, box(5, 5, 5, 5)).scale)).toBe(true);
});

it.each([
  [true, true, 2, true],
  [true, true, 1, false],
  [false, true, 50, false],
  [true, false, 50, false],
])('with the preference %s, the canvas shown %s and %i ideas, the minimap shows: %s', (pref, shown, ideas, out) => {
  expect(minimapShown(pref, shown, ideas)).toBe(out);
});
