import { foldCase } from './tokenize';

const BEFORE = 50;
const AFTER = 110;

/**
 * A short window of `text` around the first place any of `terms` occurs, or null when none occurs.
 * Terms are matched as plain lower-cased text, never as patterns.
 */
export function makeSnippet(text: string, terms: readonly string[]): string | null {
  if (text === '' || terms.length === 0) return null;
  const folded = foldCase(text);
  let first = -1;
  for (const term of terms) {
    if (term === '') continue;
    const at = folded.indexOf(foldCase(term));
    if (at !== -1 && (first === -1 || at < first)) first = at;
  }
  if (first === -1) return null;
  let start = Math.max(0, first - BEFORE);
  let end = Math.min(text.length, first + AFTER);
  // never cut an emoji or other astral character in half
  if (start > 0 && isLowSurrogate(text.charCodeAt(start))) start--;
  if (end < text.length && isLowSurrogate(text.charCodeAt(end))) end++;
  const body = text
    .slice(start, end)
    .replace(/[^\S\n]*\n\s*/g, ' · ')
    .replace(/[ \t]+/g, ' ')
    .trim();
  return `${start > 0 ? '…' : ''}${body}${end < text.length ? '…' : ''}`;
}

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}

/** A piece of text to draw, marked when it is an occurrence of a matched term. */
export interface TextPiece {
  text: string;
  hit: boolean;
}

/** Cuts `text` into pieces so that every case-insensitive occurrence of any term is its own marked piece. */
export function highlight(text: string, terms: readonly string[]): TextPiece[] {
  if (text === '') return [];
  const folded = foldCase(text);
  const ranges: [number, number][] = [];
  for (const term of new Set(terms.map(foldCase))) {
    if (term === '') continue;
    for (let at = folded.indexOf(term); at !== -1; at = folded.indexOf(term, at + term.length)) {
      ranges.push([at, at + term.length]);
    }
  }
  if (ranges.length === 0) return [{ text, hit: false }];
  ranges.sort((a, b) => a[0] - b[0] || b[1] - a[1]);
  const merged: [number, number][] = [];
  for (const range of ranges) {
    const last = merged[merged.length - 1];
    if (last !== undefined && range[0] <= last[1]) last[1] = Math.max(last[1], range[1]);
    else merged.push([range[0], range[1]]);
  }
  const pieces: TextPiece[] = [];
  let pos = 0;
  for (const [from, to] of merged) {
    if (from > pos) pieces.push({ text: text.slice(pos, from), hit: false });
    pieces.push({ text: text.slice(from, to), hit: true });
    pos = to;
  }
  if (pos < text.length) pieces.push({ text: text.slice(pos), hit: false });
  return pieces;
}
