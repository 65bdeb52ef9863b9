import type { AggregationId, RollupFn } from '../model/types';
import { valueText } from '../values/compare';
import { DAY_MS, startOfDay } from '../values/dates';
import { formatNumber, tidyNumber } from '../values/numbers';
import { dateTyped, isDateTyped, isPageTyped, isPersonTyped, type TypedValue } from '../values/typed';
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
  for (const v of values) {
    if (Array.isArray(v)) {
      for (const el of v as readonly TypedValue[]) if (typeof el === 'number' && !Number.isNaN(el)) out.push(el);
    } else if (typeof v === 'number' && !Number.isNaN(v)) out.push(v);
  }
  return out;
}

/** total(numbersIn(values)) without the list: rollups sum once per row. */
function sumOf(values: readonly TypedValue[]): number {
  let sum = 0;
  for (const v of values) {
    if (Array.isArray(v)) {
      for (const el of v as readonly TypedValue[]) if (typeof el === 'number' && !Number.isNaN(el)) sum += el;
    } else if (typeof v === 'number' && !Number.isNaN(v)) sum += v;
  }
  return sum;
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

const PERCENTS = new Set(['percent_empty', 'percent_not_empty', 'percent_checked', 'percent_unchecked']);

/** How an aggregation's value is shown: numbers with commas, shares as percentages, days as "{n} days". */
export function aggregateDisplay(id: AggregationId | RollupFn | string, value: TypedValue): string {
  if (value === null) return '';
  if (PERCENTS.has(id) && typeof value === 'number') return `${Math.round(value * 1000) / 10}%`;
  if (id === 'date_range' && typeof value === 'number') return `${value} ${value === 1 ? 'day' : 'days'}`;
  if (typeof value === 'number') return formatNumber(tidyNumber(value), { format: 'number_commas' });
  return valueText(value);
}

/** Computes one aggregation over the values of a column or a relation, with its display. */
export function aggregate(id: AggregationId | RollupFn | string, values: readonly TypedValue[]): Aggregate {
  const value = aggregateValue(id, values);
  return { value, display: aggregateDisplay(id, value) };
}

const share = (part: number, all: number): number => (all === 0 ? 0 : part / all);
const wholeDay = (d: number | null): TypedValue => (d === null ? null : dateTyped(startOfDay(d)));

function countWhere(values: readonly TypedValue[], test: (v: TypedValue) => boolean): number {
  let n = 0;
  for (const v of values) if (test(v)) n++;
  return n;
}

const isTrue = (v: TypedValue) => v === true;

/** One aggregation's value alone (rollups and charts need no display). */
export function aggregateValue(id: AggregationId | RollupFn | string, values: readonly TypedValue[]): TypedValue {
  const all = values.length;
  switch (id) {
    case 'count_all':
      return all;
    case 'count_values':
      return countWhere(opened(values), (v) => !isEmptyForAggregation(v));
    case 'count_unique': {
      // Pages and people count by id, everything else by its text.
      const texts = new Set<string>();
      const ids = new Set<string>();
      for (const v of opened(values)) {
        if (isEmptyForAggregation(v)) continue;
        if (typeof v === 'string') texts.add(v);
        else if (isPageTyped(v) || isPersonTyped(v)) ids.add(`${v.kind}:${v.id}`);
        else texts.add(valueText(v));
      }
      return texts.size + ids.size;
    }
    case 'count_empty':
      return countWhere(values, isEmptyForAggregation);
    case 'count_not_empty':
      return all - countWhere(values, isEmptyForAggregation);
    case 'percent_empty':
      return share(countWhere(values, isEmptyForAggregation), all);
    case 'percent_not_empty':
      return share(all - countWhere(values, isEmptyForAggregation), all);
    case 'sum':
      return sumOf(values);
    case 'average': {
      const ns = numbersIn(values);
      return ns.length === 0 ? null : total(ns) / ns.length;
    }
    case 'median': {
      const ns = Float64Array.from(numbersIn(values)).sort();
      if (ns.length === 0) return null;
      const mid = ns.length >> 1;
      return ns.length % 2 ? ns[mid] : (ns[mid - 1] + ns[mid]) / 2;
    }
    case 'min':
      return bounds(numbersIn(values))[0];
    case 'max':
      return bounds(numbersIn(values))[1];
    case 'range': {
      const [low, high] = bounds(numbersIn(values));
      return low === null || high === null ? null : high - low;
    }
    case 'earliest':
    case 'latest':
    case 'date_range': {
      let first = Infinity;
      let last = -Infinity;
      let any = false;
      for (const v of opened(values)) {
        if (!isDateTyped(v)) continue;
        any = true;
        first = Math.min(first, v.start);
        last = Math.max(last, v.end ?? v.start);
      }
      if (!any) return null;
      if (id === 'earliest') return wholeDay(first);
      if (id === 'latest') return wholeDay(last);
      return Math.round((last - first) / DAY_MS);
    }
    case 'checked':
      return countWhere(values, isTrue);
    case 'unchecked':
      return all - countWhere(values, isTrue);
    case 'percent_checked':
      return share(countWhere(values, isTrue), all);
    case 'percent_unchecked':
      return share(all - countWhere(values, isTrue), all);
    default:
      return null;
  }
}

/**
 * A rollup's value from the related rows' values: "show_original" lists them
 * with lists opened one level and nulls dropped, "show_unique" keeps the first
 * of each text, anything else aggregates.
 */
export function rollupValue(fn: RollupFn, values: readonly TypedValue[]): TypedValue {
  if (fn !== 'show_original' && fn !== 'show_unique') return aggregateValue(fn, values);
  const flat: TypedValue[] = [];
  for (const v of values) {
    if (Array.isArray(v)) for (const el of v as readonly TypedValue[]) flat.push(el);
    else if (v !== null) flat.push(v);
  }
  if (fn === 'show_original') return flat;
  const seen = new Set<string>();
  return flat.filter((v) => {
    const text = valueText(v);
    if (seen.has(text)) return false;
    seen.add(text);
    return true;
  });
}
