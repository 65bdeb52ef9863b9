// Reading and writing the records of one entry, always from the document itself,
// so a multi-step operation inside one transaction sees its own writes.
import type { Page } from '../../core/workspace/page';
import type { StoreCore as DatabaseStore } from './storeCore';
import { plain, readProperties, readViews } from './entry';
import type { Property, Row, View } from './types';

export function propertiesOf(store: DatabaseStore, databaseId: string): Property[] {
  return readProperties(store.dbMap(databaseId));
}

export function viewsOf(store: DatabaseStore, databaseId: string): View[] {
  return readViews(store.dbMap(databaseId));
}

/** Stores a whole property record. */
export function writeProperty(store: DatabaseStore, databaseId: string, property: Property): void {
  store.propMap(databaseId).set(property.id, plain(property));
}

/** Stores a view record when it differs from what is stored. */
export function writeView(store: DatabaseStore, databaseId: string, view: View): void {
  const map = store.viewMap(databaseId);
  const next = plain(view);
  if (JSON.stringify(map.get(view.id)) !== JSON.stringify(next)) map.set(view.id, next);
}

/**
 * The pages of a database's rows and templates: every page that holds its
 * values, those in Trash included, so a row restored later reads in the
 * current schema. Bulk changes read values off these records directly.
 */
export function pagesHoldingValues(store: DatabaseStore, databaseId: string): Page[] {
  const ws = store.workspace;
  const trashed = ws.trash().filter((p) => p.rowOf === databaseId || p.templateOf === databaseId);
  return [...ws.rows(databaseId), ...ws.templates(databaseId), ...trashed];
}

/** The rows of `pagesHoldingValues`. */
export function rowsAndTemplates(store: DatabaseStore, databaseId: string): Row[] {
  return pagesHoldingValues(store, databaseId).map((p) => store.toRow(p));
}

/** Writes one value without counting it as an edit of the page. */
export function writeQuietly(store: DatabaseStore, pageId: string, propertyId: string, value: unknown): void {
  store.workspace.setProp(pageId, propertyId, value === undefined ? null : value, { touch: false });
}

/** Writes one property's value on many pages at once, none counting as an edit (null clears). */
export function writeQuietlyAll(store: DatabaseStore, propertyId: string, values: Iterable<readonly [pageId: string, value: unknown]>): void {
  store.workspace.setPropOnPages(propertyId, values);
}
