// What the property menu does, as functions of the store, so each action is tested without drawing.
import type { DatabaseStore } from '../model/store';
import type { Database, Property, PropertyType, View } from '../model/types';
import { PROPERTY_TYPES, propertyTypes } from '../model/types';
import { addRuleOn, editableRoot } from './filterEdit';
import { UNDO_TOAST_MS, type ToastFn } from './rowActions';

export interface TypeChoice {
  readonly type: PropertyType;
  readonly label: string;
  readonly hint?: string;
}

/** The type list: every type but the title, in menu order. */
export function typeChoices(): TypeChoice[] {
  return propertyTypes.filter((t) => t !== 'title').map((type) => ({ type, label: PROPERTY_TYPES[type].label, hint: PROPERTY_TYPES[type].hint }));
}

/** The menu's title. */
export function propertyMenuTitle(property: Pick<Property, 'name'>): string {
  return `${property.name} property`;
}

/** Stores a new name when it is not blank and differs; returns whether it did. */
export function renameProperty(store: DatabaseStore, databaseId: string, property: Property, text: string): boolean {
  const name = text.trim();
  if (name === '' || name === property.name) return false;
  store.updateProperty(databaseId, property.id, { name });
  return true;
}

/** "Sort ascending"/"Sort descending": this sort replaces all others. */
export function sortByProperty(store: DatabaseStore, databaseId: string, viewId: string, propertyId: string, direction: 'asc' | 'desc'): void {
  store.updateView(databaseId, viewId, { sorts: [{ propertyId, direction }] });
}

/** "Filter": a default rule for the property joins the root of the view's filter. */
export function filterByProperty(store: DatabaseStore, database: Database, view: View, propertyId: string): void {
  store.updateView(database.id, view.id, { filter: addRuleOn(editableRoot(view.filter), database, propertyId) });
}

/**
 * "Insert left"/"Insert right": a new text property shown beside this one in
 * this view only (other tables get it at the end, as any new property). Right of
 * the title means the start.
 */
export function insertBeside(store: DatabaseStore, database: Database, view: View, propertyId: string, side: 'left' | 'right'): Property {
  return store.transact(() => {
    const added = store.addProperty(database.id, { type: 'text', viewId: view.id });
    const rest = view.visible.filter((id) => id !== added.id);
    const at = rest.indexOf(propertyId);
    let index: number;
    if (propertyId === 'title' || at < 0) index = 0;
    else index = side === 'left' ? at : at + 1;
    const visible = [...rest.slice(0, index), added.id, ...rest.slice(index)];
    store.updateView(database.id, view.id, { visible });
    return added;
  });
}

export function hideInView(store: DatabaseStore, databaseId: string, view: View, propertyId: string): void {
  store.updateView(databaseId, view.id, { visible: view.visible.filter((id) => id !== propertyId) });
}

export function toggleFreeze(store: DatabaseStore, databaseId: string, view: View): void {
  store.updateView(databaseId, view.id, { freezeFirst: !view.freezeFirst });
}

export function toggleWrap(store: DatabaseStore, databaseId: string, view: View): void {
  store.updateView(databaseId, view.id, { wrap: !view.wrap });
}

/** Deletes a property and offers Undo, which brings back the property and every view. */
export function deletePropertyWithUndo(store: DatabaseStore, databaseId: string, property: Property, toast: ToastFn): void {
  const undo = store.deleteProperty(databaseId, property.id);
  toast(`Deleted “${property.name}”`, { duration: UNDO_TOAST_MS, action: { label: 'Undo', run: undo } });
}

/** The view commands a property offers when its menu opens from a view. */
export interface ViewCommand {
  readonly id: string;
  readonly label: string;
  readonly danger?: boolean;
  run(): void;
}

export function viewCommands(
  store: DatabaseStore,
  database: Database,
  view: View,
  property: Property,
  hooks: { openFilters(): void },
): ViewCommand[] {
  const id = property.id;
  const out: ViewCommand[] = [
    { id: 'sort-asc', label: 'Sort ascending', run: () => sortByProperty(store, database.id, view.id, id, 'asc') },
    { id: 'sort-desc', label: 'Sort descending', run: () => sortByProperty(store, database.id, view.id, id, 'desc') },
  ];
  if (property.type !== 'button') {
    out.push({
      id: 'filter',
      label: 'Filter',
      run: () => {
        filterByProperty(store, database, view, id);
        hooks.openFilters();
      },
    });
  }
  if (view.type === 'table') {
    if (id === 'title') {
      out.push({ id: 'freeze', label: view.freezeFirst ? 'Unfreeze column' : 'Freeze column', run: () => toggleFreeze(store, database.id, view) });
    }
    out.push({ id: 'wrap', label: view.wrap ? "Don't wrap text" : 'Wrap text', run: () => toggleWrap(store, database.id, view) });
    if (id !== 'title') out.push({ id: 'insert-left', label: 'Insert left', run: () => void insertBeside(store, database, view, id, 'left') });
    out.push({ id: 'insert-right', label: 'Insert right', run: () => void insertBeside(store, database, view, id, 'right') });
  }
  if (view.visible.includes(id)) out.push({ id: 'hide', label: 'Hide in view', run: () => hideInView(store, database.id, view, id) });
  return out;
}

/** Turns a unique id prefix being typed into its stored form. */
export function tidyPrefix(text: string): string {
  return text.replace(/\s+/g, '').toUpperCase().slice(0, 12);
}

/** The hint under a unique id's prefix. */
export function uniqueIdHint(prefix: string): string {
  const p = prefix.trim();
  return `Every row gets the next number automatically: ${p ? `${p}-1, ${p}-2…` : '1, 2, 3…'}`;
}

export const OPTION_DRAG_TYPE = 'text/x-option';

/** Where "Move {name} up" puts an option: before the previous option of the same list (or status group); null at the top. */
export function optionUpIndex(all: readonly { id: string }[], shown: readonly { id: string }[], optionId: string): number | null {
  const i = shown.findIndex((o) => o.id === optionId);
  if (i <= 0) return null;
  const at = all.findIndex((o) => o.id === shown[i - 1].id);
  return at < 0 ? null : at;
}

/** Where an option dropped on another option's line goes: that line's position in the option list. */
export function optionDropIndex(all: readonly { id: string }[], targetId: string): number | null {
  const at = all.findIndex((o) => o.id === targetId);
  return at < 0 ? null : at;
}
