// A database made from a planned table: the first column is the title, the others get guessed types.
import { TITLE_ID } from '../../databases/model/defaults';
import type { PropertyConfig } from '../../databases/model/types';
import { pause, type ImportContext, type PageRef } from './context';
import type { ColumnGuess } from './csv';
import type { TablePlan } from './tablePlan';

export interface TableDatabase {
  readonly databaseId: string;
  readonly hostPageId: string;
  /** The rows made, in table order. */
  readonly rows: readonly PageRef[];
}

/** Rows written per workspace transaction; the page gets a turn between them. */
export const ROWS_PER_STEP = 2000;

function configOf(guess: ColumnGuess): PropertyConfig | undefined {
  if (guess.type !== 'number') return undefined;
  return { number: { format: guess.format, decimals: null, showAs: 'number', divideBy: 100 } };
}

/**
 * Makes a full-page database from a planned table under the parent and counts
 * it; its rows count as pages. A host page under the import's parent is a root.
 */
export async function databaseFromTable(ctx: ImportContext, plan: TablePlan, name: string, parentId: string | null): Promise<TableDatabase> {
  const { store, dbs } = ctx.app;
  // The database and all its properties in one transaction: one update, one redraw, however wide the table.
  const { db, propertyIds } = store.transact(() => {
    const db = dbs.create({ inline: false, parentId, name, view: 'table', blankRows: 0 });
    for (const property of db.properties) if (property.id !== TITLE_ID) dbs.deleteProperty(db.id, property.id);
    dbs.updateProperty(db.id, TITLE_ID, { name: plan.titleName });
    const propertyIds = plan.columns.map(({ name, guess }) => {
      const property = dbs.addProperty(db.id, { type: guess.type, name, config: configOf(guess) });
      if (guess.type === 'select' || guess.type === 'multi_select') for (const option of guess.options) dbs.addOption(db.id, property.id, option);
      return property.id;
    });
    return { db, propertyIds };
  });
  ctx.stats.databases++;
  if (parentId === ctx.parentId) ctx.stats.rootIds.push(db.hostPageId);

  const rows: PageRef[] = [];
  for (let start = 0; start < plan.rows.length; start += ROWS_PER_STEP) {
    store.transact(() => {
      for (const row of plan.rows.slice(start, start + ROWS_PER_STEP)) {
        const values: Record<string, unknown> = {};
        plan.columns.forEach((column, i) => {
          const cell = row.cells[i];
          if (!cell) return;
          values[propertyIds[i]] = cell.kind === 'value' ? cell.value : optionIds(ctx, db.id, propertyIds[i], column.guess, cell.names);
        });
        rows.push({ id: dbs.addRow(db.id, { title: row.title, values, silent: true, templateId: null }), title: row.title });
      }
    });
    ctx.stats.pages += Math.min(ROWS_PER_STEP, plan.rows.length - start);
    await pause(ctx);
  }
  return { databaseId: db.id, hostPageId: db.hostPageId, rows };
}

function optionIds(ctx: ImportContext, databaseId: string, propertyId: string, guess: ColumnGuess, names: readonly string[]): string | string[] {
  const ids = names.map((n) => ctx.app.dbs.addOption(databaseId, propertyId, n).id);
  return guess.type === 'select' ? ids[0] : ids;
}
