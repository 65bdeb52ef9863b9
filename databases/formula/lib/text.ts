import { isBlank, valuesEqual, valueText } from '../../values/compare';
import { isDateTyped, type TypedValue } from '../../values/typed';
import { matchAll, replacePattern, testPattern } from '../patterns';
import { limitText, MAX_LIST, MAX_TEXT, toNumberArg, toPatternArg, toTextArg, type Call, type Impl } from './call';

/** Truth of a formula value: everything but the blanks. */
export function truth(v: TypedValue): boolean {
  return !isBlank(v);
}

function pad(args: readonly TypedValue[], call: Call, atStart: boolean): string {
  const text = toTextArg(args[0], call);
  const length = Math.min(Math.floor(toNumberArg(args[1], call)), MAX_TEXT);
  const filler = toTextArg(args[2], call);
  if (filler === '' || !(length > text.length)) return text;
  return atStart ? text.padStart(length, filler) : text.padEnd(length, filler);
}

// The longest leading decimal number, so "12 kg" reads as 12.
const LEADING_NUMBER = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?/;

/** A value as a number: dates give their start, texts their leading number. */
export function toNumberValue(v: TypedValue): number | null {
  if (typeof v === 'number') return v;
  if (typeof v === 'boolean') return v ? 1 : 0;
  if (isDateTyped(v)) return v.start;
  const m = LEADING_NUMBER.exec(valueText(v).replace(/[,\s]/g, ''));
  return m ? Number(m[0]) : null;
}

export const textFunctions: Readonly<Record<string, Impl>> = {
  not: ([x]) => !truth(x),
  empty: ([x]) => isBlank(x),
  equal: ([a, b]) => valuesEqual(a, b),
  unequal: ([a, b]) => !valuesEqual(a, b),
  length: ([x]) => (Array.isArray(x) ? x.length : valueText(x).length),
  substring: (args, call) => {
    const text = toTextArg(args[0], call);
    const clamp = (n: number) => Math.min(Math.max(Math.trunc(n) || 0, 0), text.length);
    let start = clamp(toNumberArg(args[1], call));
    let end = args.length > 2 ? clamp(toNumberArg(args[2], call)) : text.length;
    if (start > end) [start, end] = [end, start];
    return text.slice(start, end);
  },
  contains: ([a, b]) => {
    if (Array.isArray(a)) {
      const wanted = valueText(b);
      return (a as readonly TypedValue[]).some((el) => valuesEqual(el, b) || valueText(el) === wanted);
    }
    return valueText(a).includes(valueText(b));
  },
  test: (args, call) => {
    const text = toTextArg(args[0], call);
    return testPattern(toPatternArg(args[1], call), text);
  },
  match: (args, call) => {
    const text = toTextArg(args[0], call);
    return matchAll(toPatternArg(args[1], call), text, MAX_LIST);
  },
  replace: (args, call) => replace(args, call, false),
  replaceAll: (args, call) => replace(args, call, true),
  lower: (args, call) => toTextArg(args[0], call).toLowerCase(),
  upper: (args, call) => toTextArg(args[0], call).toUpperCase(),
  trim: (args, call) => toTextArg(args[0], call).trim(),
  repeat: (args, call) => {
    const text = toTextArg(args[0], call);
    const times = Math.max(0, Math.floor(toNumberArg(args[1], call)) || 0);
    if (text.length * times > MAX_TEXT) return call.fail('Result is too long');
    return text.repeat(times);
  },
  padStart: (args, call) => pad(args, call, true),
  padEnd: (args, call) => pad(args, call, false),
  startsWith: (args, call) => toTextArg(args[0], call).startsWith(toTextArg(args[1], call)),
  endsWith: (args, call) => toTextArg(args[0], call).endsWith(toTextArg(args[1], call)),
  format: ([x]) => valueText(x),
  toNumber: ([x]) => toNumberValue(x),
  split: (args, call) => {
    const text = toTextArg(args[0], call);
    return text.split(toTextArg(args[1], call), MAX_LIST);
  },
  link: (args, call) => {
    toTextArg(args[1], call);
    return toTextArg(args[0], call);
  },
};

function replace(args: readonly TypedValue[], call: Call, all: boolean): string {
  const text = toTextArg(args[0], call);
  const re = toPatternArg(args[1], call);
  const replacement = toTextArg(args[2], call);
  const out = replacePattern(re, text, replacement, all, MAX_TEXT);
  return out === null ? call.fail('Result is too long') : limitText(out, call);
}
