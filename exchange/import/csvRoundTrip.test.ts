// @vitest-environment jsdom
import { expect, it } from 'vitest';
import { csvText } from '../export/csv';
import { databaseTable } from '../export/tables';
import { runImport } from './importers';
import { files, importTestApp, type ImportTestApp } from './testApp';

async function importAndExport(app: ImportTestApp, csv: string) {
  const stats = await runImport(app, files({ 'Values.csv': csv }), 'csv', null, app.saveFile);
  const db = app.dbs.database(app.store.getPage(stats.rootIds[0])!.databaseId)!;
  return { type: db.properties[1].type, table: databaseTable(app, db.id)! };
}

// Each row: one column's cells, the type it must be read as, and the text each cell must export as.
const cases: [string, string[], string, string[]][] = [
  ['zip codes keep their leading zeros', ['08123', '10001'], 'text', ['08123', '10001']],
  ['decimals keep their trailing zeros', ['1.50', '2'], 'text', ['1.50', '2']],
  ['digits past a number\'s precision', ['12345678901234567890', '1'], 'text', ['12345678901234567890', '1']],
  ['plain numbers', ['1', '-2', '3.5'], 'number', ['1', '-2', '3.5']],
  ['grouped numbers', ['1,234', '5'], 'number', ['1,234', '5']],
  ['percentages', ['10%', '25.5%'], 'number', ['10%', '25.5%']],
  ['dollars', ['$3.50', '-$2.00'], 'number', ['$3.50', '-$2.00']],
  ['a lone comma', [',', 'a'], 'text', [',', 'a']],
  ['parts not written as the export writes them', ['a,b', 'c'], 'text', ['a,b', 'c']],
  ['tags', ['a, b', 'b', 'c, a'], 'multi_select', ['a, b', 'b', 'c, a']],
  ['formulas and signs', ["=cmd|' /C calc'!A0", '+1+2', '-x', '@SUM(A1)', "'=already", "'plain"], 'text', ["=cmd|' /C calc'!A0", '+1+2', '-x', '@SUM(A1)', "'=already", "'plain"]],
  ['quotes and line breaks', ['say "hi"', 'two\nlines', 'a\r\nb'], 'text', ['say "hi"', 'two\nlines', 'a\r\nb']],
  ['spaces around text are trimmed once', ['  a  ', ' b'], 'text', ['a', 'b']],
  ['ticks', ['yes', 'no', ''], 'checkbox', ['Yes', 'No', 'No']],
];

it.each(cases)('CSV round trip: %s', async (_name, cells, type, exported) => {
  const app = await importTestApp();
  const csv = csvText([['Name', 'Value'], ...cells.map((c, i) => [`r${i + 1}`, c])]);
  const first = await importAndExport(app, csv);
  expect(first.type).toBe(type);
  expect(first.table.slice(1).map((r) => r[1])).toEqual(exported);
  const again = await importAndExport(app, csvText(first.table));
  expect(again).toEqual(first);
});
