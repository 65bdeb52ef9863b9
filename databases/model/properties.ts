// Property operations: add, update, delete, duplicate, move, numbering, two-way
// relations and the rename of references inside formulas.
import { newId, ID_LENGTH } from '../../core/shared/newId';
import { renameInFormula, type RenameMode } from '../formula/rename';
import { TITLE_ID, typeDefaults } from './defaults';
import { plain, readProperty } from './entry';
import { withoutRulesOn } from './filters';
import { keyAfter, keyBefore } from './placement';
import { propertiesOf, rowsAndTemplates, viewsOf, writeProperty, writeQuietly, writeView } from './records';
import type { AddPropertyOptions, StoreCore as DatabaseStore } from './storeCore';
import { computedTypes, propertyTypeLabels } from './types';
import type { Property, PropertyPatch, View } from './types';
import { idList } from '../values/stored';

/** The name itself when no other property has it (ignoring case), else "name 1", "name 2", … */
export function uniqueName(store: DatabaseStore, databaseId: string, name: string, exceptPropertyId?: string): string {
  const taken = new Set(
    propertiesOf(store, databaseId)
      .filter((p) => p.id !== exceptPropertyId)
      .map((p) => p.name.toLowerCase()),
  );
  if (!taken.has(name.toLowerCase())) return name;
  for (let i = 1; ; i++) {
    const candidate = `${name} ${i}`;
    if (!taken.has(candidate.toLowerCase())) return candidate;
  }
}

export function addProperty(store: DatabaseStore, databaseId: string, options: AddPropertyOptions): Property {
  if (options.type === 'title') throw new Error('A database has exactly one title property');
  store.dbMap(databaseId);
  const list = propertiesOf(store, databaseId);
  const id = newId(ID_LENGTH.property);
  const record = {
    id,
    name: uniqueName(store, databaseId, options.name?.trim() || propertyTypeLabels[options.type]),
    type: options.type,
    order: keyAfter(list, options.afterId ?? list[list.length - 1]?.id),
    ...typeDefaults(options.type),
    ...plain(options.config ?? {}),
  } as Property;
  store.transact(() => {
    writeProperty(store, databaseId, record);
    for (const view of viewsOf(store, databaseId)) {
      if (view.type !== 'table' && view.id !== options.viewId) continue;
      if (view.visible.includes(id)) continue;
      const visible = [...view.visible];
      const at = options.afterId ? visible.indexOf(options.afterId) : -1;
      visible.splice(at >= 0 ? at + 1 : visible.length, 0, id);
      writeView(store, databaseId, { ...view, visible });
    }
    if (record.type === 'unique_id') numberRows(store, databaseId, id);
    if (record.type === 'relation' && options.twoWay && record.relation?.databaseId) linkRelation(store, databaseId, record);
  });
  return store.prop(databaseId, id);
}

/**
 * Merges a patch into a property. A relation pointed at another database
 * loses its reverse property in the old one, which would otherwise keep
 * mirroring into a property that no longer answers it.
 */
export function updateProperty(store: DatabaseStore, databaseId: string, propertyId: string, patch: PropertyPatch): void {
  const old = store.prop(databaseId, propertyId);
  const clean: Record<string, unknown> = { ...plain(patch) };
  for (const key of ['id', 'type', 'order']) delete clean[key];
  let next = { ...old, ...clean } as Property;
  if (patch.name !== undefined) next = { ...next, name: uniqueName(store, databaseId, patch.name.trim() || old.name, propertyId) };
  store.transact(() => {
    if (old.type === 'relation' && old.relation && next.relation && next.relation.databaseId !== old.relation.databaseId) {
      removeReverse(store, old);
      next = { ...next, relation: { ...next.relation, relatedPropertyId: null } };
    }
    writeProperty(store, databaseId, next);
    if (next.name !== old.name) renameInFormulas(store, databaseId, old.name, next.name);
    if (next.type === 'unique_id' && patch.uniqueId !== undefined) numberRows(store, databaseId, propertyId);
  });
}

/** Deletes the reverse property of a two-way relation, when it still answers this one. */
export function removeReverse(store: DatabaseStore, property: Property): void {
  const target = property.relation?.databaseId;
  const reverseId = property.relation?.relatedPropertyId;
  if (!target || !reverseId || !store.hasDatabase(target)) return;
  const reverse = readProperty(reverseId, store.propMap(target).get(reverseId));
  if (!reverse || reverse.type !== 'relation' || reverse.relation?.relatedPropertyId !== property.id) return;
  store.transact(() => {
    // Clear the link first so the reverse's deletion leaves this property alone.
    writeProperty(store, target, { ...reverse, relation: { ...reverse.relation!, relatedPropertyId: null } });
    deleteProperty(store, target, reverseId);
  });
}

export function unlinkRelation(store: DatabaseStore, databaseId: string, propertyId: string): void {
  const property = store.prop(databaseId, propertyId);
  if (property.type !== 'relation' || !property.relation) return;
  store.transact(() => {
    removeReverse(store, property);
    writeProperty(store, databaseId, { ...property, relation: { ...property.relation!, relatedPropertyId: null } });
  });
}

/** Hands out numbers to the rows without one, oldest first, continuing from the counter. */
export function numberRows(store: DatabaseStore, databaseId: string, propertyId: string): void {
  const counters = store.counterMap(databaseId);
  const stored = counters.get(propertyId);
  let counter = typeof stored === 'number' && Number.isFinite(stored) ? stored : 0;
  const rows = [...store.rows(databaseId)].sort((a, b) => a.createdAt - b.createdAt);
  store.transact(() => {
    for (const row of rows) {
      const v = row.values[propertyId];
      if (typeof v === 'number' && Number.isFinite(v)) continue;
      counter += 1;
      writeQuietly(store, row.id, propertyId, counter);
    }
    if (counters.get(propertyId) !== counter) counters.set(propertyId, counter);
  });
}

/** Adds the reverse side of a relation in its target database and back-fills it. */
export function linkRelation(store: DatabaseStore, databaseId: string, property: Property): void {
  const target = property.relation?.databaseId;
  if (!target || !store.hasDatabase(target) || !property.relation) return;
  // Already two-way: a second reverse would split the links between two properties.
  const existingId = store.prop(databaseId, property.id).relation?.relatedPropertyId;
  const existing = existingId ? readProperty(existingId, store.propMap(target).get(existingId)) : null;
  if (existing?.type === 'relation' && existing.relation?.relatedPropertyId === property.id) return;
  const self = target === databaseId;
  const name = self ? `${property.name} (related)` : `Related ${store.database(databaseId)?.name || 'Untitled'}`;
  store.transact(() => {
    const reverse = addProperty(store, target, {
      type: 'relation',
      name,
      config: { relation: { databaseId, relatedPropertyId: property.id, limit: 'none' } },
    });
    const current = store.prop(databaseId, property.id);
    writeProperty(store, databaseId, { ...current, relation: { ...current.relation!, relatedPropertyId: reverse.id } });
    // Gather first so every target page is written once.
    const additions = new Map<string, string[]>();
    for (const row of store.rows(databaseId)) {
      for (const t of idList(row.values[property.id])) {
        const list = additions.get(t) ?? [];
        if (!list.includes(row.id)) list.push(row.id);
        additions.set(t, list);
      }
    }
    for (const [pageId, ids] of additions) {
      const page = store.workspace.getPage(pageId);
      if (!page || page.rowOf !== target) continue;
      const existing = idList(page.props[reverse.id]);
      const merged = [...existing, ...ids.filter((id) => !existing.includes(id))];
      if (merged.length !== existing.length) writeQuietly(store, pageId, reverse.id, merged);
    }
  });
}

/** Rewrites `prop("old")` references in the formulas that can see this database's properties. */
export function renameInFormulas(store: DatabaseStore, databaseId: string, oldName: string, newName: string): void {
  if (oldName === newName) return;
  const listed = store.databases().map((d) => d.id);
  if (!listed.includes(databaseId) && store.hasDatabase(databaseId)) listed.push(databaseId);
  store.transact(() => {
    for (const id of listed) {
      const props = propertiesOf(store, id);
      const direct = id === databaseId;
      const method = props.some((p) => p.type === 'relation' && p.relation?.databaseId === databaseId);
      if (!direct && !method) continue;
      const mode: RenameMode = direct && method ? 'all' : direct ? 'direct' : 'method';
      for (const p of props) {
        if (p.type !== 'formula' || typeof p.formula?.expression !== 'string') continue;
        const rewritten = renameInFormula(p.formula.expression, oldName, newName, mode);
        if (rewritten !== p.formula.expression) writeProperty(store, id, { ...p, formula: { ...p.formula, expression: rewritten } });
      }
    }
  });
}

/** A view without any use of a deleted property. */
function viewWithout(view: View, propertyId: string): View {
  let next: View = {
    ...view,
    visible: view.visible.filter((id) => id !== propertyId),
    sorts: (view.sorts ?? []).filter((s) => s.propertyId !== propertyId),
    filter: view.filter ? withoutRulesOn(view.filter, propertyId) : null,
    groupBy: view.groupBy?.propertyId === propertyId ? null : view.groupBy,
    subGroupBy: view.subGroupBy?.propertyId === propertyId ? null : view.subGroupBy,
  };
  if (next.dateProperty === propertyId) {
    const { dateProperty: _gone, ...rest } = next;
    next = rest as View;
  }
  if (next.endDateProperty === propertyId) next = { ...next, endDateProperty: null };
  return next;
}

/** Deletes a property and its uses in views; the returned function undoes it. Row values stay. */
export function deleteProperty(store: DatabaseStore, databaseId: string, propertyId: string): () => void {
  if (propertyId === TITLE_ID) throw new Error("The title property can't be deleted");
  const property = store.prop(databaseId, propertyId);
  const savedViews = viewsOf(store, databaseId);
  let reverse: { databaseId: string; record: Property } | null = null;
  store.transact(() => {
    store.propMap(databaseId).delete(propertyId);
    for (const view of savedViews) writeView(store, databaseId, viewWithout(view, propertyId));
    const target = property.relation?.databaseId;
    const reverseId = property.relation?.relatedPropertyId;
    if (property.type === 'relation' && target && reverseId && store.hasDatabase(target)) {
      const record = readProperty(reverseId, store.propMap(target).get(reverseId));
      if (record?.relation) {
        reverse = { databaseId: target, record };
        writeProperty(store, target, { ...record, relation: { ...record.relation, relatedPropertyId: null } });
      }
    }
  });
  return () => {
    if (!store.hasDatabase(databaseId)) return;
    store.transact(() => {
      writeProperty(store, databaseId, property);
      for (const view of savedViews) store.viewMap(databaseId).set(view.id, plain(view));
      const r = reverse as { databaseId: string; record: Property } | null;
      if (r && store.hasDatabase(r.databaseId)) writeProperty(store, r.databaseId, r.record);
    });
  };
}

/** Adds "{name} (copy)" after a property with its settings (a relation copy is one-way) and its values. */
export function duplicateProperty(store: DatabaseStore, databaseId: string, propertyId: string): Property {
  if (propertyId === TITLE_ID) throw new Error("The title property can't be duplicated");
  const source = store.prop(databaseId, propertyId);
  const { id: _id, name: _name, order: _order, type, ...config } = plain(source) as Property;
  if (config.relation) config.relation = { ...config.relation, relatedPropertyId: null };
  return store.transact(() => {
    const copy = addProperty(store, databaseId, { type, name: `${source.name} (copy)`, afterId: propertyId, config });
    if (!computedTypes.has(type) && type !== 'unique_id') {
      for (const row of rowsAndTemplates(store, databaseId)) {
        const v = row.values[propertyId];
        if (v !== undefined && v !== null) writeQuietly(store, row.id, copy.id, plain(v));
      }
    }
    return store.prop(databaseId, copy.id);
  });
}

export function moveProperty(store: DatabaseStore, databaseId: string, propertyId: string, beforeId: string | null): void {
  const property = store.prop(databaseId, propertyId);
  const order = keyBefore(propertiesOf(store, databaseId), propertyId, beforeId);
  if (order !== property.order) store.transact(() => writeProperty(store, databaseId, { ...property, order }));
}
