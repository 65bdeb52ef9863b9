// Text, blankness, equality and order of typed values.
import { formatPattern } from './dates';
import { tidyNumber } from './numbers';
import { isDateTyped, isPageTyped, isPersonTyped, type DateTyped, type TypedValue } from './typed';

function dateValueText(d: DateTyped): string {
  const one = (ms: number): string => formatPattern(ms, d.time ? 'MMMM D, YYYY h:mm A' : 'MMMM D, YYYY');
  return d.end === null ? one(d.start) : `${one(d.start)} → ${one(d.end)}`;
}

/** A typed value as plain text: "" for nothing, lists joined by ", ". */
export function valueText(value: TypedValue | undefined): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'number') return String(tidyNumber(value));
  if (typeof value === 'string') return value;
  if (typeof value === 'boolean') return value ? 'true' : 'false';
  if (Array.isArray(value)) return value.map((v) => valueText(v as TypedValue)).join(', ');
  if (isDateTyped(value)) return dateValueText(value);
  if (isPageTyped(value)) return value.title;
  if (isPersonTyped(value)) return value.name;
  return '';
}

/** Blank for formulas and filters: null, "", 0, false and []. */
export function isBlank(value: TypedValue | undefined): boolean {
  return (
    value === null ||
    value === undefined ||
    value === '' ||
    value === 0 ||
    value === false ||
    (Array.isArray(value) && value.length === 0)
  );
}

const isEmptyish = (v: TypedValue): boolean => v === null || v === '' || (Array.isArray(v) && v.length === 0);

/** Equality of typed values; the number 1 and the text "1" differ. */
export function valuesEqual(a: TypedValue | undefined, b: TypedValue | undefined): boolean {
  const x = a ?? null;
  const y = b ?? null;
  if (x === y) return true;
  if (typeof x === 'number' && typeof y === 'number') return Number.isNaN(x) && Number.isNaN(y);
  if (x === null) return isEmptyish(y);
  if (y === null) return isEmptyish(x);
  if (Array.isArray(x) && Array.isArray(y)) {
    return x.length === y.length && x.every((v, i) => valuesEqual(v as TypedValue, y[i] as TypedValue));
  }
  if (isDateTyped(x) && isDateTyped(y)) return x.start === y.start && x.end === y.end;
  if (isPageTyped(x) && isPageTyped(y)) return x.id === y.id;
  if (isPersonTyped(x) && isPersonTyped(y)) return x.id === y.id;
  return false;
}

let collator: Intl.Collator | null = null;

/** Locale-aware text order in the user's default locale, digit runs by value ("item 9" before "item 10"). */
export function compareText(a: string, b: string): number {
  collator ??= new Intl.Collator(undefined, { numeric: true });
  return collator.compare(a, b);
}

/** The order of two typed values, or null when they are not comparable. */
export function compareValues(a: TypedValue | undefined, b: TypedValue | undefined): number | null {
  if (typeof a === 'number' && typeof b === 'number') {
    const d = a - b;
    return Number.isNaN(d) ? (a === b ? 0 : null) : d;
  }
  if (typeof a === 'string' && typeof b === 'string') return compareText(a, b);
  if (typeof a === 'boolean' && typeof b === 'boolean') return Number(a) - Number(b);
  if (isDateTyped(a) && isDateTyped(b)) return a.start - b.start;
  if ((isPageTyped(a) && isPageTyped(b)) || (isPersonTyped(a) && isPersonTyped(b))) {
    return compareText(valueText(a), valueText(b));
  }
  return null;
}
