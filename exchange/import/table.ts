// A database made from a table: the first column is the title, the others get guessed types.
import { TITLE_ID } from '../../databases/model/defaults';
import type { PropertyConfig } from '../../databases/model/types';
import type { ImportContext, PageRef } from './context';
import { convertCell, guessColumn, type ColumnGuess, type Table } from './csv';

export interface TableDatabase {
  readonly databaseId: string;
  readonly hostPageId: string;
  /** The rows made, in table order. */
  readonly rows: readonly PageRef[];
}

function configOf(guess: ColumnGuess): PropertyConfig | undefined {
  if (guess.type !== 'number') return undefined;
  return { number: { format: guess.format, decimals: null, showAs: 'number', divideBy: 100 } };
}

/**
 * Makes a full-page database from a table (header row first) under the parent
 * and counts it; its rows count as pages. A host page under the import's parent is a root.
 */
export function databaseFromTable(ctx: ImportContext, table: Table, name: string, parentId: string | null): TableDatabase {
  const { store, dbs } = ctx.app;
  const [header = [], ...data] = table;
  const db = dbs.create({ inline: false, parentId, name, view: 'table', blankRows: 0 });
  for (const property of db.properties) if (property.id !== TITLE_ID) dbs.deleteProperty(db.id, property.id);
  dbs.updateProperty(db.id, TITLE_ID, { name: header[0]?.trim() || 'Name' });
  ctx.stats.databases++;
  if (parentId === ctx.parentId) ctx.stats.rootIds.push(db.hostPageId);

  const width = Math.max(header.length, ...data.map((r) => r.length));
  const columns: { index: number; propertyId: string; guess: ColumnGuess }[] = [];
  for (let index = 1; index < width; index++) {
    const guess = guessColumn(data.map((r) => r[index]));
    const property = dbs.addProperty(db.id, { type: guess.type, name: header[index]?.trim() || `Column ${index + 1}`, config: configOf(guess) });
    if (guess.type === 'select' || guess.type === 'multi_select') for (const option of guess.options) dbs.addOption(db.id, property.id, option);
    columns.push({ index, propertyId: property.id, guess });
  }

  const rows: PageRef[] = [];
  store.transact(() => {
    for (const cells of data) {
      const values: Record<string, unknown> = {};
      for (const { index, propertyId, guess } of columns) {
        const cell = convertCell(guess, cells[index]);
        if (!cell) continue;
        values[propertyId] = cell.kind === 'value' ? cell.value : optionIds(ctx, db.id, propertyId, guess, cell.names);
      }
      const title = (cells[0] ?? '').trim();
      rows.push({ id: dbs.addRow(db.id, { title, values, silent: true, templateId: null }), title });
    }
  });
  ctx.stats.pages += rows.length;
  return { databaseId: db.id, hostPageId: db.hostPageId, rows };
}

function optionIds(ctx: ImportContext, databaseId: string, propertyId: string, guess: ColumnGuess, names: readonly string[]): string | string[] {
  const ids = names.map((n) => ctx.app.dbs.addOption(databaseId, propertyId, n).id);
  return guess.type === 'select' ? ids[0] : ids;
}
