import { compareText, compareValues, valuesEqual, valueText } from '../../values/compare';
import { isPageTyped, isPersonTyped, type TypedValue } from '../../values/typed';
import { valuePhrase } from '../staticTypes';
import { limitText, MAX_LIST, toListArg, toNumberArg, toTextArg, type Impl } from './call';

const opened = (items: readonly TypedValue[]): TypedValue[] =>
  items.flatMap((v) => (Array.isArray(v) ? (v as readonly TypedValue[]) : [v]));

/** Order for sort(): by value where comparable, else by text. */
export function sortOrder(a: TypedValue, b: TypedValue): number {
  return compareValues(a, b) ?? compareText(valueText(a), valueText(b));
}

export const listFunctions: Readonly<Record<string, Impl>> = {
  at: (args, call) => {
    const list = toListArg(args[0], call);
    let i = Math.trunc(toNumberArg(args[1], call));
    if (i < 0) i += list.length;
    return i >= 0 && i < list.length ? list[i] : null;
  },
  first: (args, call) => toListArg(args[0], call)[0] ?? null,
  last: (args, call) => {
    const list = toListArg(args[0], call);
    return list.length === 0 ? null : list[list.length - 1];
  },
  slice: (args, call) => {
    const list = toListArg(args[0], call);
    const start = Math.trunc(toNumberArg(args[1], call));
    const end = args.length > 2 ? Math.trunc(toNumberArg(args[2], call)) : list.length;
    return list.slice(start, end);
  },
  concat: (args, call) => {
    if (args.every((a) => typeof a === 'string')) return limitText(args.join(''), call);
    const out = opened(args);
    return out.length > MAX_LIST ? call.fail('List is too long') : out;
  },
  sort: (args, call) => {
    // Array.prototype.sort is stable, so equal elements keep their order.
    return [...toListArg(args[0], call)].sort(sortOrder);
  },
  reverse: (args, call) => [...toListArg(args[0], call)].reverse(),
  unique: (args, call) => {
    const out: TypedValue[] = [];
    for (const v of toListArg(args[0], call)) if (!out.some((u) => valuesEqual(u, v))) out.push(v);
    return out;
  },
  includes: (args, call) => {
    const wanted = args[1];
    return toListArg(args[0], call).some(
      (el) => valuesEqual(el, wanted) || (typeof wanted === 'string' && valueText(el) === wanted),
    );
  },
  flat: (args, call) => opened(toListArg(args[0], call)),
  join: (args, call) => {
    const separator = toTextArg(args[1], call);
    return limitText(toListArg(args[0], call).map(valueText).join(separator), call);
  },
  name: ([x], call) => {
    if (Array.isArray(x)) return (x as readonly TypedValue[]).map((v) => valueText(v));
    if (isPersonTyped(x) || isPageTyped(x)) return valueText(x);
    return call.fail(`name() expects a person, got ${valuePhrase(x)}`);
  },
};
