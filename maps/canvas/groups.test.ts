import { expect, it } from 'vitest';
import { makeStore, tree } from '../store/testing';
import { groupOutlines } from './groups';

it('outlines the visible members of each group, padded, with a label', () => {
  const { store } = makeStore();
  const ids = tree(store, 'C>A', 'C>B', 'B>B1');
  const named = store.addGroup('Causes', [ids.A, ids.B1], 'teal');
  store.addGroup('', [ids.C], 'neon');
  store.addGroup('Empty', []);
  const positions = new Map([
    [ids.C, { x: 0, y: 0 }],
    [ids.A, { x: 100, y: 0 }],
    [ids.B, { x: 0, y: 200 }],
    [ids.B1, { x: 300, y: 100 }],
  ]);
  const size = () => ({ w: 100, h: 40 });
  const outlines = groupOutlines(store.snapshot(), store.ordered({ visibleOnly: true }), positions, size);
  expect(outlines.find((o) => o.id === named)).toEqual({
    id: named,
    label: 'Causes',
    colour: 'teal',
    box: { minX: 50 - 22, minY: -20 - 36, maxX: 350 + 22, maxY: 120 + 22 },
  });
  expect(outlines.find((o) => o.label === 'Group')?.colour).toBe('default');
  expect(outlines.some((o) => o.label === 'Empty')).toBe(false);
  // Collapsing B hides B1: the outline shrinks to A alone.
  store.updateNode(ids.B, { collapsed: true });
  positions.delete(ids.B1);
  const shrunk = groupOutlines(store.snapshot(), store.ordered({ visibleOnly: true }), positions, size).find((o) => o.id === named)!;
  expect(shrunk.box).toEqual({ minX: 28, minY: -56, maxX: 172, maxY: 42 });
});
