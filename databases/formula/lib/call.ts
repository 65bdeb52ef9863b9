import { isDateTyped, type DateTyped, type TypedValue } from '../../values/typed';
import { valueText } from '../../values/compare';
import { compilePattern, PatternError } from '../patterns';
import { runtimeType, typePhrase, valuePhrase } from '../staticTypes';
import type { RE2JS } from 're2js';

/** The longest text a formula may build. */
export const MAX_TEXT = 100_000;
/** The longest list `match`, `split` and `concat` may build. */
export const MAX_LIST = 10_000;

/** What an ordinary function knows of the call it serves. */
export interface Call {
  readonly name: string;
  /** The computer's current time in milliseconds. */
  readonly now: number;
  /** Raises a formula error spanning the whole call. */
  fail(message: string): never;
}

/** An ordinary function: its arguments arrive evaluated, left to right. */
export type Impl = (args: readonly TypedValue[], call: Call) => TypedValue;

export function toNumberArg(v: TypedValue, call: Call): number {
  if (typeof v === 'number') return v;
  if (v === null) return 0;
  if (typeof v === 'boolean') return v ? 1 : 0;
  return call.fail(`${call.name}() expects a number, got ${valuePhrase(v)}`);
}

export function toTextArg(v: TypedValue, call: Call): string {
  if (typeof v === 'string') return v;
  if (v === null) return '';
  const type = runtimeType(v);
  if (type === 'number' || type === 'boolean' || type === 'page' || type === 'person') return valueText(v);
  return call.fail(`${call.name}() expects text, got ${typePhrase(type)}`);
}

export function toListArg(v: TypedValue, call: Call): readonly TypedValue[] {
  if (Array.isArray(v)) return v as readonly TypedValue[];
  if (v === null) return [];
  return call.fail(`${call.name}() expects a list, got ${valuePhrase(v)}`);
}

export function toDateArg(v: TypedValue, call: Call): DateTyped {
  if (isDateTyped(v)) return v;
  return call.fail(`${call.name}() expects a date, got ${valuePhrase(v)}`);
}

export type DateUnit = 'years' | 'quarters' | 'months' | 'weeks' | 'days' | 'hours' | 'minutes' | 'seconds' | 'milliseconds';

const UNIT_WORDS: Readonly<Record<string, DateUnit>> = {
  year: 'years', years: 'years', y: 'years',
  quarter: 'quarters', quarters: 'quarters', Q: 'quarters',
  month: 'months', months: 'months', M: 'months',
  week: 'weeks', weeks: 'weeks', w: 'weeks',
  day: 'days', days: 'days', d: 'days',
  hour: 'hours', hours: 'hours', h: 'hours',
  minute: 'minutes', minutes: 'minutes', m: 'minutes',
  second: 'seconds', seconds: 'seconds', s: 'seconds',
  millisecond: 'milliseconds', milliseconds: 'milliseconds', ms: 'milliseconds',
};

/** A unit word; case matters, so "M" is months and "m" minutes. */
export function toUnitArg(v: TypedValue, call: Call): DateUnit {
  const word = valueText(v);
  const unit = Object.hasOwn(UNIT_WORDS, word) ? UNIT_WORDS[word] : undefined;
  if (unit) return unit;
  return call.fail(`"${word}" isn't a date unit (use "days", "weeks", "months", "years", "hours" or "minutes")`);
}

export function toPatternArg(v: TypedValue, call: Call): RE2JS {
  const pattern = toTextArg(v, call);
  try {
    return compilePattern(pattern);
  } catch (e) {
    if (e instanceof PatternError) return call.fail(e.message);
    throw e;
  }
}

/** Raises "Result is too long" past the text limit. */
export function limitText(text: string, call: Call): string {
  return text.length > MAX_TEXT ? call.fail('Result is too long') : text;
}
