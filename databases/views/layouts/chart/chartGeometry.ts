// Chart geometry: scales, bar and line positions, donut slices, label cutting, colours and texts.
import type { ChartSpec, View } from '../../../model/types';
import { COLOUR_NAMES } from '../../../../core/shared/colours';
import type { ChartData } from '../../../query/chart';
import { niceTicks } from '../../../query/ticks';

export const PLOT_HEIGHT = 300;
export const MARGIN = Object.freeze({ left: 44, right: 12, top: 12, bottom: 48 });
export const HBAR_ROW = 28;
export const HBAR_HEIGHT = 18;
export const HBAR_LABELS = 120;
export const DONUT = Object.freeze({ maxWidth: 520, height: 260, outer: 110, inner: 70 });
export const MIN_WIDTH = 280;
export const DEFAULT_WIDTH = 640;
export const FALLBACK_COLOURS = Object.freeze(['blue', 'green', 'orange', 'purple', 'pink', 'red', 'yellow', 'brown', 'gray']);
export const NO_ROWS = 'No pages to chart yet.';

const DEFAULT_CHART: ChartSpec = Object.freeze<ChartSpec>({
  kind: 'bar',
  xProperty: null,
  y: { fn: 'count' },
  sort: 'manual',
  showLegend: true,
  showLabels: false,
  color: 'auto',
});

/** The view's chart settings, or a bar chart counting all pages; what is missing takes its default. */
export function chartSpecOf(view: Pick<View, 'chart'>): ChartSpec {
  const c = view.chart;
  if (!c || typeof c !== 'object') return DEFAULT_CHART;
  const kind = (['bar', 'horizontal_bar', 'line', 'donut'] as const).includes(c.kind) ? c.kind : 'bar';
  const y = c.y && typeof c.y === 'object' && typeof c.y.fn === 'string' ? c.y : DEFAULT_CHART.y;
  // One reading of the switches for drawing and for the settings: labels only when turned on, the legend unless turned off.
  return { ...DEFAULT_CHART, ...c, kind, y, showLabels: c.showLabels === true, showLegend: c.showLegend !== false };
}

/** The width to draw at: measured, at least 280 px, 640 before measuring. */
export function chartWidth(measured: number | null | undefined): number {
  return typeof measured === 'number' && Number.isFinite(measured) && measured > 0 ? Math.max(MIN_WIDTH, measured) : DEFAULT_WIDTH;
}

const cut = (label: string, keep: number, longerThan: number) => (Array.from(label).length > longerThan ? `${Array.from(label).slice(0, keep).join('')}…` : label);

/** A category label under a slot: cut to max(3, ⌊slot / 7⌋ − 1) characters and "…" when longer than max(4, ⌊slot / 7⌋). */
export function slotLabel(label: string, slot: number): string {
  const fit = Math.floor(slot / 7);
  return cut(label, Math.max(3, fit - 1), Math.max(4, fit));
}

/** A horizontal bar's label: 15 characters and "…" when longer than 16. */
export function rowLabel(label: string): string {
  return cut(label, 15, 16);
}

/** Bars are as wide as the smaller of 56 px and 60 % of the slot. */
export function barWidth(slot: number): number {
  return Math.min(56, slot * 0.6);
}

const KNOWN = new Set<string>(COLOUR_NAMES);

/** The colour name of a bar, line or slice: the chart's own, the item's unless "default", else the fallback order. */
export function colourName(chartColour: unknown, itemColour: string | null | undefined, index: number): string {
  if (typeof chartColour === 'string' && chartColour !== 'auto' && KNOWN.has(chartColour) && chartColour !== 'default') return chartColour;
  if (itemColour && itemColour !== 'default' && KNOWN.has(itemColour)) return itemColour;
  return FALLBACK_COLOURS[((index % FALLBACK_COLOURS.length) + FALLBACK_COLOURS.length) % FALLBACK_COLOURS.length];
}

/** The value scale: ticks, whole numbers when counting; the top tick is the scale's top (1 when none). */
export function valueScale(max: number, counting: boolean): { ticks: number[]; top: number } {
  const ticks = niceTicks(max, 5, counting);
  const top = ticks[ticks.length - 1] || 1;
  return { ticks, top };
}

export interface Segment {
  readonly category: number;
  readonly series: number;
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
  readonly value: number;
}

/** Stacked vertical bars: one slot per category across the plot, each series stacked from the bottom. */
export function verticalBars(data: ChartData, width: number, top: number): { slot: number; segments: Segment[]; totals: { x: number; y: number; total: number }[] } {
  const plot = Math.max(0, width - MARGIN.left - MARGIN.right);
  const slot = data.categories.length > 0 ? plot / data.categories.length : plot;
  const w = barWidth(slot);
  const segments: Segment[] = [];
  const totals: { x: number; y: number; total: number }[] = [];
  data.categories.forEach((_, ci) => {
    const x = MARGIN.left + slot * ci + (slot - w) / 2;
    let base = MARGIN.top + PLOT_HEIGHT;
    let total = 0;
    data.series.forEach((s, si) => {
      const value = Math.max(0, s.values[ci] ?? 0);
      const height = (value / top) * PLOT_HEIGHT;
      base -= height;
      total += value;
      if (value > 0) segments.push({ category: ci, series: si, x, y: base, width: w, height, value });
    });
    totals.push({ x: x + w / 2, y: base, total });
  });
  return { slot, segments, totals };
}

/** One polyline per series through the slot centres. */
export function linePoints(data: ChartData, width: number, top: number): { x: number; y: number; value: number }[][] {
  const plot = Math.max(0, width - MARGIN.left - MARGIN.right);
  const slot = data.categories.length > 0 ? plot / data.categories.length : plot;
  return data.series.map((s) =>
    data.categories.map((_, ci) => {
      const value = s.values[ci] ?? 0;
      return { x: MARGIN.left + slot * (ci + 0.5), y: MARGIN.top + PLOT_HEIGHT - (Math.max(0, value) / top) * PLOT_HEIGHT, value };
    }),
  );
}

/** Stacked horizontal bars: one 28 px row per category after the label column. */
export function horizontalBars(data: ChartData, width: number, top: number): Segment[] {
  const plot = Math.max(0, width - HBAR_LABELS - MARGIN.right);
  const segments: Segment[] = [];
  data.categories.forEach((_, ci) => {
    let x = HBAR_LABELS;
    data.series.forEach((s, si) => {
      const value = Math.max(0, s.values[ci] ?? 0);
      const w = (value / top) * plot;
      if (value > 0) segments.push({ category: ci, series: si, x, y: MARGIN.top + ci * HBAR_ROW + (HBAR_ROW - HBAR_HEIGHT) / 2, width: w, height: HBAR_HEIGHT, value });
      x += w;
    });
  });
  return segments;
}

export interface Slice {
  readonly category: number;
  readonly value: number;
  /** Radians clockwise from twelve o'clock. */
  readonly from: number;
  readonly to: number;
  readonly full: boolean;
}

/** Donut slices in category order, clockwise from twelve o'clock, proportional to the totals. */
export function donutSlices(totals: readonly number[]): Slice[] {
  const sum = totals.reduce((a, b) => a + Math.max(0, b), 0);
  if (sum <= 0) return [];
  const slices: Slice[] = [];
  let angle = 0;
  totals.forEach((t, i) => {
    const value = Math.max(0, t);
    if (value === 0) return;
    const sweep = (value / sum) * 2 * Math.PI;
    slices.push({ category: i, value, from: angle, to: angle + sweep, full: value === sum });
    angle += sweep;
  });
  return slices;
}

const point = (cx: number, cy: number, r: number, a: number) => `${cx + r * Math.sin(a)} ${cy - r * Math.cos(a)}`;

/** The SVG path of a ring slice; a full ring is drawn as two halves. */
export function slicePath(slice: Pick<Slice, 'from' | 'to' | 'full'>, cx: number, cy: number, outer = DONUT.outer, inner = DONUT.inner): string {
  if (slice.full) {
    return [
      `M ${point(cx, cy, outer, 0)}`,
      `A ${outer} ${outer} 0 1 1 ${point(cx, cy, outer, Math.PI)}`,
      `A ${outer} ${outer} 0 1 1 ${point(cx, cy, outer, 0)}`,
      `M ${point(cx, cy, inner, 0)}`,
      `A ${inner} ${inner} 0 1 0 ${point(cx, cy, inner, Math.PI)}`,
      `A ${inner} ${inner} 0 1 0 ${point(cx, cy, inner, 0)}`,
      'Z',
    ].join(' ');
  }
  const large = slice.to - slice.from > Math.PI ? 1 : 0;
  return [
    `M ${point(cx, cy, outer, slice.from)}`,
    `A ${outer} ${outer} 0 ${large} 1 ${point(cx, cy, outer, slice.to)}`,
    `L ${point(cx, cy, inner, slice.to)}`,
    `A ${inner} ${inner} 0 ${large} 0 ${point(cx, cy, inner, slice.from)}`,
    'Z',
  ].join(' ');
}

/** Where a slice's data label sits: the middle of its ring. */
export function sliceLabelAt(slice: Pick<Slice, 'from' | 'to'>, cx: number, cy: number): { x: number; y: number } {
  const a = (slice.from + slice.to) / 2;
  const r = (DONUT.outer + DONUT.inner) / 2;
  return { x: cx + r * Math.sin(a), y: cy - r * Math.cos(a) };
}

/** A number as the chart writes it. */
export function chartNumber(n: number): string {
  return Number.isInteger(n) ? String(n) : String(Math.round(n * 100) / 100);
}

export function tooltipText(category: string, series: string | null, value: number): string {
  return series === null ? `${category}: ${chartNumber(value)}` : `${category} · ${series}: ${chartNumber(value)}`;
}

/** The totals of each category over all series. */
export function categoryTotals(data: ChartData): number[] {
  return data.categories.map((_, ci) => data.series.reduce((sum, s) => sum + (s.values[ci] ?? 0), 0));
}

/** The figure's accessible label. */
export function figureLabel(kind: ChartSpec['kind'], data: ChartData): string {
  const name = kind === 'line' ? 'Line' : kind === 'donut' ? 'Donut' : 'Bar';
  const totals = categoryTotals(data);
  return `${name} chart of ${data.total} pages: ${data.categories.map((c, i) => `${c.label} ${chartNumber(totals[i])}`).join(', ')}`;
}
