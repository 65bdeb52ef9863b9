import type { PropertyInfo } from './check';
import { compile, type CompiledFormula } from './compile';
import { FormulaError } from './errors';
import { evaluate } from './program';
import type { StaticType } from './staticTypes';
import type { TypedValue } from '../values/typed';

/** A property for formula tests: its static type and the value the row holds. */
export interface FakeProperty {
  readonly type: StaticType;
  readonly value: TypedValue;
}

export type Outcome = { value: TypedValue; type: StaticType } | { error: string; span: [number, number] };

/** Compiles and runs a formula over a row made of plain values (test helper). */
export function runFormula(
  text: string,
  props: Readonly<Record<string, FakeProperty>> = {},
  now = new Date(2026, 2, 4, 10, 30).getTime(),
  pages: Readonly<Record<string, Readonly<Record<string, TypedValue>>>> = {},
): Outcome {
  const infos: PropertyInfo[] = Object.entries(props).map(([name, p], i) => ({ id: `p${i}`, name, type: p.type }));
  const compiled: CompiledFormula = compile(text, infos);
  const first = compiled.errors[0];
  if (first) return { error: first.message, span: [first.span.from, first.span.to] };
  try {
    const value = evaluate(compiled.ast!, {
      rowId: 'row1',
      now,
      prop(rowId, name) {
        const source: Readonly<Record<string, TypedValue>> =
          rowId === 'row1' ? Object.fromEntries(Object.entries(props).map(([k, p]) => [k, p.value])) : (pages[rowId] ?? {});
        if (Object.hasOwn(source, name)) return source[name];
        const key = Object.keys(source).find((k) => k.toLowerCase() === name.toLowerCase());
        return key === undefined ? undefined : source[key];
      },
    });
    return { value, type: compiled.type };
  } catch (e) {
    if (e instanceof FormulaError) return { error: e.message, span: [e.span.from, e.span.to] };
    throw e;
  }
}
