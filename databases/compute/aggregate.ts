import type { AggregationId, RollupFn } from '../model/types';
import { valueText } from '../values/compare';
import { DAY_MS, startOfDay } from '../values/dates';
import { formatNumber, tidyNumber } from '../values/numbers';
import { dateTyped, isDateTyped, isPageTyped, isPersonTyped, type DateTyped, type TypedValue } from '../values/typed';
import type { StaticType } from '../formula/staticTypes';

/** The result of an aggregation and how a footer or cell shows it. */
export interface Aggregate {
  readonly value: TypedValue;
  readonly display: string;
}

export const AGGREGATION_LABELS: Readonly<Record<AggregationId, string>> = Object.freeze({
  none: 'None',
  count_all: 'Count all',
  count_values: 'Count values',
  count_unique: 'Count unique values',
  count_empty: 'Count empty',
  count_not_empty: 'Count not empty',
  percent_empty: 'Percent empty',
  percent_not_empty: 'Percent not empty',
  sum: 'Sum',
  average: 'Average',
  median: 'Median',
  min: 'Min',
  max: 'Max',
  range: 'Range',
  earliest: 'Earliest date',
  latest: 'Latest date',
  date_range: 'Date range',
  checked: 'Checked',
  unchecked: 'Unchecked',
  percent_checked: 'Percent checked',
  percent_unchecked: 'Percent unchecked',
});

export const ROLLUP_LABELS: Readonly<Record<RollupFn, string>> = Object.freeze({
  show_original: 'Show original',
  show_unique: 'Show unique values',
  ...(Object.fromEntries(Object.entries(AGGREGATION_LABELS).filter(([id]) => id !== 'none')) as Record<Exclude<AggregationId, 'none'>, string>),
});

/** The rollup calculations in menu order. */
export const ROLLUP_CALCULATIONS: readonly RollupFn[] = Object.freeze([
  'show_original', 'show_unique', 'count_all', 'count_values', 'count_unique', 'count_empty', 'count_not_empty',
  'percent_empty', 'percent_not_empty', 'sum', 'average', 'median', 'min', 'max', 'range', 'earliest', 'latest',
  'date_range', 'checked', 'unchecked', 'percent_checked', 'percent_unchecked',
]);

const COUNTING: readonly AggregationId[] = [
  'count_all', 'count_values', 'count_unique', 'count_empty', 'count_not_empty', 'percent_empty', 'percent_not_empty',
];

/** The footer calculations offered for a property of this static type ("none" aside). */
export function calculationsFor(type: StaticType): readonly AggregationId[] {
  if (type === 'empty') return ['count_all'];
  if (type === 'boolean') return ['count_all', 'checked', 'unchecked', 'percent_checked', 'percent_unchecked'];
  if (type === 'number') return [...COUNTING, 'sum', 'average', 'median', 'min', 'max', 'range'];
  if (type === 'date') return [...COUNTING, 'earliest', 'latest', 'date_range'];
  return COUNTING;
}

/** Empty for aggregations: unlike formulas, 0 counts as a value. */
export function isEmptyForAggregation(v: TypedValue): boolean {
  return v === null || v === undefined || v === '' || v === false || (Array.isArray(v) && v.length === 0);
}

// Loops rather than flatMap: footers aggregate every row shown, on each redraw of a new version.
function opened(values: readonly TypedValue[]): TypedValue[] {
  const out: TypedValue[] = [];
  for (const v of values) {
    if (Array.isArray(v)) for (const el of v as readonly TypedValue[]) out.push(el);
    else out.push(v);
  }
  return out;
}

function numbersIn(values: readonly TypedValue[]): number[] {
  const out: number[] = [];
  const take = (v: TypedValue) => {
    if (typeof v === 'number' && !Number.isNaN(v)) out.push(v);
  };
  for (const v of values) {
    if (Array.isArray(v)) for (const el of v as readonly TypedValue[]) take(el);
    else take(v);
  }
  return out;
}

function uniqueKey(v: TypedValue): string {
  if (isPageTyped(v) || isPersonTyped(v)) return `${v.kind}:${v.id}`;
  return `t:${valueText(v)}`;
}

function total(ns: readonly number[]): number {
  let sum = 0;
  for (const n of ns) sum += n;
  return sum;
}

function bounds(ns: readonly number[]): [number | null, number | null] {
  if (ns.length === 0) return [null, null];
  let low = ns[0];
  let high = ns[0];
  for (const n of ns) {
    if (n < low) low = n;
    if (n > high) high = n;
  }
  return [low, high];
}

const number = (n: number | null): Aggregate => {
  if (n === null) return { value: null, display: '' };
  return { value: n, display: displayWanted ? formatNumber(tidyNumber(n), { format: 'number_commas' }) : '' };
};

function share(part: number, all: number): Aggregate {
  const fraction = all === 0 ? 0 : part / all;
  const shown = Math.round(fraction * 1000) / 10;
  return { value: fraction, display: `${shown}%` };
}

function day(d: number | null): Aggregate {
  if (d === null) return { value: null, display: '' };
  const v = dateTyped(startOfDay(d));
  return { value: v, display: valueText(v) };
}

// Rollups need only the value; building the display text for every cell is wasted work.
let displayWanted = true;

/** One aggregation's value alone (rollups, charts). */
export function aggregateValue(id: AggregationId | RollupFn | string, values: readonly TypedValue[]): TypedValue {
  displayWanted = false;
  try {
    return aggregate(id, values).value;
  } finally {
    displayWanted = true;
  }
}

/** Computes one aggregation over the values of a column or a relation. */
export function aggregate(id: AggregationId | RollupFn | string, values: readonly TypedValue[]): Aggregate {
  const all = values.length;
  const emptyCount = () => values.filter(isEmptyForAggregation).length;
  const numbers = () => numbersIn(values);
  const dates = () => opened(values).filter((v): v is DateTyped => isDateTyped(v));
  const checkedCount = () => values.filter((v) => v === true).length;
  switch (id) {
    case 'count_all':
      return number(all);
    case 'count_values':
      return number(opened(values).filter((v) => !isEmptyForAggregation(v)).length);
    case 'count_unique':
      return number(new Set(opened(values).filter((v) => !isEmptyForAggregation(v)).map(uniqueKey)).size);
    case 'count_empty':
      return number(emptyCount());
    case 'count_not_empty':
      return number(all - emptyCount());
    case 'percent_empty':
      return share(emptyCount(), all);
    case 'percent_not_empty':
      return share(all - emptyCount(), all);
    case 'sum':
      return number(total(numbers()));
    case 'average': {
      const ns = numbers();
      return number(ns.length === 0 ? null : total(ns) / ns.length);
    }
    case 'median': {
      const ns = Float64Array.from(numbers()).sort();
      if (ns.length === 0) return number(null);
      const mid = ns.length >> 1;
      return number(ns.length % 2 ? ns[mid] : (ns[mid - 1] + ns[mid]) / 2);
    }
    case 'min': {
      const [low] = bounds(numbers());
      return number(low);
    }
    case 'max': {
      const [, high] = bounds(numbers());
      return number(high);
    }
    case 'range': {
      const [low, high] = bounds(numbers());
      return number(low === null || high === null ? null : high - low);
    }
    case 'earliest': {
      const ds = dates();
      return day(ds.length === 0 ? null : ds.reduce((m, d) => Math.min(m, d.start), Infinity));
    }
    case 'latest': {
      const ds = dates();
      return day(ds.length === 0 ? null : ds.reduce((m, d) => Math.max(m, d.end ?? d.start), -Infinity));
    }
    case 'date_range': {
      const ds = dates();
      if (ds.length === 0) return { value: null, display: '' };
      const first = ds.reduce((m, d) => Math.min(m, d.start), Infinity);
      const last = ds.reduce((m, d) => Math.max(m, d.end ?? d.start), -Infinity);
      const days = Math.round((last - first) / DAY_MS);
      return { value: days, display: `${days} ${days === 1 ? 'day' : 'days'}` };
    }
    case 'checked':
      return number(checkedCount());
    case 'unchecked':
      return number(all - checkedCount());
    case 'percent_checked':
      return share(checkedCount(), all);
    case 'percent_unchecked':
      return share(all - checkedCount(), all);
    default:
      return { value: null, display: '' };
  }
}
