import type { Node } from './ast';
import { check, type PropertyInfo } from './check';
import { FormulaError, isFormulaError } from './errors';
import { parse } from './parser';
import type { StaticType } from './staticTypes';

/** A formula made ready to evaluate, or the reasons it cannot be. */
export interface CompiledFormula {
  readonly source: string;
  /** null when parsing failed. */
  readonly ast: Node | null;
  readonly errors: readonly FormulaError[];
  /** The static type of the result; "any" when parsing failed. */
  readonly type: StaticType;
  /** Ids of the properties read directly with prop(). */
  readonly refs: readonly string[];
}

export const COMPILE_CACHE_LIMIT = 2000;

const cache = new Map<string, CompiledFormula>();

/** The cache key: the text, NUL, and the infos as "id:name:type" joined by "|". */
export function compileKey(text: string, infos: readonly PropertyInfo[]): string {
  return `${text}\0${infos.map((i) => `${i.id}:${i.name}:${i.type}`).join('|')}`;
}

/** Parses and checks a formula against the database's properties, through a shared cache. */
export function compile(text: string, infos: readonly PropertyInfo[]): CompiledFormula {
  const key = compileKey(text, infos);
  const cached = cache.get(key);
  if (cached) return cached;
  const compiled = compileFresh(text, infos);
  if (cache.size > COMPILE_CACHE_LIMIT) cache.clear();
  cache.set(key, compiled);
  return compiled;
}

function compileFresh(source: string, infos: readonly PropertyInfo[]): CompiledFormula {
  let ast: Node;
  try {
    ast = parse(source);
  } catch (e) {
    if (!isFormulaError(e)) throw e;
    return Object.freeze({ source, ast: null, errors: Object.freeze([e]), type: 'any', refs: Object.freeze([]) });
  }
  const errors: FormulaError[] = [];
  const refs: string[] = [];
  const type = check(ast, infos, errors, refs);
  return Object.freeze({ source, ast, errors: Object.freeze(errors), type, refs: Object.freeze([...new Set(refs)]) });
}

/** How many compiled formulas the cache holds (for tests and diagnostics). */
export function compileCacheSize(): number {
  return cache.size;
}
