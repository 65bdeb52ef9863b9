import type { Span } from './errors';
import { FormulaError } from './errors';
import { tokenize, type Token } from './tokens';

export type HighlightStyle = 'number' | 'text' | 'propName' | 'function' | 'keyword' | 'name' | 'operator';

export interface HighlightSpan {
  readonly from: number;
  readonly to: number;
  readonly style: HighlightStyle;
}

const KEYWORDS = new Set(['true', 'false', 'and', 'or', 'not']);

function tokensOf(text: string): Token[] {
  try {
    return tokenize(text);
  } catch (e) {
    if (!(e instanceof FormulaError)) throw e;
    // Colour what reads up to the fault; the rest stays plain.
    try {
      return tokenize(text.slice(0, e.span.from));
    } catch {
      return [];
    }
  }
}

/** Styled spans for the formula editor's coloured copy of the text; gaps are plain. */
export function highlightFormula(text: string): HighlightSpan[] {
  const tokens = tokensOf(text);
  const out: HighlightSpan[] = [];
  tokens.forEach((t, i) => {
    const next = tokens[i + 1];
    const isOpen = (tok: Token | undefined) => tok?.kind === 'op' && tok.value === '(';
    let style: HighlightStyle | null = null;
    if (t.kind === 'num') style = 'number';
    else if (t.kind === 'str') {
      const before = tokens[i - 1];
      const name = tokens[i - 2];
      style = isOpen(before) && name?.kind === 'ident' && name.value === 'prop' ? 'propName' : 'text';
    } else if (t.kind === 'ident') style = isOpen(next) ? 'function' : KEYWORDS.has(t.value) ? 'keyword' : 'name';
    else if (t.kind === 'op') style = 'operator';
    if (style) out.push({ from: t.from, to: t.to, style });
  });
  return out;
}

/**
 * Where to underline an error: at least one character, and an error at the end
 * of the text marks a blank after it (`pastEnd`).
 */
export function errorMark(span: Span, length: number): { from: number; to: number; pastEnd: boolean } {
  const from = Math.min(Math.max(0, span.from), length);
  if (from >= length) return { from: length, to: length + 1, pastEnd: true };
  return { from, to: Math.max(from + 1, Math.min(span.to, length)), pastEnd: false };
}
