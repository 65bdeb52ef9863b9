import { describe, expect, it } from 'vitest';
import type { AggregationId } from '../model/types';
import { dateTyped, type TypedValue } from '../values/typed';
import { aggregate, AGGREGATION_LABELS, calculationsFor, ROLLUP_CALCULATIONS, ROLLUP_LABELS } from './aggregate';

const d = (m: number, day: number, endDay?: number) =>
  dateTyped(new Date(2026, m - 1, day).getTime(), endDay ? new Date(2026, m - 1, endDay).getTime() : null);
const page = (id: string) => ({ kind: 'page' as const, id, title: 'Same' });

describe('aggregate', () => {
  const mixed: TypedValue[] = [10, null, 2.5, 0, '', false, [], ['x', 'y']];
  it.each<[AggregationId, TypedValue[], TypedValue, string]>([
    ['none', mixed, null, ''],
    ['count_all', mixed, 8, '8'],
    ['count_values', mixed, 5, '5'],
    ['count_unique', [['A', 'B'], ['B'], null, page('p1'), page('p2')], 4, '4'],
    ['count_empty', mixed, 4, '4'],
    ['count_not_empty', mixed, 4, '4'],
    ['percent_empty', [10, null, 2.5], 1 / 3, '33.3%'],
    ['percent_not_empty', [1, null], 0.5, '50%'],
    ['percent_empty', [], 0, '0%'],
    ['sum', [1000, null, 234.5, [1, 'x']], 1235.5, '1,235.5'],
    ['sum', [], 0, '0'],
    ['average', [1, 2, 'x'], 1.5, '1.5'],
    ['average', ['x'], null, ''],
    ['median', [5, 1, 3], 3, '3'],
    ['median', [4, 1, 3, 2], 2.5, '2.5'],
    ['min', [3, -1, 2], -1, '-1'],
    ['max', [3, -1, 2], 3, '3'],
    ['range', [3, -1, 2], 4, '4'],
    ['range', [], null, ''],
    ['earliest', [d(3, 3, 5), d(3, 1), null], d(3, 1), 'March 1, 2026'],
    ['latest', [d(3, 3, 5), d(3, 1)], d(3, 5), 'March 5, 2026'],
    ['earliest', [], null, ''],
    ['date_range', [d(3, 3, 5), d(3, 1)], 4, '4 days'],
    ['date_range', [d(3, 1)], 0, '0 days'],
    ['date_range', [d(3, 1), d(3, 2)], 1, '1 day'],
    ['checked', [true, false, null, 1], 1, '1'],
    ['unchecked', [true, false, null, 1], 3, '3'],
    ['percent_checked', [true, false, false], 1 / 3, '33.3%'],
    ['percent_unchecked', [true, false, false], 2 / 3, '66.7%'],
  ])('%s', (id, values, value, display) => {
    expect(aggregate(id, values)).toEqual({ value, display });
  });

  it('gives a whole-day date for earliest even from a timed value', () => {
    const timed = dateTyped(new Date(2026, 2, 1, 15, 30).getTime(), null, true);
    expect(aggregate('earliest', [timed]).value).toEqual(d(3, 1));
  });
});

describe('calculation menus', () => {
  it.each<[Parameters<typeof calculationsFor>[0], string[]]>([
    ['text', ['count_all', 'count_values', 'count_unique', 'count_empty', 'count_not_empty', 'percent_empty', 'percent_not_empty']],
    ['number', ['count_all', 'count_values', 'count_unique', 'count_empty', 'count_not_empty', 'percent_empty', 'percent_not_empty', 'sum', 'average', 'median', 'min', 'max', 'range']],
    ['date', ['count_all', 'count_values', 'count_unique', 'count_empty', 'count_not_empty', 'percent_empty', 'percent_not_empty', 'earliest', 'latest', 'date_range']],
    ['boolean', ['count_all', 'checked', 'unchecked', 'percent_checked', 'percent_unchecked']],
    ['empty', ['count_all']],
  ])('%s', (type, expected) => {
    expect(calculationsFor(type)).toEqual(expected);
  });

  it('labels every aggregation and rollup calculation', () => {
    expect(Object.keys(AGGREGATION_LABELS)).toHaveLength(21);
    expect(ROLLUP_CALCULATIONS).toHaveLength(22);
    for (const fn of ROLLUP_CALCULATIONS) expect(ROLLUP_LABELS[fn]).toBeTruthy();
    expect(AGGREGATION_LABELS.count_unique).toBe('Count unique values');
    expect(ROLLUP_LABELS.show_unique).toBe('Show unique values');
  });
});
