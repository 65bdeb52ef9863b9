import type { TypedValue } from '../values/typed';

/** The static types the checker works with. */
export type StaticType = 'number' | 'text' | 'boolean' | 'date' | 'person' | 'page' | 'list' | 'any' | 'empty';

const PHRASES: Readonly<Record<StaticType, string>> = {
  number: 'a number',
  text: 'text',
  boolean: 'a true/false value',
  date: 'a date',
  person: 'a person',
  page: 'a page',
  list: 'a list',
  any: 'a value',
  empty: 'an empty value',
};

/** How messages name a type ("a number", "text", "a true/false value", …). */
export function typePhrase(type: StaticType): string {
  return PHRASES[type];
}

/** The runtime type of a value: "empty" for null, else its kind. */
export function runtimeType(value: TypedValue): StaticType {
  if (value === null || value === undefined) return 'empty';
  if (typeof value === 'number') return 'number';
  if (typeof value === 'string') return 'text';
  if (typeof value === 'boolean') return 'boolean';
  if (Array.isArray(value)) return 'list';
  const kind = (value as { kind?: unknown }).kind;
  return kind === 'date' || kind === 'page' || kind === 'person' ? kind : 'any';
}

/** The phrase of a value's runtime type. */
export function valuePhrase(value: TypedValue): string {
  return typePhrase(runtimeType(value));
}

/** Whether a value of type `actual` may stand where `expected` is wanted. */
export function compatible(expected: StaticType, actual: StaticType): boolean {
  if (expected === 'any' || actual === 'any' || actual === 'empty' || expected === actual) return true;
  if (expected === 'boolean') return true;
  if (expected === 'text') return actual === 'number' || actual === 'boolean' || actual === 'page' || actual === 'person';
  if (expected === 'number') return actual === 'boolean';
  return false;
}

/** Whether a type says nothing definite (any or empty). */
export function isVague(type: StaticType): boolean {
  return type === 'any' || type === 'empty';
}
