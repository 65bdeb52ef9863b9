// What the formula editor decides: the coloured pieces of the text, when suggestions
// show, what inserting one does, the reference list and the help panel's text.
import { FUNCTIONS, type FunctionCategory, type FunctionDescriptor } from '../formula/catalogue';
import type { PropertyInfo } from '../formula/check';
import { completions, type CompletionItem, type CompletionKind, type Completions } from '../formula/completions';
import type { FormulaError } from '../formula/errors';
import { errorMark, highlightFormula, type HighlightStyle } from '../formula/highlight';
import type { PreviewComputer } from '../formula/preview';
import type { RowComputer } from '../model/computer';
import type { Database, Row } from '../model/types';

/** At most this many suggestions show at once. */
export const SUGGESTION_LIMIT = 40;

export const FORMULA_PLACEHOLDER = 'e.g. prop("Price") * prop("Quantity")';

/** The mark in front of a suggestion, by kind. */
export const KIND_MARKS: Readonly<Record<CompletionKind, string>> = Object.freeze({ function: 'ƒ', property: '▤', keyword: '·' });

export function editorTitle(name: string): string {
  return `Edit formula for ${name}`;
}

/** The help shown when nothing is highlighted. */
export function helpText(apple: boolean): string {
  return `Functions can be called as round(x, 2) or x.round(2). Lists work with map(), filter() and friends, using current and index. Press Ctrl+Space for suggestions, ${apple ? '⌘' : 'Ctrl'}+Enter to save.`;
}

/** One run of the coloured copy: plain or styled, underlined when it lies in the error's span. */
export interface Piece {
  readonly text: string;
  readonly style: HighlightStyle | null;
  readonly error: boolean;
}

/**
 * The coloured copy of the text under the input: each token in its style and the
 * error's span underlined; an error at the end underlines a blank after the text.
 */
export function formulaPieces(text: string, error: FormulaError | null): Piece[] {
  const spans = highlightFormula(text);
  const mark = error ? errorMark(error.span, text.length) : null;
  const cuts = new Set<number>([0, text.length]);
  for (const s of spans) cuts.add(s.from).add(s.to);
  if (mark && !mark.pastEnd) cuts.add(mark.from).add(mark.to);
  const points = [...cuts].filter((n) => n >= 0 && n <= text.length).sort((a, b) => a - b);
  const pieces: Piece[] = [];
  for (let i = 0; i + 1 < points.length; i++) {
    const from = points[i];
    const to = points[i + 1];
    const span = spans.find((s) => s.from <= from && to <= s.to);
    const underlined = !!mark && !mark.pastEnd && mark.from <= from && to <= mark.to;
    pieces.push({ text: text.slice(from, to), style: span?.style ?? null, error: underlined });
  }
  if (mark?.pastEnd) pieces.push({ text: ' ', style: null, error: true });
  return pieces;
}

/** Whether the text before the caret is a word or a property name being typed, so suggestions open by themselves. */
export function suggestsWhileTyping(text: string, cursor: number): boolean {
  const before = text.slice(0, cursor);
  return /[A-Za-z_][A-Za-z0-9_]*$/.test(before) || /prop\(\s*"[^"]*$/.test(before);
}

/** The suggestions at the caret, at most `SUGGESTION_LIMIT`; null when there are none. */
export function suggestionsAt(text: string, cursor: number, infos: readonly PropertyInfo[]): Completions | null {
  const found = completions(text, cursor, infos);
  if (found.items.length === 0) return null;
  return { ...found, items: found.items.slice(0, SUGGESTION_LIMIT) };
}

/** The text after inserting a suggestion over its range, and where the caret goes. */
export function applySuggestion(text: string, list: Completions, item: CompletionItem): { text: string; cursor: number } {
  return { text: text.slice(0, list.from) + item.insert + text.slice(list.to), cursor: list.from + item.cursor };
}

/** The text after inserting a piece at the selection, with the caret after it. */
export function insertAtSelection(text: string, from: number, to: number, insert: string): { text: string; cursor: number } {
  return { text: text.slice(0, from) + insert + text.slice(to), cursor: from + insert.length };
}

/** One entry of the reference list shown when no suggestions are open. */
export interface ReferenceItem {
  readonly key: string;
  readonly label: string;
  readonly insert: string;
  /** What the help panel shows for it. */
  readonly help: Help;
}

export interface ReferenceSection {
  readonly heading: string;
  readonly items: readonly ReferenceItem[];
}

/** What the side panel shows: a function, a property, or the general help. */
export type Help =
  | { readonly kind: 'function'; readonly fn: FunctionDescriptor }
  | { readonly kind: 'property'; readonly reference: string; readonly detail: string }
  | { readonly kind: 'general' };

const byName = new Map(FUNCTIONS.map((f) => [f.name, f]));

function propertyHelp(info: PropertyInfo): Help {
  return { kind: 'property', reference: `prop(${JSON.stringify(info.name)})`, detail: `Property · ${info.type}` };
}

/** "Properties", then every category with its functions (all but `prop`). */
export function referenceSections(infos: readonly PropertyInfo[]): ReferenceSection[] {
  const sections: ReferenceSection[] = [
    { heading: 'Properties', items: infos.map((p) => ({ key: `p:${p.id}`, label: p.name, insert: `prop(${JSON.stringify(p.name)})`, help: propertyHelp(p) })) },
  ];
  const categories = new Map<FunctionCategory, ReferenceItem[]>();
  for (const f of FUNCTIONS) {
    if (f.name === 'prop') continue;
    const list = categories.get(f.category) ?? [];
    list.push({ key: `f:${f.name}`, label: f.name, insert: `${f.name}(`, help: { kind: 'function', fn: f } });
    categories.set(f.category, list);
  }
  for (const [heading, items] of categories) sections.push({ heading, items });
  return sections;
}

/** The help for a highlighted suggestion. */
export function suggestionHelp(item: CompletionItem | undefined, infos: readonly PropertyInfo[]): Help {
  if (item?.kind === 'function') {
    const fn = byName.get(item.label);
    if (fn) return { kind: 'function', fn };
  }
  if (item?.kind === 'property') {
    const info = infos.find((p) => p.name === item.label);
    if (info) return propertyHelp(info);
  }
  return { kind: 'general' };
}

/** Reads properties by name for the preview through any value computer. */
export function previewComputer(computer: RowComputer, database: Database, rows: readonly Row[]): PreviewComputer {
  const named = computer as RowComputer & Partial<PreviewComputer>;
  if (typeof named.byName === 'function') return { now: computer.now, byName: (rowId, name) => named.byName!(rowId, name) };
  return {
    now: computer.now,
    byName: (rowId, name) => {
      const row = rows.find((r) => r.id === rowId);
      const property = database.properties.find((p) => p.name === name) ?? database.properties.find((p) => p.name.toLowerCase() === name.toLowerCase());
      return row && property ? computer.value(row, property) : undefined;
    },
  };
}
