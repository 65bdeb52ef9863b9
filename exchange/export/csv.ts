/** The byte order mark that tells spreadsheet programs the text is UTF-8. */
export const BOM = '\ufeff';

// Quotes also keep leading and trailing spaces, which some readers trim from bare cells.
const NEEDS_QUOTES = /["\n\r,]|^\s|\s$/;

// A spreadsheet runs a cell starting with one of these as a formula; a plain
// number is safe. Cells already starting with "'" before such a sign get one
// more, so the importer can take exactly one away.
const FORMULA_START = /^'*[=+\-@\t\r]/;
const PLAIN_NUMBER = /^[+-]?\d[\d,]*(?:\.\d+)?%?$/;

/** A cell with a leading "'" when a spreadsheet would read it as a formula. */
export function guardFormula(value: string): string {
  return FORMULA_START.test(value) && !PLAIN_NUMBER.test(value) ? `'${value}` : value;
}

/** One cell, guarded against formulas; quoted, with its quotes doubled, when it holds a quote, comma, line break or edge space. */
export function csvCell(value: string): string {
  const cell = guardFormula(value);
  return NEEDS_QUOTES.test(cell) ? `"${cell.replace(/"/g, '""')}"` : cell;
}

/** A table as CSV text: a byte order mark, rows joined and ended with CR LF. */
export function csvText(rows: readonly (readonly string[])[]): string {
  return BOM + rows.map((row) => row.map(csvCell).join(',') + '\r\n').join('');
}
