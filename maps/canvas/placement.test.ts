import { expect, it } from 'vitest';
import { snapshotOf } from '../layouts/testing';
import { interimPositions } from './placement';

const snap = snapshotOf([{ id: 'c' }, { id: 'a', parent: 'c' }, { id: 'a1', parent: 'a' }, { id: 'a1x', parent: 'a1' }, { id: 'b', parent: 'c' }, { id: 'loose', parent: null }]);

it.each([
  ['cards stay where they were shown', { c: [0, 0], a: [10, 5], b: [-10, 5] }, ['c', 'a', 'b'], { c: [0, 0], a: [10, 5], b: [-10, 5] }],
  ['a new idea waits on its nearest shown ancestor', { c: [0, 0], a: [10, 5] }, ['c', 'a', 'a1', 'a1x'], { c: [0, 0], a: [10, 5], a1: [10, 5], a1x: [10, 5] }],
  ['ideas no longer visible are dropped', { c: [0, 0], a: [10, 5], b: [3, 3] }, ['c', 'b'], { c: [0, 0], b: [3, 3] }],
  ['a new top-level idea with nothing shown above it waits for the layout', { c: [0, 0] }, ['c', 'loose'], { c: [0, 0] }],
  ['nothing shown yet gives nothing', {}, ['c', 'a'], {}],
] as const)('%s', (_, before, visible, after) => {
  const previous = new Map(Object.entries(before).map(([id, [x, y]]) => [id, { x, y }]));
  const out = interimPositions(previous, snap, visible);
  expect(Object.fromEntries([...out].map(([id, p]) => [id, [p.x, p.y]]))).toEqual(after);
});
