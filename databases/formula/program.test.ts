import { describe, expect, it } from 'vitest';
import { interpret, type EvalEnv } from './evaluate';
import { FormulaError } from './errors';
import { parse } from './parser';
import { evaluate, programOf } from './program';
import { dateTyped, type TypedValue } from '../values/typed';

function seeded(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const NOW = new Date(2026, 2, 4, 10, 30).getTime();

const FUNCTIONS: readonly [string, number][] = [
  ['round', 1], ['round', 2], ['max', 2], ['min', 3], ['abs', 1], ['format', 1], ['length', 1], ['upper', 1],
  ['concat', 2], ['contains', 2], ['if', 3], ['ifs', 3], ['and', 2], ['or', 2], ['not', 1], ['empty', 1],
  ['join', 2], ['sum', 2], ['floor', 1], ['toNumber', 1], ['dateAdd', 3], ['today', 0], ['now', 0], ['first', 1],
  ['id', 0], ['id', 1], ['nope', 1], ['divide', 2], ['slice', 2], ['at', 2], ['repeat', 2], ['sort', 1],
];
const OPS = ['+', '-', '*', '/', '%', '^', '==', '!=', '<', '<=', '>', '>=', 'and', 'or'];
const NAMES = ['A', 'B', 'T', 'L', 'D', 'P', 'Missing'];
const LIST_FNS = ['map', 'filter', 'find', 'findIndex', 'some', 'every'];

/** A random formula text: well-formed, but often wrong in type, so errors are compared too. */
function formulaText(rand: () => number, depth: number, vars: readonly string[]): string {
  const pick = <T,>(xs: readonly T[]) => xs[Math.floor(rand() * xs.length)];
  const leaf = () => {
    const r = rand();
    if (r < 0.2) return String(Math.floor(rand() * 20) - 5);
    if (r < 0.3) return pick(['"a"', '"Zed"', '""', '"10"']);
    if (r < 0.37) return pick(['true', 'false']);
    if (r < 0.45 && vars.length > 0) return pick(vars);
    if (r < 0.5) return pick(['x', 'current']);
    return `prop("${pick(NAMES)}")`;
  };
  if (depth <= 0) return leaf();
  const sub = () => formulaText(rand, depth - 1, vars);
  const r = rand();
  if (r < 0.15) return leaf();
  if (r < 0.4) return `(${sub()} ${pick(OPS)} ${sub()})`;
  if (r < 0.45) return `-${sub()}`;
  if (r < 0.5) return `(${sub()} ? ${sub()} : ${sub()})`;
  if (r < 0.55) return `[${sub()}, ${sub()}]`;
  if (r < 0.62) return `let(v, ${sub()}, ${formulaText(rand, depth - 1, [...vars, 'v'])})`;
  if (r < 0.7) {
    const inner = [...vars, 'current', 'index'];
    return `${pick(LIST_FNS)}(${pick(['prop("L")', '[1, 2, 3]', sub()])}, ${formulaText(rand, depth - 1, inner)})`;
  }
  if (r < 0.75) return `prop("P").prop("${pick(NAMES)}")`;
  const [name, arity] = pick(FUNCTIONS);
  return `${name}(${Array.from({ length: arity }, sub).join(', ')})`;
}

function rowEnv(rand: () => number, rowId: string): EvalEnv {
  const pages: Record<string, Record<string, TypedValue>> = {
    p1: { A: 2, T: 'one' },
    p2: { A: null, T: '' },
  };
  const own: Record<string, TypedValue> = {
    A: rand() < 0.1 ? null : Math.floor(rand() * 100) - 20,
    B: rand() < 0.5 ? 0 : rand() * 10,
    T: rand() < 0.2 ? null : `Row ${Math.floor(rand() * 10)}`,
    L: rand() < 0.2 ? [] : [1, Math.floor(rand() * 5), 3],
    D: rand() < 0.3 ? null : dateTyped(NOW - Math.floor(rand() * 10) * 86_400_000),
    P: [{ kind: 'page', id: 'p1', title: 'One' }, { kind: 'page', id: 'p2', title: '' }],
  };
  return {
    rowId,
    now: NOW,
    prop: (id, name) => (id === rowId ? own : (pages[id] ?? {}))[name],
  };
}

type Result = { value: TypedValue } | { error: string; from: number; to: number };

function outcome(run: () => TypedValue): Result {
  try {
    return { value: run() };
  } catch (e) {
    if (e instanceof FormulaError) return { error: e.message, from: e.span.from, to: e.span.to };
    throw e;
  }
}

describe('compiled formulas', () => {
  it('agree with the tree walker on random formulas and rows', () => {
    const rand = seeded(26);
    let compared = 0;
    let errors = 0;
    for (let f = 0; f < 400; f++) {
      const text = formulaText(rand, 1 + Math.floor(rand() * 4), []);
      let tree;
      try {
        tree = parse(text);
      } catch {
        continue;
      }
      for (let r = 0; r < 8; r++) {
        const seed = Math.floor(rand() * 1e9);
        const expected = outcome(() => interpret(tree, rowEnv(seeded(seed), `r${r}`)));
        const got = outcome(() => evaluate(tree, rowEnv(seeded(seed), `r${r}`)));
        expect(got, text).toEqual(expected);
        compared++;
        if ('error' in expected) errors++;
      }
    }
    // Both outcomes are well represented, so neither path goes untested.
    expect(compared).toBeGreaterThan(2000);
    expect(errors).toBeGreaterThan(compared / 10);
    expect(compared - errors).toBeGreaterThan(compared / 10);
  });

  it('stops at the same step, with the same error, as the tree walker', () => {
    const text = 'map(split(repeat("a", 5000), ""), map(split(repeat("b", 100), ""), current + index))';
    const tree = parse(text);
    const env = rowEnv(seeded(1), 'r');
    const expected = outcome(() => interpret(tree, env));
    expect(expected).toMatchObject({ error: 'Formula takes too long to compute' });
    expect(outcome(() => evaluate(tree, env))).toEqual(expected);
  });

  it('builds a tree once and reuses it', () => {
    const tree = parse('prop("A") * 2');
    expect(programOf(tree)).toBe(programOf(tree));
    expect(programOf(parse('prop("A") * 2'))).not.toBe(programOf(tree));
  });
});
