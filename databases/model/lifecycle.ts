// Whole databases: creating, naming, presence of inline blocks, purging and
// copying a schema for page duplication.
import * as Y from 'yjs';
import { newId, ID_LENGTH } from '../../core/shared/newId';
import { TITLE_ID, titleProperty } from './defaults';
import { nested, plain, readProperty, readView, type EntryMapKey } from './entry';
import type { CreateDatabaseOptions, StoreCore as DatabaseStore } from './storeCore';
import { MAIN_SET } from './types';
import type { Database, Property } from './types';

const NESTED: readonly EntryMapKey[] = ['properties', 'views', 'automations', 'counters'];

export function createDatabase(store: DatabaseStore, options: CreateDatabaseOptions): Database {
  const id = newId(ID_LENGTH.database);
  const layout = options.view ?? 'table';
  const ws = store.workspace;
  store.transact(() => {
    let hostPageId = options.hostPageId ?? '';
    if (!options.inline) {
      hostPageId = ws.createPage({ parentId: options.parentId ?? null, title: options.name ?? '', databaseId: id }).id;
    } else if (!ws.getPage(hostPageId)) {
      throw new Error(`Unknown page ${hostPageId}`);
    }
    const entry = new Y.Map<unknown>();
    ws.databases.set(id, entry);
    entry.set('id', id);
    entry.set('hostPageId', hostPageId);
    entry.set('inline', options.inline);
    entry.set('name', options.inline ? (options.name ?? '') : '');
    entry.set('icon', null);
    for (const key of NESTED) entry.set(key, new Y.Map<unknown>());
    store.propMap(id).set(TITLE_ID, titleProperty());
    const preferred =
      layout === 'board' || layout === 'chart'
        ? store.addProperty(id, { type: 'status', name: 'Status' })
        : layout === 'calendar'
          ? store.addProperty(id, { type: 'date', name: 'Date' })
          : layout === 'timeline'
            ? store.addProperty(id, { type: 'date', name: 'Dates' })
            : store.addProperty(id, { type: 'multi_select', name: 'Tags' });
    const view = store.addView(id, MAIN_SET, layout, { propertyId: preferred.id });
    if (layout === 'table' || layout === 'list' || layout === 'gallery') store.updateView(id, view.id, { visible: [preferred.id] });
    const blank = options.blankRows ?? (layout === 'table' || layout === 'board' ? 3 : 0);
    for (let i = 0; i < blank; i++) store.addRow(id, { silent: true });
  });
  return store.database(id) as Database;
}

/** Renames: an inline database's entry, a full-page one's host page. */
export function setName(store: DatabaseStore, id: string, name: string): void {
  const entry = store.dbMap(id);
  if (entry.get('inline') === true) {
    if (entry.get('name') !== name) store.transact(() => entry.set('name', name));
  } else {
    store.workspace.updatePage(entry.get('hostPageId') as string, { title: name });
  }
}

export function setIcon(store: DatabaseStore, id: string, icon: string | null): void {
  const entry = store.dbMap(id);
  if (entry.get('inline') === true) {
    if (entry.get('icon') !== icon) store.transact(() => entry.set('icon', icon));
  } else {
    store.workspace.updatePage(entry.get('hostPageId') as string, { icon });
  }
}

/** Removes every database hosted by the given (permanently deleted) pages, in one transaction. */
export function purgeHosted(store: DatabaseStore, pageIds: readonly string[]): void {
  const gone = new Set(pageIds);
  const doomed: string[] = [];
  store.workspace.databases.forEach((entry, id) => {
    if (entry instanceof Y.Map && gone.has(entry.get('hostPageId') as string)) doomed.push(id);
  });
  if (doomed.length === 0) return;
  store.transact(() => {
    for (const id of doomed) store.workspace.databases.delete(id);
  });
}

/**
 * Marks a page's inline databases detached when their block is no longer in
 * its content, and attached again when it is; writes only what changes.
 */
export function syncInlinePresence(store: DatabaseStore, hostPageId: string, databaseIdsInContent: readonly string[]): void {
  const present = new Set(databaseIdsInContent);
  const changes: [Y.Map<unknown>, boolean][] = [];
  store.workspace.databases.forEach((entry) => {
    if (!(entry instanceof Y.Map) || entry.get('hostPageId') !== hostPageId || entry.get('inline') !== true) return;
    const detached = !present.has(entry.get('id') as string);
    if ((entry.get('detached') === true) !== detached) changes.push([entry as Y.Map<unknown>, detached]);
  });
  if (changes.length === 0) return;
  store.transact(() => {
    for (const [entry, detached] of changes) entry.set('detached', detached);
  });
}

/**
 * Writes a copy of a database's schema, views, automations and counters under
 * a new id. Relations to databases copied along (`idMap`) follow the copy;
 * others keep their target and become one-way.
 */
export function duplicateSchema(
  store: DatabaseStore,
  sourceId: string,
  newDatabaseId: string,
  newHostPageId: string,
  idMap: ReadonlyMap<string, string> | Readonly<Record<string, string>>,
): void {
  const mapped = (id: string): string | undefined => (idMap instanceof Map ? idMap.get(id) : (idMap as Record<string, string>)[id]);
  const source = store.dbMap(sourceId);
  store.transact(() => {
    const entry = new Y.Map<unknown>();
    store.workspace.databases.set(newDatabaseId, entry);
    entry.set('id', newDatabaseId);
    entry.set('hostPageId', newHostPageId);
    entry.set('inline', source.get('inline') === true);
    entry.set('name', typeof source.get('name') === 'string' ? source.get('name') : '');
    entry.set('icon', typeof source.get('icon') === 'string' ? source.get('icon') : null);
    const maps = {} as Record<EntryMapKey, Y.Map<unknown>>;
    for (const key of NESTED) {
      maps[key] = new Y.Map<unknown>();
      entry.set(key, maps[key]);
    }
    nested(source, 'properties')?.forEach((value, key) => {
      const p = readProperty(key, value);
      if (!p) return;
      let copy = plain(p) as Property;
      if (copy.relation) {
        const target = mapped(copy.relation.databaseId);
        copy = target
          ? { ...copy, relation: { ...copy.relation, databaseId: target } }
          : { ...copy, relation: { ...copy.relation, relatedPropertyId: null } };
      }
      maps.properties.set(key, copy);
    });
    nested(source, 'views')?.forEach((value, key) => {
      const v = readView(key, value);
      if (v) maps.views.set(key, { ...plain(v), defaultTemplateId: null });
    });
    nested(source, 'automations')?.forEach((value, key) => maps.automations.set(key, plain(value)));
    nested(source, 'counters')?.forEach((value, key) => maps.counters.set(key, value));
  });
}
