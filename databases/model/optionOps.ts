// Options of select, multi-select and status properties.
import { newId, ID_LENGTH } from '../../core/shared/newId';
import { optionByName } from '../values/options';
import { plain } from './entry';
import { pagesHoldingValues, writeProperty, writeQuietlyAll } from './records';
import type { StoreCore as DatabaseStore } from './storeCore';
import { autoColour, optionColours } from './types';
import type { OptionColour, Property, PropertyOption, StatusGroup } from './types';

/** Adds an option, or returns the one that already has this name (trimmed, ignoring case). */
export function addOption(
  store: DatabaseStore,
  databaseId: string,
  propertyId: string,
  name: string,
  options: { color?: OptionColour; statusGroup?: string } = {},
): PropertyOption {
  const property = store.prop(databaseId, propertyId);
  const trimmed = name.trim();
  if (trimmed === '') throw new Error('An option needs a name');
  const existing = optionByName(property, trimmed);
  if (existing) return existing;
  const list = property.options ?? [];
  const color = options.color && optionColours.includes(options.color) ? options.color : autoColour(list.length);
  const option: PropertyOption = { id: newId(ID_LENGTH.option), name: trimmed, color };
  let next: Property = { ...property, options: [...list, option] };
  if (property.type === 'status') {
    const groups = property.statusGroups ?? [];
    const wanted = groups.some((g) => g.id === options.statusGroup) ? options.statusGroup : 'todo';
    next = { ...next, statusGroups: groups.map((g) => (g.id === wanted ? { ...g, optionIds: [...g.optionIds, option.id] } : g)) };
  }
  store.transact(() => writeProperty(store, databaseId, next));
  return option;
}

/** Merges a patch into an option, unless it would blank the name. */
export function updateOption(
  store: DatabaseStore,
  databaseId: string,
  propertyId: string,
  optionId: string,
  patch: Partial<Omit<PropertyOption, 'id'>>,
): void {
  const property = store.prop(databaseId, propertyId);
  if (patch.name !== undefined && patch.name.trim() === '') return;
  if (!property.options?.some((o) => o.id === optionId)) return;
  const clean: { name?: string; color?: OptionColour } = {};
  if (patch.name !== undefined) clean.name = patch.name.trim();
  if (patch.color !== undefined && optionColours.includes(patch.color)) clean.color = patch.color;
  const options = property.options.map((o) => (o.id === optionId ? { ...o, ...clean } : o));
  store.transact(() => writeProperty(store, databaseId, { ...property, options }));
}

/** Removes an option everywhere: from the property, its status group and every row's value. */
export function deleteOption(store: DatabaseStore, databaseId: string, propertyId: string, optionId: string): void {
  const property = store.prop(databaseId, propertyId);
  if (!property.options?.some((o) => o.id === optionId)) return;
  const next: Property = {
    ...property,
    options: property.options.filter((o) => o.id !== optionId),
    ...(property.statusGroups
      ? { statusGroups: property.statusGroups.map((g) => ({ ...g, optionIds: g.optionIds.filter((id) => id !== optionId) })) }
      : {}),
  };
  const writes: [string, unknown][] = [];
  for (const page of pagesHoldingValues(store, databaseId)) {
    const v = page.props[propertyId];
    if (v === optionId) writes.push([page.id, null]);
    else if (Array.isArray(v) && v.includes(optionId)) {
      const rest = v.filter((x) => x !== optionId);
      writes.push([page.id, rest.length > 0 ? rest : null]);
    }
  }
  store.transact(() => {
    writeProperty(store, databaseId, next);
    writeQuietlyAll(store, propertyId, writes);
  });
}

/** Moves an option to a position; a status option given a group joins the end of that group. */
export function moveOption(
  store: DatabaseStore,
  databaseId: string,
  propertyId: string,
  optionId: string,
  toIndex: number,
  statusGroupId?: string,
): void {
  const property = store.prop(databaseId, propertyId);
  const list = [...(property.options ?? [])];
  const from = list.findIndex((o) => o.id === optionId);
  if (from < 0) return;
  const [option] = list.splice(from, 1);
  const at = Math.min(list.length, Math.max(0, Math.trunc(Number.isFinite(toIndex) ? toIndex : list.length)));
  list.splice(at, 0, option);
  let groups: StatusGroup[] | undefined = property.statusGroups ? plain([...property.statusGroups]) : undefined;
  if (property.type === 'status' && groups && statusGroupId && groups.some((g) => g.id === statusGroupId)) {
    groups = groups.map((g) => {
      const rest = g.optionIds.filter((id) => id !== optionId);
      return { ...g, optionIds: g.id === statusGroupId ? [...rest, optionId] : rest };
    });
  }
  if (groups) {
    const rank = new Map(list.map((o, i) => [o.id, i]));
    groups = groups.map((g) => ({
      ...g,
      optionIds: [...g.optionIds].sort((a, b) => (rank.get(a) ?? list.length) - (rank.get(b) ?? list.length)),
    }));
  }
  const next: Property = { ...property, options: list, ...(groups ? { statusGroups: groups } : {}) };
  store.transact(() => writeProperty(store, databaseId, next));
}
