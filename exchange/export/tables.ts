import type { Page } from '../../core/workspace/page';
import type { Database, Property, Row } from '../../databases/model/types';
import { MAIN_SET } from '../../databases/model/types';
import { runView } from '../../databases/query/runView';
import { exportText } from '../../databases/values/typedValue';
import type { RowProperty } from './context';
import type { ExportSource } from './source';

type Dbs = ExportSource['dbs'];

// Databases written before the title property existed still show their titles.
const FALLBACK_TITLE: Property = Object.freeze({ id: 'title', name: 'Title', type: 'title', order: 'a0' });

function titleProperty(db: Database): Property {
  return db.properties.find((p) => p.type === 'title') ?? FALLBACK_TITLE;
}

// A damaged value or formula must not end the export: its cell stays empty.
function cellText(dbs: Dbs, row: Row, property: Property): string {
  try {
    return exportText(dbs.computer(), row, property);
  } catch {
    return '';
  }
}

/**
 * A database as a table of strings, header first: the title, then the view's
 * visible properties (all of them without a view), then its rows as the view
 * shows them (filtered and sorted, "me" being the workspace's actor).
 */
export function databaseTable(source: Pick<ExportSource, 'dbs' | 'store'>, databaseId: string, viewSet: string = MAIN_SET, viewId?: string): string[][] | null {
  const { dbs } = source;
  const db = dbs.database(databaseId);
  if (!db) return null;
  const views = dbs.views(databaseId, viewSet);
  const view = views.find((v) => v.id === viewId) ?? views[0] ?? null;
  const byId = new Map(db.properties.map((p) => [p.id, p]));
  const title = titleProperty(db);
  const ids = view ? view.visible : db.properties.map((p) => p.id);
  const columns = [title];
  for (const id of new Set(ids)) {
    const p = byId.get(id);
    if (p && p !== title && p.type !== 'title' && p.type !== 'button') columns.push(p);
  }
  const all = dbs.rows(databaseId);
  let rows: readonly Row[] = all;
  if (view) {
    try {
      rows = runView(db, view, all, dbs.computer(), { me: source.store.actor }).rows;
    } catch {
      // A view whose rules cannot be run still exports every row.
      rows = all;
    }
  }
  return [columns.map((p) => p.name), ...rows.map((row) => columns.map((p) => cellText(dbs, row, p)))];
}

/** The properties of a row page with their export text, leaving out the title, buttons and empty values. */
export function rowProperties(source: Pick<ExportSource, 'dbs'>, page: Page): RowProperty[] {
  if (!page.rowOf) return [];
  const db = source.dbs.database(page.rowOf);
  const row = source.dbs.row(page.id);
  if (!db || !row) return [];
  const out: RowProperty[] = [];
  for (const p of db.properties) {
    if (p.type === 'title' || p.type === 'button') continue;
    const value = cellText(source.dbs, row, p);
    if (value !== '') out.push({ name: p.name, value });
  }
  return out;
}
