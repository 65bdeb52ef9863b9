import type { Database, Property, Row, SortRule } from '../model/types';
import { compareText, compareValues, valueText } from '../values/compare';
import { idList } from '../values/stored';
import { isPageTyped, isPersonTyped, type TypedValue } from '../values/typed';
import type { ValueComputer } from './computerLike';

type SortKey = TypedValue;

/** Positions of a property's options, for ordering by the option list. */
function optionPositions(property: Property): Map<string, number> {
  return new Map((property.options ?? []).map((o, i) => [o.id, i]));
}

/** The key a row sorts by for one property; computed once per row. */
function keyMaker(property: Property, computer: ValueComputer): (row: Row) => SortKey {
  if (property.type === 'select' || property.type === 'status') {
    const positions = optionPositions(property);
    return (row) => {
      const id = row.values[property.id];
      return typeof id === 'string' ? (positions.get(id) ?? null) : null;
    };
  }
  if (property.type === 'multi_select') {
    const positions = optionPositions(property);
    return (row) => {
      let best: number | null = null;
      for (const id of idList(row.values[property.id])) {
        const at = positions.get(id);
        if (at !== undefined && (best === null || at < best)) best = at;
      }
      return best;
    };
  }
  return (row) => {
    const v = computer.value(row, property);
    if (Array.isArray(v)) return v.length === 0 ? null : valueText(v);
    if (isPageTyped(v) || isPersonTyped(v)) return valueText(v);
    return v;
  };
}

const isEmptyKey = (k: SortKey): boolean => k === null || k === '';

/** Order of two sort keys: empty keys last (whatever the direction), else by value, else by text. */
export function compareKeys(a: SortKey, b: SortKey, descending: boolean): number {
  const ea = isEmptyKey(a);
  const eb = isEmptyKey(b);
  if (ea || eb) return ea && eb ? 0 : ea ? 1 : -1;
  const order = compareValues(a, b) ?? compareText(valueText(a), valueText(b));
  return descending ? -order : order;
}

type Compare = (a: SortKey, b: SortKey) => number;

const byNumber: Compare = (a, b) => (a as number) - (b as number);
const byBoolean: Compare = (a, b) => Number(a) - Number(b);
const byText: Compare = (a, b) => compareText(a as string, b as string);
const byAnything: Compare = (a, b) => compareValues(a, b) ?? compareText(valueText(a), valueText(b));

/** The cheapest comparison that gives the same order for this column of keys. */
function comparisonFor(keys: readonly SortKey[]): Compare {
  let kind: string | null = null;
  for (const k of keys) {
    if (isEmptyKey(k)) continue;
    const t = typeof k === 'number' ? (Number.isNaN(k) ? 'other' : 'number') : typeof k === 'string' || typeof k === 'boolean' ? typeof k : 'other';
    if (kind === null) kind = t;
    else if (kind !== t) return byAnything;
  }
  if (kind === 'number') return byNumber;
  if (kind === 'boolean') return byBoolean;
  if (kind === 'string') return byText;
  return byAnything;
}

/**
 * Text keys as their ranks in text order (equal texts share one): the collator
 * then runs only over distinct texts, and the sort compares numbers.
 */
function textRanks(keys: readonly SortKey[]): SortKey[] {
  const distinct = [...new Set(keys.filter((k): k is string => typeof k === 'string' && k !== ''))].sort(compareText);
  const rank = new Map<string, number>();
  let r = 0;
  for (let j = 0; j < distinct.length; j++) {
    if (j > 0 && compareText(distinct[j - 1], distinct[j]) !== 0) r++;
    rank.set(distinct[j], r);
  }
  return keys.map((k) => (typeof k === 'string' && k !== '' ? (rank.get(k) as number) : k));
}

/** Rows in the order of the sort rules; ties keep the incoming order. */
export function sortRows(database: Database, rows: readonly Row[], sorts: readonly SortRule[], computer: ValueComputer): Row[] {
  const entries = sorts
    .map((s) => ({ property: database.properties.find((p) => p.id === s.propertyId), descending: s.direction === 'desc' }))
    .filter((e): e is { property: Property; descending: boolean } => e.property !== undefined);
  if (entries.length === 0) return [...rows];
  // Every key is computed once per row, before sorting.
  const columns = entries.map((e) => {
    const make = keyMaker(e.property, computer);
    return rows.map(make);
  });
  const compares = columns.map(comparisonFor);
  for (let i = 0; i < columns.length; i++) {
    if (compares[i] === byText) {
      columns[i] = textRanks(columns[i]);
      compares[i] = byNumber;
    }
  }
  const order = rows.map((_, i) => i);
  order.sort((x, y) => {
    for (let i = 0; i < entries.length; i++) {
      const a = columns[i][x];
      const b = columns[i][y];
      const ea = isEmptyKey(a);
      const eb = isEmptyKey(b);
      let c: number;
      if (ea || eb) c = ea && eb ? 0 : ea ? 1 : -1;
      else c = entries[i].descending ? -compares[i](a, b) : compares[i](a, b);
      if (c !== 0) return c;
    }
    return x - y;
  });
  return order.map((i) => rows[i]);
}
