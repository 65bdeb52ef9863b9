import { expect, it } from 'vitest';
import { makeStore, tree } from '../store/testing';
import { visibleIds } from '../layouts';
import { categoryHash, colourOf, PALETTE } from './palette';
import { layoutKey } from './layoutKey';

it.each([
  [{ colour: 'teal', category: 'Risk' }, 'teal'],
  [{ colour: 'neon', category: null }, 'default'],
  [{ colour: null, category: null }, 'default'],
  [{ colour: null, category: 'a' }, PALETTE[97 % 8]],
])('the colour of %j is %s', (node, colour) => {
  expect(colourOf(node)).toBe(colour);
});

it('derives one colour per category, whatever its case', () => {
  expect(colourOf({ colour: null, category: 'Risk factors' })).toBe(colourOf({ colour: null, category: 'RISK FACTORS' }));
  // Wraps at 32 bits and stays positive.
  expect(categoryHash('a much longer category name that overflows')).toBeGreaterThanOrEqual(0);
});

it('keys automatic layouts by structure only, and "free" by version', () => {
  const { store } = makeStore();
  const ids = tree(store, 'C>A', 'C>B');
  store.setLayout('radial');
  const key = () => {
    const snap = store.snapshot();
    return layoutKey(snap, visibleIds(snap));
  };
  const before = key();
  store.updateNode(ids.A, { title: 'renamed', x: 400 });
  expect(key()).toBe(before);
  store.updateNode(ids.A, { size: 3 });
  expect(key()).not.toBe(before);
  const sized = key();
  // The re-measure counter is part of an automatic layout's key.
  expect(layoutKey(store.snapshot(), visibleIds(store.snapshot()), 1)).not.toBe(sized);
  store.reparent(ids.B, ids.A);
  expect(key()).not.toBe(sized);
  store.setLayout('free');
  const free = key();
  expect(layoutKey(store.snapshot(), visibleIds(store.snapshot()), 5)).toBe(free);
  store.updateNode(ids.A, { title: 'again' });
  expect(key()).not.toBe(free);
});
