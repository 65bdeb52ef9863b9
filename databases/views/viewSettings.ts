// The choices and edits behind the view settings panel.
import type { DatabaseStore } from '../model/store';
import { typeFacts, type Database, type GroupSpec, type Property, type View, type ViewPatch } from '../model/types';
import { propertyValueType } from '../formula/infos';

/** The properties a view shows, in order: its `visible` ids naming existing non-title properties. */
export function shownProperties(database: Database, view: View): Property[] {
  const out: Property[] = [];
  for (const id of view.visible) {
    const p = database.properties.find((x) => x.id === id);
    if (p && p.type !== 'title' && !out.includes(p)) out.push(p);
  }
  return out;
}

export function hiddenProperties(database: Database, view: View): Property[] {
  const shown = new Set(shownProperties(database, view).map((p) => p.id));
  return database.properties.filter((p) => p.type !== 'title' && !shown.has(p.id));
}

/** Swaps a shown property with its neighbour (-1 up, +1 down). */
export function moveVisible(database: Database, view: View, propertyId: string, delta: -1 | 1): string[] {
  const ids = shownProperties(database, view).map((p) => p.id);
  const i = ids.indexOf(propertyId);
  const j = i + delta;
  if (i < 0 || j < 0 || j >= ids.length) return ids;
  [ids[i], ids[j]] = [ids[j], ids[i]];
  return ids;
}

export function hideVisible(database: Database, view: View, propertyId: string): string[] {
  return shownProperties(database, view)
    .map((p) => p.id)
    .filter((id) => id !== propertyId);
}

/** Showing appends at the end. */
export function showVisible(database: Database, view: View, propertyId: string): string[] {
  const ids = shownProperties(database, view).map((p) => p.id);
  return ids.includes(propertyId) ? ids : [...ids, propertyId];
}

export function showAllVisible(database: Database, view: View): string[] {
  return [...shownProperties(database, view), ...hiddenProperties(database, view)].map((p) => p.id);
}

/** What a board may group by (the Layout tab). */
export function boardGroupChoices(database: Database): Property[] {
  return database.properties.filter((p) => typeFacts(p.type).boardGroup);
}

/** What the Group tab offers: every property but files and buttons. */
export function groupChoices(database: Database, except?: string | null): Property[] {
  return database.properties.filter((p) => typeFacts(p.type).groupable && p.id !== except);
}

/** The grouping stored when a property is chosen in the Group tab. */
export function groupSpecFor(propertyId: string): GroupSpec {
  return { propertyId, hidden: [], order: [], granularity: 'month', bucket: 10 };
}

/** The grouping stored when a board's "Group by" is chosen in the Layout tab. */
export function boardGroupSpecFor(propertyId: string): GroupSpec {
  return { propertyId, hidden: [], order: [], granularity: 'week' };
}

export function isDateLike(property: Property): boolean {
  return typeFacts(property.type).dateLike;
}

/** Whether a grouping property offers a bucket size: numbers and number formulas. */
export function offersBucket(database: Database, property: Property): boolean {
  return property.type === 'number' || (property.type === 'formula' && propertyValueType(database, property) === 'number');
}

/** Date-like properties, for calendars and timelines. */
export function dateProperties(database: Database): Property[] {
  return database.properties.filter(isDateLike);
}

/** The property a calendar or timeline is shown by: its own when it still exists, else the first date-like one. */
export function shownDateProperty(database: Database, view: View): Property | null {
  const list = dateProperties(database);
  return list.find((p) => p.id === view.dateProperty) ?? list[0] ?? null;
}

/** Number-like properties a chart can measure. */
export function measurableProperties(database: Database): Property[] {
  return database.properties.filter((p) => typeFacts(p.type).measurable);
}

/** What every tab of the view settings is given. */
export interface TabProps {
  store: DatabaseStore;
  database: Database;
  view: View;
  editable: boolean;
  patch(p: ViewPatch): void;
  openPage(pageId: string): void;
}
