import { describe, expect, it } from 'vitest';
import type { ChartSpec } from '../model/types';
import { chartData } from './chart';
import { niceTicks } from './ticks';
import { computerFor, DB, makeRow } from './testDatabase';

const rows = [
  makeRow('a', { status: 's_done', priority: 'hi', score: 5 }),
  makeRow('b', { status: 's_done', priority: 'lo', score: 1 }),
  makeRow('c', { status: 's_new', priority: 'hi', score: 10 }),
  makeRow('d', { priority: 'hi' }),
];
const computer = computerFor(rows);
const chart = (extra: Partial<ChartSpec>): ChartSpec => ({
  kind: 'bar', xProperty: null, y: { fn: 'count' }, sort: 'manual', showLegend: true, showLabels: false, color: 'auto', ...extra,
});

describe('chartData', () => {
  it('counts all rows in one category without an x property', () => {
    const data = chartData(DB, chart({}), rows, computer);
    expect(data.categories).toEqual([{ key: 'all', label: 'All', color: null }]);
    expect(data.series).toEqual([{ key: 'value', label: 'Count', color: null, values: [4] }]);
    expect([data.max, data.total]).toEqual([4, 4]);
  });

  it('keeps known categories without rows and drops an empty "No …"', () => {
    const data = chartData(DB, chart({ xProperty: 'status' }), rows, computer);
    expect(data.categories.map((c) => c.label)).toEqual(['No Status', 'Not started', 'In progress', 'Done', 'Parked']);
    expect(data.series[0].values).toEqual([1, 1, 0, 2, 0]);
  });

  it('sums a property per category and series, sorted by total', () => {
    const data = chartData(DB, chart({ xProperty: 'priority', groupProperty: 'status', y: { fn: 'sum', propertyId: 'score' }, sort: 'y_desc' }), rows, computer);
    expect(data.categories.map((c) => c.label)).toEqual(['High', 'Low', 'Medium']);
    expect(data.series.map((s) => [s.label, s.values])).toEqual([
      ['No Status', [0, 0, 0]],
      ['Not started', [10, 0, 0]],
      ['Done', [5, 1, 0]],
    ]);
    expect(data.max).toBe(15);
  });

  it('runs cumulative sums and scales a line by its largest point', () => {
    const data = chartData(DB, chart({ xProperty: 'priority', cumulative: true, kind: 'line', y: { fn: 'max', propertyId: 'score' }, sort: 'x_asc' }), rows, computer);
    expect(data.categories.map((c) => c.label)).toEqual(['High', 'Low', 'Medium']);
    expect(data.series[0]).toMatchObject({ label: 'Score', values: [10, 11, 11] });
    expect(data.max).toBe(11);
  });

  it('measures 0 for a deleted y property', () => {
    const data = chartData(DB, chart({ y: { fn: 'sum', propertyId: 'gone' } }), rows, computer);
    expect(data.series[0]).toMatchObject({ label: 'Value', values: [0] });
  });
});

describe('niceTicks', () => {
  it.each<[Parameters<typeof niceTicks>, number[]]>([
    [[0], [0, 1]],
    [[-5], [0, 1]],
    [[7], [0, 2, 4, 6, 8]],
    [[1, 5, true], [0, 1]],
    [[230], [0, 50, 100, 150, 200, 250]],
    [[1], [0, 0.2, 0.4, 0.6, 0.8, 1]],
    [[9, 4, true], [0, 3, 6, 9]],
  ])('%j', (args, expected) => {
    expect(niceTicks(...args)).toEqual(expected);
  });
});
