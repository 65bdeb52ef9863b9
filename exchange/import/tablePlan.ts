// What a CSV file becomes before anything is written: its header, each
// column's guessed type, and every row's title and converted cells. Pure, so
// it is worked out in the parsing worker.
import { convertCell, guessColumn, parseCsv, type CellValue, type ColumnGuess, type Table } from './csv';

/** The widest table an import makes into a database. */
export const MAX_CSV_COLUMNS = 500;
/** The most rows one CSV file makes. */
export const MAX_CSV_ROWS = 100_000;

export const tooManyColumns = (name: string) => `${name} has more than ${MAX_CSV_COLUMNS} columns; CSV files can have at most ${MAX_CSV_COLUMNS}.`;
export const tooManyRows = (name: string) => `${name} has more than 100,000 rows; CSV files can have at most 100,000.`;

export interface PlannedColumn {
  /** The column's place in the table, counting the title column as 0. */
  readonly index: number;
  readonly name: string;
  readonly guess: ColumnGuess;
}

export interface PlannedRow {
  readonly title: string;
  /** One per planned column, in order. */
  readonly cells: readonly CellValue[];
}

export interface TablePlan {
  readonly titleName: string;
  readonly columns: readonly PlannedColumn[];
  readonly rows: readonly PlannedRow[];
}

/** The plan of a table (header row first); fails with the message to show when it is too wide or too long. */
export function planTable(table: Table, fileName: string): TablePlan {
  const [header = [], ...data] = table;
  if (data.length > MAX_CSV_ROWS) throw new Error(tooManyRows(fileName));
  let width = header.length;
  for (const row of data) width = Math.max(width, row.length);
  if (width > MAX_CSV_COLUMNS) throw new Error(tooManyColumns(fileName));
  const columns: PlannedColumn[] = [];
  for (let index = 1; index < width; index++) {
    const guess = guessColumn(data.map((r) => r[index]));
    columns.push({ index, name: header[index]?.trim() || `Column ${index + 1}`, guess });
  }
  const rows = data.map((cells) => ({ title: (cells[0] ?? '').trim(), cells: columns.map((c) => convertCell(c.guess, cells[c.index])) }));
  return { titleName: header[0]?.trim() || 'Name', columns, rows };
}

/** The plan of a CSV text, or null when the table is empty. */
export function planCsv(text: string, fileName: string): TablePlan | null {
  const table = parseCsv(text);
  return table.length === 0 ? null : planTable(table, fileName);
}
