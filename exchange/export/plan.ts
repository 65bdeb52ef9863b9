import type { Page } from '../../core/workspace/page';
import type { Database } from '../../databases/model/types';
import { FolderNames, safeFileName } from './fileNames';
import { joinPath } from './paths';
import type { ExportSource } from './source';

/** What an export will write, decided before any file is. */
export interface ExportPlan {
  /** The pages to export, in visiting order. */
  readonly pages: readonly Page[];
  /** Page id → path inside the export, without extension. */
  readonly paths: ReadonlyMap<string, string>;
  /** Page id → database, for full-page databases. */
  readonly dbOf: ReadonlyMap<string, Database>;
}

/** The full-page database a page stands for, when it exists. */
export function pageDatabase(source: Pick<ExportSource, 'dbs'>, page: Page): Database | null {
  if (!page.databaseId) return null;
  const db = source.dbs.database(page.databaseId);
  return db && !db.inline ? db : null;
}

/** The inline databases a page hosts. */
export function hostedDatabases(source: Pick<ExportSource, 'dbs'>, pageId: string): Database[] {
  return source.dbs.databases().filter((db) => db.inline && db.hostPageId === pageId);
}

/**
 * Plans an export of the given pages: each gets a unique path in its folder,
 * and, when recursive, a database page's rows, then its sub-pages, then the rows
 * of its inline databases follow it into folders beneath it. A page met twice
 * (asked for with an ancestor, or in a damaged tree) is written once.
 */
export function planExport(source: Pick<ExportSource, 'store' | 'dbs'>, pageIds: readonly string[], recursive: boolean): ExportPlan {
  const { store } = source;
  const pages: Page[] = [];
  const paths = new Map<string, string>();
  const dbOf = new Map<string, Database>();
  const names = new FolderNames();

  const visit = (page: Page, folder: string) => {
    if (paths.has(page.id)) return;
    const path = joinPath(folder, names.take(folder, safeFileName(page.title)));
    paths.set(page.id, path);
    pages.push(page);
    const db = pageDatabase(source, page);
    // A database page is its table even when exported alone.
    if (db) dbOf.set(page.id, db);
    if (!recursive) return;
    if (db) for (const row of store.rows(db.id)) visit(row, path);
    for (const child of store.children(page.id)) visit(child, path);
    for (const inline of hostedDatabases(source, page.id)) {
      const sub = joinPath(path, safeFileName(inline.name, 'Database'));
      for (const row of store.rows(inline.id)) visit(row, sub);
    }
  };

  for (const id of pageIds) {
    const page = store.getPage(id);
    if (page) visit(page, '');
  }
  return { pages, paths, dbOf };
}
