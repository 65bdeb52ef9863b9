import { describe, expect, it } from 'vitest';
import type { PropertyInfo } from './check';
import { completions } from './completions';

const infos: PropertyInfo[] = [
  { id: 'a', name: 'Price', type: 'number' },
  { id: 'b', name: 'Unit price', type: 'number' },
  { id: 'c', name: 'Round trip', type: 'boolean' },
];

const labels = (text: string, cursor = text.length) => completions(text, cursor, infos).items.map((i) => i.label);

describe('completions', () => {
  it('completes a property name inside prop("…") and replaces up to the closing quote and bracket', () => {
    const text = 'prop("pri") * 2';
    const out = completions(text, 9, infos);
    expect(out.items.map((i) => i.label)).toEqual(['Price', 'Unit price']);
    expect(out.from).toBe(6);
    expect(out.to).toBe(11);
    expect(out.items[0]).toMatchObject({ insert: 'Price")', cursor: 7, detail: 'number', kind: 'property' });
    expect(completions('prop( "', 7, infos).items).toHaveLength(3);
  });

  it('lists every property and then every function for an empty word', () => {
    const items = completions('1 + ', 4, infos).items;
    expect(items.slice(0, 3).map((i) => i.kind)).toEqual(['property', 'property', 'property']);
    expect(items.length).toBe(3 + 93);
  });

  it('orders leading property matches, functions, keywords, then other properties', () => {
    expect(labels('ro')).toEqual(['Round trip', 'round']);
    expect(labels('pr')).toEqual(['Price', 'prop', 'Unit price']);
    expect(labels('no')).toEqual(['not', 'now', 'not']);
    expect(completions('no', 2, infos).items.map((i) => i.kind)).toEqual(['function', 'function', 'keyword']);
  });

  it('offers only functions that take a receiver after a dot', () => {
    const items = completions('prop("Price"). r', 16, infos).items;
    expect(items.map((i) => i.label)).toEqual(['replace', 'replaceAll', 'repeat', 'round', 'reverse']);
    const round = items[3];
    expect(round.cursor).toBe('round('.length);
    const reverse = items.find((i) => i.label === 'reverse');
    expect(reverse?.cursor).toBe('reverse()'.length);
    expect(labels('x.p')).not.toContain('pi');
  });

  it('places the caret after the brackets of a function without arguments', () => {
    const now = completions('no', 2, infos).items.find((i) => i.label === 'now');
    expect(now).toMatchObject({ insert: 'now()', cursor: 5 });
    const round = completions('rou', 3, infos).items.find((i) => i.label === 'round');
    expect(round).toMatchObject({ insert: 'round()', cursor: 6, detail: 'Round to the nearest whole number, or to some decimal places.' });
  });

  it('inserts a property reference with its name quoted', () => {
    const out = completions('unit', 4, infos);
    expect(out.from).toBe(0);
    expect(out.items[0]).toMatchObject({ insert: 'prop("Unit price")', detail: 'Property · number' });
  });
});
