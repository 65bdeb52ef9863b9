import { describe, expect, it } from 'vitest';
import type { ChartData } from '../../../query/chart';
import { view } from '../../../compute/records';
import {
  barWidth,
  chartSpecOf,
  chartWidth,
  colourName,
  donutSlices,
  figureLabel,
  horizontalBars,
  linePoints,
  rowLabel,
  slicePath,
  slotLabel,
  tooltipText,
  valueScale,
  verticalBars,
} from './chartGeometry';

const data = (categories: [string, number[]][], series = ['Count'], total = 0): ChartData => ({
  categories: categories.map(([label]) => ({ key: label, label, color: null })),
  series: series.map((label, si) => ({ key: label, label, color: null, values: categories.map(([, v]) => v[si] ?? 0) })),
  max: Math.max(0, ...categories.map(([, v]) => v.reduce((a, b) => a + b, 0))),
  total,
});

describe('chart labels and sizes', () => {
  it.each([
    ['Backlog', 70, 'Backlog'],
    ['Engineering', 70, 'Engineeri…'],
    ['Engineers!', 70, 'Engineers!'],
    ['Engineering', 28, 'Eng…'],
    ['Plan', 10, 'Plan'],
    ['Plans', 10, 'Pla…'],
  ])('"%s" under a %s px slot reads "%s"', (label, slot, want) => {
    expect(slotLabel(label, slot)).toBe(want);
  });

  it('cuts horizontal bar labels after 15 characters when longer than 16', () => {
    expect(rowLabel('Sixteen chars ok')).toBe('Sixteen chars ok');
    expect(rowLabel('Seventeen chars!!')).toBe('Seventeen chars…');
  });

  it.each([
    [200, 56],
    [50, 30],
  ])('a %s px slot has %s px bars', (slot, w) => {
    expect(barWidth(slot)).toBe(w);
  });

  it('measures at least 280 px, 640 before measuring', () => {
    expect([chartWidth(100), chartWidth(900), chartWidth(null), chartWidth(NaN)]).toEqual([280, 900, 640, 640]);
  });

  it('reads a view without chart settings as a bar chart counting pages', () => {
    expect(chartSpecOf(view('v'))).toMatchObject({ kind: 'bar', xProperty: null, y: { fn: 'count' } });
    expect(chartSpecOf(view('v', { chart: { kind: 'pie', y: null } as never }))).toMatchObject({ kind: 'bar', y: { fn: 'count' } });
  });

  it.each([
    [{}, { showLabels: false, showLegend: true }],
    [{ showLabels: true, showLegend: false }, { showLabels: true, showLegend: false }],
    [{ showLabels: 'yes', showLegend: null }, { showLabels: false, showLegend: true }],
  ])('reads the switches of %o as %o', (stored, want) => {
    const chart = { kind: 'bar', xProperty: null, y: { fn: 'count' }, sort: 'manual', color: 'auto', ...stored } as never;
    expect(chartSpecOf(view('v', { chart }))).toMatchObject(want);
  });

  it('picks the chart colour, else the item colour, else the fallback order', () => {
    expect(colourName('red', 'blue', 0)).toBe('red');
    expect(colourName('auto', 'green', 0)).toBe('green');
    expect(colourName('auto', 'default', 1)).toBe('green');
    expect(colourName('auto', null, 9)).toBe('blue');
    expect(colourName('url(evil)', 'nonsense', 2)).toBe('orange');
  });

  it('writes tooltips with and without series', () => {
    expect(tooltipText('Done', null, 3)).toBe('Done: 3');
    expect(tooltipText('Done', 'High', 1.5)).toBe('Done · High: 1.5');
  });
});

describe('chart geometry', () => {
  it('scales counts to whole ticks, with 1 as the top of an empty chart', () => {
    expect(valueScale(7, true)).toEqual({ ticks: [0, 2, 4, 6, 8], top: 8 });
    expect(valueScale(0, true)).toEqual({ ticks: [0, 1], top: 1 });
  });

  it('stacks vertical bars per category in slots across the plot', () => {
    const d = data([['A', [2, 2]], ['B', [4, 0]]], ['x', 'y']);
    const { slot, segments, totals } = verticalBars(d, 44 + 200 + 12, 8);
    expect(slot).toBe(100);
    expect(segments.map((s) => [s.category, s.series, s.x, s.height])).toEqual([
      [0, 0, 44 + 22, 75],
      [0, 1, 44 + 22, 75],
      [1, 0, 144 + 22, 150],
    ]);
    expect(totals.map((t) => [t.total, t.y])).toEqual([
      [4, 12 + 150],
      [4, 12 + 150],
    ]);
  });

  it('draws lines through the slot centres', () => {
    const [line] = linePoints(data([['A', [0]], ['B', [10]]]), 44 + 100 + 12, 10);
    expect(line).toEqual([
      { x: 69, y: 312, value: 0 },
      { x: 119, y: 12, value: 10 },
    ]);
  });

  it('lays horizontal bars out in 28 px rows after the labels', () => {
    const segs = horizontalBars(data([['A', [5]], ['B', [10]]]), 120 + 100 + 12, 10);
    expect(segs.map((s) => [s.x, s.y, s.width, s.height])).toEqual([
      [120, 17, 50, 18],
      [120, 45, 100, 18],
    ]);
  });

  it('draws a full ring for a single used category, and proportional slices clockwise otherwise', () => {
    const [only] = donutSlices([0, 5, 0]);
    expect(only).toMatchObject({ category: 1, value: 5, full: true });
    expect(slicePath(only, 130, 130)).toContain('A 110 110 0 1 1');
    const slices = donutSlices([1, 3]);
    expect(slices.map((s) => [s.from, s.to / Math.PI])).toEqual([
      [0, 0.5],
      [Math.PI / 2, 2],
    ]);
    expect(donutSlices([0, 0])).toEqual([]);
  });

  it('labels the figure with each category’s total', () => {
    expect(figureLabel('donut', data([['Done', [3]], ['Open', [1]]], ['Count'], 4))).toBe('Donut chart of 4 pages: Done 3, Open 1');
    expect(figureLabel('horizontal_bar', data([['All', [2]]], ['Count'], 2))).toBe('Bar chart of 2 pages: All 2');
  });
});
