import { roundHalfUp } from '../../../core/shared/round';
import type { TypedValue } from '../../values/typed';
import { toNumberArg, type Call, type Impl } from './call';

const two = (f: (a: number, b: number, call: Call) => number): Impl =>
  (args, call) => f(toNumberArg(args[0], call), toNumberArg(args[1], call), call);

const one = (f: (n: number) => number): Impl => (args, call) => f(toNumberArg(args[0], call));

/** The numbers of the arguments, lists opened one level and nulls dropped. */
function numbersOf(args: readonly TypedValue[], call: Call): number[] {
  const out: number[] = [];
  for (const arg of args) {
    for (const v of Array.isArray(arg) ? (arg as readonly TypedValue[]) : [arg]) {
      if (v !== null) out.push(toNumberArg(v, call));
    }
  }
  return out;
}

/** The middle of the numbers, or the mean of the two middle ones. */
export function medianOf(numbers: readonly number[]): number | null {
  if (numbers.length === 0) return null;
  const sorted = [...numbers].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

export const numberFunctions: Readonly<Record<string, Impl>> = {
  add: two((a, b) => a + b),
  subtract: two((a, b) => a - b),
  multiply: two((a, b) => a * b),
  divide: two((a, b, call) => (b === 0 ? call.fail('Division by zero') : a / b)),
  mod: two((a, b) => a % b),
  pow: two((a, b) => a ** b),
  abs: one(Math.abs),
  ceil: one(Math.ceil),
  floor: one(Math.floor),
  round: (args, call) => {
    const n = toNumberArg(args[0], call);
    const places = args.length > 1 ? Math.trunc(toNumberArg(args[1], call)) : 0;
    const scale = 10 ** places;
    return roundHalfUp(n * scale) / scale;
  },
  sqrt: one(Math.sqrt),
  cbrt: one(Math.cbrt),
  exp: one(Math.exp),
  ln: one(Math.log),
  log10: one(Math.log10),
  log2: one(Math.log2),
  sign: one((n) => Math.sign(n)),
  min: (args, call) => {
    const ns = numbersOf(args, call);
    return ns.length === 0 ? null : ns.reduce((a, b) => Math.min(a, b));
  },
  max: (args, call) => {
    const ns = numbersOf(args, call);
    return ns.length === 0 ? null : ns.reduce((a, b) => Math.max(a, b));
  },
  sum: (args, call) => numbersOf(args, call).reduce((a, b) => a + b, 0),
  mean: (args, call) => {
    const ns = numbersOf(args, call);
    return ns.length === 0 ? null : ns.reduce((a, b) => a + b, 0) / ns.length;
  },
  median: (args, call) => medianOf(numbersOf(args, call)),
  pi: () => Math.PI,
  e: () => Math.E,
};
