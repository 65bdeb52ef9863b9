import { FormulaError } from './errors';

export type TokenKind = 'num' | 'str' | 'ident' | 'op' | 'eof';

/** One token: `value` is the source text of a number, the decoded text of a string. */
export interface Token {
  readonly kind: TokenKind;
  readonly value: string;
  readonly from: number;
  readonly to: number;
}

// Longest first where one operator is a prefix of another.
const OPERATORS = [
  '==', '!=', '<=', '>=', '&&', '||',
  '+', '-', '*', '/', '%', '^', '<', '>', '!', '?', ':', '(', ')', '[', ']', ',', '.', '=',
];

const QUOTES = new Set(['"', "'", '\u201c', '\u201d']);

function isDigit(c: string | undefined): boolean {
  return c !== undefined && c >= '0' && c <= '9';
}

/**
 * Letters, "_" and the characters from U+00C0 to U+FFFF may start a name. Surrogate
 * halves are left out: they belong to characters beyond U+FFFF, such as emoji.
 */
export function isIdentStart(c: string | undefined): boolean {
  if (c === undefined) return false;
  const code = c.charCodeAt(0);
  if (code >= 0xd800 && code <= 0xdfff) return false;
  return (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code === 95 || (code >= 0xc0 && code <= 0xffff);
}

export function isIdentPart(c: string | undefined): boolean {
  return isIdentStart(c) || isDigit(c);
}

function isSpace(c: string): boolean {
  return /\s/.test(c);
}

/** Splits a formula into tokens ending in "eof"; throws a FormulaError on a bad character or open text. */
export function tokenize(text: string): Token[] {
  const tokens: Token[] = [];
  const n = text.length;
  let i = 0;
  while (i < n) {
    const c = text[i];
    if (isSpace(c)) {
      i++;
      continue;
    }
    if (c === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2);
      i = end < 0 ? n : end + 2;
      continue;
    }
    if (isDigit(c) || (c === '.' && isDigit(text[i + 1]))) {
      i = readNumber(text, i, tokens);
      continue;
    }
    if (QUOTES.has(c)) {
      i = readText(text, i, tokens);
      continue;
    }
    if (isIdentStart(c)) {
      const from = i;
      i++;
      while (i < n && isIdentPart(text[i])) i++;
      tokens.push({ kind: 'ident', value: text.slice(from, i), from, to: i });
      continue;
    }
    const op = OPERATORS.find((o) => text.startsWith(o, i));
    if (!op) {
      // A character outside the basic plane takes two code units; name it whole.
      const ch = String.fromCodePoint(text.codePointAt(i) ?? 0);
      throw new FormulaError(`Unexpected character "${ch}"`, { from: i, to: i + ch.length });
    }
    tokens.push({ kind: 'op', value: op, from: i, to: i + op.length });
    i += op.length;
  }
  tokens.push({ kind: 'eof', value: '', from: n, to: n });
  return tokens;
}

function readNumber(text: string, start: number, tokens: Token[]): number {
  let i = start;
  while (isDigit(text[i])) i++;
  if (text[i] === '.' && isDigit(text[i + 1])) {
    i++;
    while (isDigit(text[i])) i++;
  }
  if (text[i] === 'e' || text[i] === 'E') {
    const next = text[i + 1];
    if (isDigit(next) || ((next === '+' || next === '-') && isDigit(text[i + 2]))) {
      i += next === '+' || next === '-' ? 2 : 1;
      while (isDigit(text[i])) i++;
    }
  }
  tokens.push({ kind: 'num', value: text.slice(start, i), from: start, to: i });
  return i;
}

function readText(text: string, start: number, tokens: Token[]): number {
  const open = text[start];
  const closers = open === '\u201c' ? ['\u201d', '"'] : [open];
  let value = '';
  let i = start + 1;
  while (i < text.length) {
    const c = text[i];
    if (c === '\\' && i + 1 < text.length) {
      const next = text[i + 1];
      value += next === 'n' ? '\n' : next === 't' ? '\t' : next;
      i += 2;
      continue;
    }
    if (closers.includes(c)) {
      tokens.push({ kind: 'str', value, from: start, to: i + 1 });
      return i + 1;
    }
    value += c;
    i++;
  }
  throw new FormulaError('Text is missing its closing quote', { from: start, to: text.length });
}
