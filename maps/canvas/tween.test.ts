import { expect, it } from 'vitest';
import { between, easeInOutCubic, tweenPlan } from './tween';

const pos = (entries: [string, number, number][]) => new Map(entries.map(([id, x, y]) => [id, { x, y }]));

it('moves cards from where they are shown, grows new ones out of their nearest shown ancestor', () => {
  const shown = pos([
    ['c', 0, 0],
    ['a', 100, 0],
    ['still', 50, 50],
  ]);
  const next = pos([
    ['c', 0, 0],
    ['a', 200, 40],
    ['still', 50.3, 50],
    ['grand', 300, 300],
    ['orphan', 9, 9],
  ]);
  const parentOf = new Map<string, string | null>([
    ['c', null],
    ['a', 'c'],
    ['still', 'c'],
    ['kid', 'a'],
    ['grand', 'kid'],
    ['orphan', null],
  ]);
  expect(tweenPlan(shown, next, parentOf)).toEqual(
    new Map([
      ['a', { from: { x: 100, y: 0 }, to: { x: 200, y: 40 } }],
      ['grand', { from: { x: 100, y: 0 }, to: { x: 300, y: 300 } }],
    ]),
  );
});

it('moves nothing on the first display', () => {
  expect(tweenPlan(new Map(), pos([['a', 1, 1]]), new Map()).size).toBe(0);
});

it.each([
  [0, 0],
  [0.25, 0.0625],
  [0.5, 0.5],
  [1, 1],
  [2, 1],
])('eases %s to %s', (t, e) => {
  expect(easeInOutCubic(t)).toBeCloseTo(e, 10);
});

it('interpolates between the ends', () => {
  expect(between({ from: { x: 0, y: 10 }, to: { x: 100, y: 20 } }, 0.5)).toEqual({ x: 50, y: 15 });
});
