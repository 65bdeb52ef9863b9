// CSV tables: parsing, guessing each column's property type, and reading cells as values.
import type { DateValue, NumberFormat } from '../../databases/model/types';
import { readDateText } from '../../databases/values/dates';
import { isEmail, normaliseLink } from '../../databases/values/links';
import { truthyWords } from '../../databases/values/stored';

/** Rows of cells; the first row is the header. */
export type Table = string[][];

// Written by the CSV exporter before a cell a spreadsheet would run as a formula.
const GUARDED = /^'+[=+\-@\t\r]/;

/** A cell as it was before the exporter's formula guard: one leading "'" goes when more guard marks or a formula sign follow. */
export function unguardCell(cell: string): string {
  return GUARDED.test(cell) ? cell.slice(1) : cell;
}

/** Reads CSV text: quoted cells with doubled quotes, "," between cells, LF, CR or CR LF between rows. */
export function parseCsv(text: string): Table {
  const rows: Table = [];
  let row: string[] = [];
  let cell = '';
  let quoted = false;
  let atCellStart = true;
  const endCell = () => {
    row.push(unguardCell(cell));
    cell = '';
    atCellStart = true;
  };
  const endRow = () => {
    endCell();
    rows.push(row);
    row = [];
  };
  const src = text.replace(/^\uFEFF/, '');
  for (let i = 0; i < src.length; i++) {
    const ch = src[i];
    if (quoted) {
      if (ch !== '"') cell += ch;
      else if (src[i + 1] === '"') {
        cell += '"';
        i++;
      } else quoted = false;
      continue;
    }
    if (ch === '"' && atCellStart) {
      quoted = true;
      atCellStart = false;
    } else if (ch === ',') endCell();
    else if (ch === '\n') endRow();
    else if (ch === '\r') {
      if (src[i + 1] === '\n') i++;
      endRow();
    } else {
      cell += ch;
      atCellStart = false;
    }
  }
  // A last row without a final line break still counts.
  if (!atCellStart || row.length > 0 || cell !== '') endRow();
  return rows.filter((r) => r.some((c) => c.trim() !== ''));
}

/** A column's guessed property type, with its number format or its options in order of first appearance. */
export type ColumnGuess =
  | { readonly type: 'text' | 'checkbox' | 'date' | 'url' | 'email' }
  | { readonly type: 'number'; readonly format: NumberFormat }
  | { readonly type: 'select' | 'multi_select'; readonly options: readonly string[] };

const NUMBER_RE = /^[+-]?[$€£¥₹₩]?\s?[+-]?(?:\d+|\d{1,3}(?:,\d{3})+)(?:\.\d+)?\s?%?$/;
const FALSE_WORDS = new Set(['false', 'no', 'n', '0', 'unchecked', '']);
const TRUE_WORDS = new Set(truthyWords);

function numberFormat(cells: readonly string[]): NumberFormat {
  if (cells.some((c) => c.endsWith('%'))) return 'percent';
  if (cells.some((c) => c.includes('$'))) return 'dollar';
  if (cells.some((c) => c.includes('€'))) return 'euro';
  if (cells.some((c) => c.includes('£'))) return 'pound';
  if (cells.some((c) => /\d,\d{3}/.test(c))) return 'number_commas';
  return 'number';
}

// A number column must not change what its cells say: "08123" or "1.50" would
// come back as "8123" and "1.5", so such a column stays text. Currency columns
// may show two decimals, as they are written back.
const CURRENCY_FORMATS = new Set<NumberFormat>(['dollar', 'euro', 'pound']);

function readsBackAsWritten(cell: string, format: NumberFormat): boolean {
  let plain = cell.replace(/[$€£¥₹₩,%\s]/g, '').replace(/^\+/, '');
  if (CURRENCY_FORMATS.has(format)) plain = plain.replace(/\.(\d)0$/, '.$1').replace(/\.0$/, '');
  const n = Number(plain);
  return Number.isFinite(n) && String(n) === plain;
}

const splitParts = (cell: string) => cell.split(/\s*,\s*/).filter((p) => p !== '');

function distinct(values: readonly string[]): string[] {
  return [...new Set(values)];
}

/** The property type of a column from its cells (a missing cell is empty); the first rule that holds decides. */
export function guessColumn(cells: readonly (string | undefined)[]): ColumnGuess {
  const all = cells.map((c) => (c ?? '').trim());
  const filled = all.filter((c) => c !== '');
  if (filled.length === 0) return { type: 'text' };
  if (filled.every((c) => NUMBER_RE.test(c))) {
    const format = numberFormat(filled);
    if (filled.every((c) => readsBackAsWritten(c, format))) return { type: 'number', format };
    return { type: 'text' };
  }
  const lower = all.map((c) => c.toLowerCase());
  if (
    lower.every((c) => TRUE_WORDS.has(c) || FALSE_WORDS.has(c)) &&
    lower.some((c) => TRUE_WORDS.has(c)) &&
    !filled.every((c) => /^\d+$/.test(c))
  ) {
    return { type: 'checkbox' };
  }
  if (filled.every((c) => /\d/.test(c) && c.length >= 6 && readDateOrRange(c) !== null)) return { type: 'date' };
  if (filled.every((c) => /^https?:\/\//i.test(c) && normaliseLink(c) !== null)) return { type: 'url' };
  if (filled.every(isEmail)) return { type: 'email' };
  // Each cell must be its parts as they are written back (", " between them), or the column stays text.
  if (filled.some((c) => c.includes(',')) && filled.every((c) => distinct(splitParts(c)).join(', ') === c)) {
    const parts = filled.flatMap(splitParts);
    const options = distinct(parts);
    if (options.length <= Math.max(8, parts.length / 2) && options.every((o) => o.length <= 40)) return { type: 'multi_select', options };
  }
  const options = distinct(filled);
  if (filled.length >= 3 && options.length < filled.length && options.length <= Math.max(3, Math.ceil(filled.length / 3)) && options.every((o) => o.length <= 40)) {
    return { type: 'select', options };
  }
  return { type: 'text' };
}

/** A date, or a range written with "→" or "->" between its ends; null when the first end is not a date. */
export function readDateOrRange(text: string): DateValue | null {
  const [first, second] = text.split(/\s*(?:→|->)\s*/);
  const start = readDateText(first);
  if (!start) return null;
  const end = second === undefined ? null : readDateText(second);
  return end ? { start: start.start, end: end.start } : { start: start.start };
}

/** What a cell gives for its column: a stored value, or option names to be turned into ids, or nothing. */
export type CellValue =
  | { readonly kind: 'value'; readonly value: unknown }
  | { readonly kind: 'options'; readonly names: readonly string[] }
  | null;

/** Reads one cell for its column's guess; a blank cell, or one that does not read, gives nothing. */
export function convertCell(guess: ColumnGuess, raw: string | undefined): CellValue {
  const cell = (raw ?? '').trim();
  if (cell === '') return null;
  switch (guess.type) {
    case 'number': {
      const digits = cell.replace(/[$€£¥₹₩,%\s]/g, '');
      const n = Number(digits);
      if (digits === '' || !Number.isFinite(n)) return null;
      return { kind: 'value', value: guess.format === 'percent' && cell.endsWith('%') ? n / 100 : n };
    }
    case 'checkbox':
      return TRUE_WORDS.has(cell.toLowerCase()) ? { kind: 'value', value: true } : null;
    case 'date': {
      const value = readDateOrRange(cell);
      return value ? { kind: 'value', value } : null;
    }
    case 'select':
      return { kind: 'options', names: [cell] };
    case 'multi_select': {
      const names = distinct(splitParts(cell));
      return names.length > 0 ? { kind: 'options', names } : null;
    }
    default:
      return { kind: 'value', value: cell };
  }
}
