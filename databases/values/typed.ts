// Typed values: what formulas, filters, sorts, groups and aggregations compute with.

/** A date as computed with: milliseconds, local time; `time` says whether the moment matters. */
export interface DateTyped {
  readonly kind: 'date';
  readonly start: number;
  readonly end: number | null;
  readonly time: boolean;
}

export interface PageTyped {
  readonly kind: 'page';
  readonly id: string;
  readonly title: string;
}

export interface PersonTyped {
  readonly kind: 'person';
  readonly id: string;
  readonly name: string;
}

export type TypedValue = null | number | string | boolean | readonly TypedValue[] | DateTyped | PageTyped | PersonTyped;

export function isDateTyped(v: unknown): v is DateTyped {
  return typeof v === 'object' && v !== null && !Array.isArray(v) && (v as { kind?: unknown }).kind === 'date';
}

export function isPageTyped(v: unknown): v is PageTyped {
  return typeof v === 'object' && v !== null && !Array.isArray(v) && (v as { kind?: unknown }).kind === 'page';
}

export function isPersonTyped(v: unknown): v is PersonTyped {
  return typeof v === 'object' && v !== null && !Array.isArray(v) && (v as { kind?: unknown }).kind === 'person';
}

/** Makes a date typed value. */
export function dateTyped(start: number, end: number | null = null, time = false): DateTyped {
  return { kind: 'date', start, end, time };
}
