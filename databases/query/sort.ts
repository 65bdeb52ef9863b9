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

/** Rows in the order of the sort rules; ties keep the incoming order. */
export function sortRows(database: Database, rows: readonly Row[], sorts: readonly SortRule[], computer: ValueComputer): Row[] {
  const entries = sorts
    .map((s) => ({ property: database.properties.find((p) => p.id === s.propertyId), descending: s.direction === 'desc' }))
    .filter((e): e is { property: Property; descending: boolean } => e.property !== undefined);
  if (entries.length === 0) return [...rows];
  const makers = entries.map((e) => keyMaker(e.property, computer));
  const decorated = rows.map((row, index) => ({ row, index, keys: makers.map((make) => make(row)) }));
  decorated.sort((x, y) => {
    for (let i = 0; i < entries.length; i++) {
      const c = compareKeys(x.keys[i], y.keys[i], entries[i].descending);
      if (c !== 0) return c;
    }
    return x.index - y.index;
  });
  return decorated.map((d) => d.row);
}
