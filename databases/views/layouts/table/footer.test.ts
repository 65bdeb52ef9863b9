import { describe, expect, it } from 'vitest';
import { database, property, view } from '../../../compute/records';
import { calcChoices, calcOf, calcsAfterChoice, footerText } from './footer';

describe('footer cells', () => {
  it.each([
    [undefined, undefined, 'Calculate'],
    ['none', '', 'Calculate'],
    ['count_all', '12', 'all 12'],
    ['percent_empty', '25%', '% empty 25%'],
    ['count_unique', '3', 'unique values 3'],
    ['sum', '1,200', 'Sum 1,200'],
    ['toString', 'x', 'Calculate'],
  ] as const)('%s with %s reads %s', (fn, display, want) => {
    expect(footerText(fn as never, display)).toBe(want);
  });

  it('reads a stored calculation, ignoring unknown ones', () => {
    const v = view('v', { calcs: { a: 'sum', b: 'bogus' as never, c: 'constructor' as never } });
    expect([calcOf(v, 'a'), calcOf(v, 'b'), calcOf(v, 'c'), calcOf(v, 'd')]).toEqual(['sum', 'none', 'none', 'none']);
  });

  it('offers None and the calculations of the static type', () => {
    const score = property('score', 'Score', 'number');
    const done = property('done', 'Done', 'checkbox');
    const db = database('db', [score, done]);
    expect(calcChoices(db, score).map((c) => c.id)).toContain('sum');
    expect(calcChoices(db, done).map((c) => c.label)).toEqual(['None', 'Count all', 'Checked', 'Unchecked', 'Percent checked', 'Percent unchecked']);
  });

  it('stores a choice and drops "none"', () => {
    const v = view('v', { calcs: { a: 'sum' } });
    expect(calcsAfterChoice(v, 'b', 'count_all')).toEqual({ a: 'sum', b: 'count_all' });
    expect(calcsAfterChoice(v, 'a', 'none')).toEqual({});
  });
});
