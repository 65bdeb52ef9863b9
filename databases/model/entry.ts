// Reading a database entry of the workspace document into immutable records.
// Entries may come from other devices or older versions: every field is checked.
import * as Y from 'yjs';
import { compareOrder, FIRST_KEY } from '../../core/shared/orderKey';
import type { Page } from '../../core/workspace/page';
import { viewDefaults } from './defaults';
import { propertyTypes, viewTypes } from './types';
import type { Automation, Database, Property, PropertyType, View, ViewType } from './types';

/** The nested maps of an entry. */
export type EntryMapKey = 'properties' | 'views' | 'automations' | 'counters';

export function deepFreeze<T>(value: T): T {
  if (value !== null && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const inner of Object.values(value)) deepFreeze(inner);
  }
  return value;
}

/** A plain JSON copy, so a stored record never shares objects with a caller. */
export function plain<T>(value: T): T {
  return value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T);
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** A stored property record, or null when the value is not one. */
export function readProperty(key: string, value: unknown): Property | null {
  if (!isObject(value)) return null;
  const type = value.type as PropertyType;
  if (!propertyTypes.includes(type)) return null;
  return deepFreeze({
    ...(value as object),
    id: key,
    name: typeof value.name === 'string' ? value.name : '',
    type,
    order: typeof value.order === 'string' && value.order !== '' ? value.order : FIRST_KEY,
  } as Property);
}

/** A stored view record with defaults for any field an older version did not write. */
export function readView(key: string, value: unknown): View | null {
  if (!isObject(value)) return null;
  const type = (viewTypes.includes(value.type as ViewType) ? value.type : 'table') as ViewType;
  const set = typeof value.set === 'string' && value.set !== '' ? value.set : 'main';
  const order = typeof value.order === 'string' && value.order !== '' ? value.order : FIRST_KEY;
  const view = { ...viewDefaults(key, type, set, order), ...(value as object), id: key, type, set, order } as View;
  if (typeof view.name !== 'string') return deepFreeze({ ...view, name: '' });
  if (!Array.isArray(view.visible)) return deepFreeze({ ...view, visible: [] });
  return deepFreeze(view);
}

export function readAutomation(key: string, value: unknown): Automation | null {
  if (!isObject(value)) return null;
  return deepFreeze({
    name: '',
    enabled: false,
    trigger: { type: 'row_added' },
    actions: [],
    ...(value as object),
    id: key,
  } as Automation);
}

/** The nested map of an entry, or null when it is missing or not a map. */
export function nested(entry: Y.Map<unknown>, key: EntryMapKey): Y.Map<unknown> | null {
  const m = entry.get(key);
  return m instanceof Y.Map ? (m as Y.Map<unknown>) : null;
}

function readAll<T extends { id: string; order?: string }>(
  map: Y.Map<unknown> | null,
  read: (key: string, value: unknown) => T | null,
): T[] {
  const out: T[] = [];
  map?.forEach((value, key) => {
    const record = read(key, value);
    if (record) out.push(record);
  });
  return out;
}

/** Properties of an entry by order, then id. */
export function readProperties(entry: Y.Map<unknown>): Property[] {
  return readAll(nested(entry, 'properties'), readProperty).sort(compareOrder);
}

/** Views of an entry by order, then id. */
export function readViews(entry: Y.Map<unknown>): View[] {
  return readAll(nested(entry, 'views'), readView).sort(compareOrder);
}

/** Builds the summary of an entry; a full-page database takes its name and icon from its host page. */
export function buildSummary(id: string, entry: Y.Map<unknown>, host: Page | undefined): Database {
  const inline = entry.get('inline') === true;
  const name = inline ? entry.get('name') : host?.title;
  const icon = inline ? entry.get('icon') : host?.icon;
  return deepFreeze({
    id,
    name: typeof name === 'string' ? name : '',
    hostPageId: typeof entry.get('hostPageId') === 'string' ? (entry.get('hostPageId') as string) : '',
    inline,
    detached: entry.get('detached') === true,
    icon: typeof icon === 'string' ? icon : null,
    properties: readProperties(entry),
    views: readViews(entry),
    automations: readAll(nested(entry, 'automations'), readAutomation),
  });
}
