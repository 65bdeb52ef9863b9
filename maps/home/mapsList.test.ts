import { expect, it } from 'vitest';
import type { Page } from '../../core/workspace/page';
import { mapCardLine, mapPages, neuron, neuronRandom } from './mapsList';

const page = (id: string, fields: Partial<Page>) => ({ id, kind: 'neuralMap', deletedAt: null, templateOf: null, updatedAt: 0, ...fields }) as Page;

it('lists live map pages, newest edited first', () => {
  const list = mapPages([
    page('old', { updatedAt: 1 }),
    page('doc', { kind: null, updatedAt: 9 }),
    page('trashed', { deletedAt: 5, updatedAt: 8 }),
    page('template', { templateOf: '__workspace__', updatedAt: 7 }),
    page('new', { updatedAt: 3 }),
  ]);
  expect(list.map((p) => p.id)).toEqual(['new', 'old']);
});

it.each([
  ['a\nb\nc', 0, '3 ideas · Yesterday'],
  ['one', 1, '1 idea · 1 notes page · Yesterday'],
  ['', 2, '2 notes pages · Yesterday'],
  ['', 0, 'Yesterday'],
])('the line for text %j and %s notes pages is %j', (text, notes, line) => {
  expect(mapCardLine(text, notes, 'Yesterday')).toBe(line);
});

it('draws the same neuron for the same seed', () => {
  const draw = neuronRandom(7);
  // n = 7 × 9301 + 49297 = 114404, then (114404 × 9301 + 49297) mod 233280.
  expect(draw()).toBeCloseTo(((114404 * 9301 + 49297) % 233280) / 233280, 12);
  expect(neuron(7)).toEqual(neuron(7));
  expect(neuron(7)).not.toEqual(neuron(8));
  expect(neuron(7).points).toHaveLength(7);
});
