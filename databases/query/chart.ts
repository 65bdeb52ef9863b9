import type { ChartSpec, Database, GroupSpec, OptionColour, Row } from '../model/types';
import { compareText } from '../values/compare';
import { aggregateValue } from '../compute/aggregate';
import type { ValueComputer } from './computerLike';
import { groupRows, NONE_KEY } from './group';

export interface ChartCategory {
  readonly key: string;
  readonly label: string;
  readonly color: OptionColour | null;
}

export interface ChartSeries extends ChartCategory {
  /** One per category, in category order. */
  readonly values: readonly number[];
}

export interface ChartData {
  readonly categories: readonly ChartCategory[];
  readonly series: readonly ChartSeries[];
  readonly max: number;
  /** The number of rows charted. */
  readonly total: number;
}

const monthly = (propertyId: string): GroupSpec => ({ propertyId, hidden: [], order: [], granularity: 'month' });

/** Categories, series and scale of a chart view over the rows it shows. */
export function chartData(database: Database, chart: ChartSpec, rows: readonly Row[], computer: ValueComputer): ChartData {
  const x = chart.xProperty ? database.properties.find((p) => p.id === chart.xProperty) : undefined;
  let categories = x
    ? groupRows(database, rows, monthly(x.id), computer).filter((g) => g.rows.length > 0 || g.key !== NONE_KEY)
    : [{ key: 'all', label: 'All', color: null, rows, hidden: false }];

  const y = chart.y;
  const yProperty = y.fn === 'count' ? undefined : database.properties.find((p) => p.id === y.propertyId);
  const measure = (set: readonly Row[]): number => {
    if (y.fn === 'count') return set.length;
    if (!yProperty) return 0;
    const v = aggregateValue(y.fn, set.map((r) => computer.value(r, yProperty)));
    return typeof v === 'number' && Number.isFinite(v) ? v : 0;
  };

  const g = chart.groupProperty ? database.properties.find((p) => p.id === chart.groupProperty) : undefined;
  const seriesGroups = g && g.id !== x?.id ? groupRows(database, rows, monthly(g.id), computer).filter((s) => s.rows.length > 0) : null;

  const measured = categories.map((c) => {
    if (!seriesGroups) return [measure(c.rows)];
    const inCategory = new Set(c.rows.map((r) => r.id));
    return seriesGroups.map((s) => measure(s.rows.filter((r) => inCategory.has(r.id))));
  });
  const totals = measured.map((values) => values.reduce((a, b) => a + b, 0));

  let order = categories.map((_, i) => i);
  switch (chart.sort) {
    case 'x_asc':
      order.sort((a, b) => compareText(categories[a].label, categories[b].label));
      break;
    case 'x_desc':
      order.sort((a, b) => compareText(categories[b].label, categories[a].label));
      break;
    case 'y_asc':
      order.sort((a, b) => totals[a] - totals[b]);
      break;
    case 'y_desc':
      order.sort((a, b) => totals[b] - totals[a]);
      break;
    default:
      order = categories.map((_, i) => i);
  }
  categories = order.map((i) => categories[i]);
  const orderedTotals = order.map((i) => totals[i]);

  const seriesInfo: ChartCategory[] = seriesGroups
    ? seriesGroups.map((s) => ({ key: s.key, label: s.label, color: s.color }))
    : [{ key: 'value', label: y.fn === 'count' ? 'Count' : (yProperty?.name ?? 'Value'), color: null }];
  const series: ChartSeries[] = seriesInfo.map((info, si) => {
    let values = order.map((i) => measured[i][si]);
    if (chart.cumulative) {
      let running = 0;
      values = values.map((v) => (running += v));
    }
    return { ...info, values };
  });

  const largest = (values: readonly number[]) => values.reduce((m, v) => Math.max(m, v), 0);
  const max =
    chart.cumulative || chart.kind === 'line' ? largest(series.flatMap((s) => s.values)) : largest(orderedTotals);
  return {
    categories: categories.map((c) => ({ key: c.key, label: c.label, color: c.color })),
    series,
    max,
    total: rows.length,
  };
}
