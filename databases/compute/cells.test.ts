import { describe, expect, it } from 'vitest';
import { FormulaError } from '../formula/errors';
import type { TypedValue } from '../values/typed';
import { Column } from './cells';
import { CLOCK, type Reads } from './reads';
import { formula, row } from './records';

const column = () => new Column(formula('f', 'F', '1'), null);
const a = row('a', 'd');
const b = row('b', 'd');

describe('compact columns of cells', () => {
  it.each<[string, TypedValue]>([
    ['null', null],
    ['true', true],
    ['false', false],
    ['a whole number', 42],
    ['a fraction', -0.125],
    ['zero below', -0],
    ['text', 'Oak #3'],
    ['a list', [1, 'two', null]],
    ['a date', { kind: 'date', start: 5, end: null, time: false }],
  ])('keeps %s in a slot far past the first', (_name, value) => {
    const c = column();
    c.setValue(0, 7, null);
    c.setValue(1000, value, null);
    expect(c.isSet(1000)).toBe(true);
    expect(c.value(1000)).toBe(value);
    expect(c.value(0)).toBe(7);
    expect(c.isSet(999)).toBe(false);
    expect(c.error(1000)).toBeNull();
  });

  it('keeps an error in place of the value, and marks a cell being computed', () => {
    const c = column();
    c.startComputing(3);
    expect([c.isSet(3), c.isComputing(3)]).toEqual([true, true]);
    const error = new FormulaError('Nope', { from: 0, to: 1 });
    c.setError(3, error, null);
    expect([c.isComputing(3), c.value(3), c.error(3)]).toEqual([false, null, error]);
    c.forget(3);
    expect(c.isSet(3)).toBe(false);
  });

  it('shares one record of what cells read while they read the same, and a list once they differ', () => {
    const c = column();
    const links: Reads = [a];
    const other: Reads = [b];
    c.setValue(0, 1, links);
    c.setValue(5, 2, links);
    c.setValue(9, 3, CLOCK);
    expect([c.readsAt(0), c.readsAt(5), c.readsAt(9)]).toEqual([links, links, CLOCK]);
    c.setValue(7, 4, other);
    c.setValue(8, 5, null);
    expect([c.readsAt(0), c.readsAt(5), c.readsAt(7), c.readsAt(8), c.readsAt(9)]).toEqual([links, links, other, null, CLOCK]);
  });

  it('writes out cells that read nothing when a later one reads something', () => {
    const c = column();
    c.setValue(0, 1, null);
    c.setValue(1, 2, [a]);
    expect([c.readsAt(0), c.readsAt(1)]).toEqual([null, [a]]);
  });

  it('takes a cell over from another column with what it read as it now stands', () => {
    const old = column();
    old.setValue(2, 2.5, [a]);
    old.setValue(3, ['x'], null);
    const next = column();
    next.copyFrom(0, old, 2, [b]);
    next.copyFrom(1, old, 3, null);
    expect([next.value(0), next.readsAt(0)]).toEqual([2.5, [b]]);
    expect(next.value(1)).toBe(old.value(3));
    expect([old.carries(2, () => false), old.carries(7, () => false)]).toEqual([true, false]);
  });
});
