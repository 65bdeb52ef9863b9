import type { Database, Row } from '../model/types';
import { valueText } from '../values/compare';
import type { TypedValue } from '../values/typed';
import type { PropertyInfo } from './check';
import { compile } from './compile';
import { FormulaError } from './errors';
import { evaluate } from './program';
import { propertyInfos } from './infos';

/** What the formula editor's check and first-row preview need of the value computer. */
export interface PreviewComputer {
  readonly now: number;
  byName(rowId: string, name: string): TypedValue | undefined;
}

export interface FormulaPreview {
  /** The status line under the formula box. */
  readonly status: string;
  /** The error to underline, if any. */
  readonly error: FormulaError | null;
  /** The first row's value, when there is one and no error. */
  readonly value: TypedValue;
}

/** The properties a formula being edited may read: all but its own, so reading itself is reported while typing. */
export function editorInfos(database: Database, propertyId: string): PropertyInfo[] {
  return propertyInfos(database).filter((i) => i.id !== propertyId);
}

/** Checks a formula being typed and computes it for the first row, for the editor's status line. */
export function previewFormula(
  database: Database,
  propertyId: string,
  text: string,
  rows: readonly Row[],
  computer: PreviewComputer,
): FormulaPreview {
  if (text.trim() === '') return { status: 'Type a formula. Use prop("Name") to read a property.', error: null, value: null };
  const compiled = compile(text, editorInfos(database, propertyId));
  const first = compiled.errors[0];
  if (first || !compiled.ast) return { status: first?.message ?? 'Formula is empty', error: first ?? null, value: null };
  const row = rows[0];
  if (!row) return { status: 'Looks good. Add a row to see a result.', error: null, value: null };
  try {
    const value = evaluate(compiled.ast, { rowId: row.id, now: computer.now, prop: (id, name) => computer.byName(id, name) });
    return { status: `= ${valueText(value)} for \u201c${row.title || 'Untitled'}\u201d`, error: null, value };
  } catch (e) {
    if (!(e instanceof FormulaError)) throw e;
    return { status: e.message, error: e, value: null };
  }
}
