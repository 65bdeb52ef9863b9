// The span of time a row's date covers, read for every row of a calendar or a
// timeline. A stored date is read from its text through a cache shared by all
// rows and versions (a database holds far fewer distinct dates than rows), so a
// long pass parses each distinct date once instead of once per row and version.
import type { Property, Row } from '../../../model/types';
import { dateSpan } from '../../../values/dates';
import { isDateTyped, type TypedValue } from '../../../values/typed';
import { storedDateTyped } from '../../../values/typedValue';

export type Span = readonly [number, number];

/** A typed date as the span it covers: the moment itself, or whole days to the end of the end day. */
export function spanOf(value: TypedValue): Span | null {
  return isDateTyped(value) ? dateSpan(value) : null;
}

/** Spans by the stored start and end text; dropped whole past this many entries. */
const CACHE_LIMIT = 20_000;
const byText = new Map<string, Span | null>();

/** The span of a stored date value, as `spanOf` of its typed value gives it. */
export function storedSpan(raw: unknown): Span | null {
  if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) return null;
  const { start, end } = raw as { start?: unknown; end?: unknown };
  if (typeof start !== 'string') return null;
  // An end that is not text reads as no end.
  const key = typeof end === 'string' ? `${start}\u0000${end}` : start;
  let span = byText.get(key);
  if (span === undefined) {
    span = spanOf(storedDateTyped(typeof end === 'string' ? { start, end } : { start }));
    if (byText.size >= CACHE_LIMIT) byText.clear();
    byText.set(key, span);
  }
  return span;
}

/** Reads rows' spans for one property: stored dates from their text, computed dates through the computer. */
export function spanReader(property: Property, computer: { value(row: Row, property: Property): TypedValue }): (row: Row) => Span | null {
  if (property.type === 'date') return (row) => storedSpan(row.values[property.id]);
  return (row) => spanOf(computer.value(row, property));
}
