/** The byte order mark that tells spreadsheet programs the text is UTF-8. */
export const BOM = '\ufeff';

const NEEDS_QUOTES = /["\n\r,]/;

/** One cell: quoted, with its quotes doubled, when it holds a quote, comma or line break. */
export function csvCell(value: string): string {
  return NEEDS_QUOTES.test(value) ? `"${value.replace(/"/g, '""')}"` : value;
}

/** A table as CSV text: a byte order mark, rows joined and ended with CR LF. */
export function csvText(rows: readonly (readonly string[])[]): string {
  return BOM + rows.map((row) => row.map(csvCell).join(',') + '\r\n').join('');
}
