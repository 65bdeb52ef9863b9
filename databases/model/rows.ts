// Rows: adding, setting values, mirroring two-way relations, date reminders,
// deleting and duplicating.
import { reminderTime, startOfDay, writeStoredDate } from '../values/dates';
import { idList, isNoValue, storedJson } from '../values/stored';
import { TITLE_ID } from './defaults';
import { plain, readProperty } from './entry';
import { filterDefaults } from './filters';
import { propertiesOf, writeQuietly } from './records';
import type { AddRowOptions, StoreCore as DatabaseStore } from './storeCore';
import { computedTypes } from './types';
import type { Database, Property } from './types';

/** A reminder of a row's date value, as the workspace store keeps them. */
export interface RowReminder {
  id: string;
  at: number;
  label: string;
}

/** Replaces "@today", "@now" (dates) and "@me" (people) by what they stand for now. */
export function resolveDynamic(store: DatabaseStore, database: Database, propertyId: string, value: unknown): unknown {
  const property = database.properties.find((p) => p.id === propertyId);
  if (!property) return value;
  if (property.type === 'date' && value && typeof value === 'object' && !Array.isArray(value)) {
    const start = (value as { start?: unknown }).start;
    if (start === '@today') return { ...value, start: writeStoredDate(startOfDay(store.now())) };
    if (start === '@now') return { ...value, start: writeStoredDate(store.now(), true) };
  }
  if (property.type === 'person' && Array.isArray(value)) {
    const ids = value.map((id) => (id === '@me' ? store.workspace.actor : id));
    return ids.filter((id, i) => ids.indexOf(id) === i);
  }
  return value;
}

/** A value as the store keeps it: relations limited to one keep the last id; empty values become none. */
function normalise(property: Property, value: unknown): unknown {
  let v = value;
  if (property.type === 'relation' && property.relation?.limit === 'one' && Array.isArray(v)) v = v.slice(-1);
  if (property.type === 'number' && typeof v === 'number' && !Number.isFinite(v)) return null;
  return isNoValue(v, property) ? null : v;
}

export function addRow(store: DatabaseStore, databaseId: string, options: AddRowOptions): string {
  store.dbMap(databaseId);
  const database = store.database(databaseId)!;
  const view = store.view(databaseId, options.viewId);
  const templateId = options.templateId !== undefined ? options.templateId : (view?.defaultTemplateId ?? null);
  const templatePage = templateId ? store.workspace.getPage(templateId) : undefined;
  const template = templatePage && templatePage.templateOf === databaseId && templatePage.deletedAt === null ? templatePage : undefined;
  // The summary is cached outside a transaction and built fresh inside one, so it is current either way.
  const properties = database.properties;
  const start: Record<string, unknown> = {
    ...plain(template?.props ?? {}),
    ...filterDefaults(view?.filter, properties, store.workspace.actor),
    ...plain(options.values ?? {}),
  };

  const rowId = store.transact(() => {
    const values: Record<string, unknown> = {};
    for (const property of properties) {
      if (property.id === TITLE_ID || computedTypes.has(property.type)) continue;
      if (property.type === 'unique_id') {
        const counters = store.counterMap(databaseId);
        const stored = counters.get(property.id);
        const next = (typeof stored === 'number' && Number.isFinite(stored) ? stored : 0) + 1;
        counters.set(property.id, next);
        values[property.id] = next;
        continue;
      }
      const v = normalise(property, resolveDynamic(store, database, property.id, start[property.id]));
      if (v !== null) values[property.id] = v;
      else if (property.type === 'status') {
        const todo = property.statusGroups?.find((g) => g.id === 'todo')?.optionIds.find((id) => property.options?.some((o) => o.id === id));
        const first = todo ?? property.options?.[0]?.id;
        if (first) values[property.id] = first;
      }
    }
    const page = store.workspace.createPage({
      parentId: (store.dbMap(databaseId).get('hostPageId') as string) || null,
      rowOf: databaseId,
      title: options.title ?? template?.title ?? '',
      icon: template?.icon ?? null,
      afterId: options.afterId,
      beforeId: options.beforeId,
      props: values,
    });
    if (template?.cover) store.workspace.updatePage(page.id, { cover: template.cover }, { touch: false });
    for (const property of properties) {
      if (property.type === 'relation' && values[property.id] !== undefined) {
        syncRelation(store, database, property, page.id, [], idList(values[property.id]));
      }
    }
    syncDateReminders(store, page.id, properties);
    return page.id;
  });

  if (template) void copyContent(store, template.id, rowId);
  if (!options.silent) {
    const row = store.row(rowId);
    if (row) store.runAutomations(databaseId, { kind: 'added', row });
  }
  return rowId;
}

async function copyContent(store: DatabaseStore, fromPageId: string, toPageId: string): Promise<void> {
  try {
    await store.effects.copyContent?.(fromPageId, toPageId);
  } catch (error) {
    console.error('[databases] copying template content failed:', error);
  }
}

/** Sets one value of a row or template, mirrors relations and reminders, then runs the automations. */
export function setValue(store: DatabaseStore, rowId: string, propertyId: string, value: unknown, options: { fromAutomation?: boolean } = {}): void {
  const page = store.workspace.getPage(rowId);
  const databaseId = page?.rowOf ?? page?.templateOf;
  if (!page || !databaseId || !store.hasDatabase(databaseId)) throw new Error(`${rowId} is not a database row`);
  if (propertyId === TITLE_ID) {
    const title = typeof value === 'string' ? value : value === null || value === undefined ? '' : String(value);
    store.workspace.updatePage(rowId, { title });
    return;
  }
  const property = readProperty(propertyId, store.propMap(databaseId).get(propertyId));
  if (!property || computedTypes.has(property.type) || property.type === 'unique_id') return;
  const next = normalise(property, value);
  const before = page.props[propertyId];
  if (storedJson(before) === storedJson(next)) return;
  const isRow = page.rowOf !== null;
  const database = store.database(databaseId)!;
  store.transact(() => {
    store.workspace.setProp(rowId, propertyId, next === null ? null : plain(next));
    if (property.type === 'relation' && isRow) syncRelation(store, database, property, rowId, idList(before), idList(next));
    if (property.type === 'date') syncDateReminders(store, rowId);
  });
  if (!isRow) return;
  const row = store.row(rowId);
  if (row) store.runAutomations(databaseId, { kind: 'changed', row, propertyId, before: before ?? null }, options.fromAutomation === true);
}

/**
 * Mirrors a change of a two-way relation into the reverse property of the
 * linked pages. Only a reverse that is still a relation answering this
 * property is written, so row ids never land in a value of another type.
 */
export function syncRelation(
  store: DatabaseStore,
  _database: Database,
  property: Property,
  rowId: string,
  before: readonly string[],
  after: readonly string[],
): void {
  const targetId = property.relation?.databaseId;
  const reverseId = property.relation?.relatedPropertyId;
  if (!targetId || !reverseId || !store.hasDatabase(targetId)) return;
  const reverse = readProperty(reverseId, store.propMap(targetId).get(reverseId));
  if (!reverse || reverse.type !== 'relation') return;
  const added = after.filter((id) => !before.includes(id));
  const removed = before.filter((id) => !after.includes(id));
  if (added.length === 0 && removed.length === 0) return;
  const write = (pageId: string, pid: string, ids: string[]): void => writeQuietly(store, pageId, pid, ids.length > 0 ? ids : null);
  store.transact(() => {
    for (const targetPageId of added) {
      const target = store.workspace.getPage(targetPageId);
      if (!target) continue;
      const list = idList(target.props[reverseId]);
      if (list.includes(rowId)) continue;
      if (reverse.relation?.limit === 'one') {
        // The target may link back to one row only: unlink it from the rows it pointed to.
        for (const otherId of list) {
          const other = store.workspace.getPage(otherId);
          if (!other) continue;
          write(otherId, property.id, idList(other.props[property.id]).filter((id) => id !== targetPageId));
        }
        write(targetPageId, reverseId, [rowId]);
      } else {
        write(targetPageId, reverseId, [...list, rowId]);
      }
    }
    for (const targetPageId of removed) {
      const target = store.workspace.getPage(targetPageId);
      if (!target) continue;
      const list = idList(target.props[reverseId]);
      if (list.includes(rowId)) write(targetPageId, reverseId, list.filter((id) => id !== rowId));
    }
  });
}

/** The reminders a row's date values ask for. Templates never remind: they are not real items. */
export function rowReminders(store: DatabaseStore, rowId: string, properties?: readonly Property[]): RowReminder[] {
  const page = store.workspace.getPage(rowId);
  if (!page?.rowOf || !store.hasDatabase(page.rowOf)) return [];
  const list: RowReminder[] = [];
  for (const property of properties ?? propertiesOf(store, page.rowOf)) {
    if (property.type !== 'date') continue;
    const at = reminderTime(page.props[property.id]);
    if (at !== null) list.push({ id: `${rowId}:${property.id}`, at, label: property.name });
  }
  return list;
}

/** Hands the row's date reminders to the workspace store, replacing its earlier ones. */
export function syncDateReminders(store: DatabaseStore, rowId: string, properties?: readonly Property[]): void {
  store.workspace.syncReminders(rowId, rowReminders(store, rowId, properties), 'props');
}

/** Moves rows to the trash; the returned function restores exactly what was trashed. */
export function deleteRows(store: DatabaseStore, ids: readonly string[]): () => void {
  const trashed = store.workspace.deletePages(ids);
  return () => store.workspace.restorePages(trashed);
}

/** Adds a copy of a row after it, with its title, values, icon, cover and content. */
export function duplicateRow(store: DatabaseStore, rowId: string): string {
  const row = store.row(rowId);
  const page = store.workspace.getPage(rowId);
  if (!row || !page?.rowOf) throw new Error(`Unknown row ${rowId}`);
  const copyId = store.addRow(page.rowOf, { afterId: rowId, title: page.title, values: plain(page.props), templateId: null });
  if (page.icon !== null || page.cover !== null) store.workspace.updatePage(copyId, { icon: page.icon, cover: page.cover }, { touch: false });
  void copyContent(store, rowId, copyId);
  return copyId;
}
