// Editing a view's sorts: each edit returns the new list the panel stores.
import { typeFacts, type Database, type Property, type SortRule } from '../model/types';

/** Properties a view may sort on: all but buttons. */
export function sortableProperties(database: Database): Property[] {
  return database.properties.filter((p) => typeFacts(p.type).queryable);
}

/** Properties not yet sorted on. */
export function remainingSortProperties(database: Database, sorts: readonly SortRule[]): Property[] {
  return sortableProperties(database).filter((p) => !sorts.some((s) => s.propertyId === p.id));
}

/** The choices of one sort line: the properties not yet sorted on, and its own. */
export function sortLineChoices(database: Database, sorts: readonly SortRule[], index: number): Property[] {
  const own = sorts[index]?.propertyId;
  return sortableProperties(database).filter((p) => p.id === own || !sorts.some((s) => s.propertyId === p.id));
}

/** Adds an ascending sort on a property not yet sorted on. */
export function addSort(sorts: readonly SortRule[], propertyId: string): SortRule[] {
  if (sorts.some((s) => s.propertyId === propertyId)) return [...sorts];
  return [...sorts, { propertyId, direction: 'asc' }];
}

export function removeSort(sorts: readonly SortRule[], index: number): SortRule[] {
  return sorts.filter((_, i) => i !== index);
}

/** Swaps a sort with its neighbour (delta -1 up, +1 down); out of range leaves the list alone. */
export function moveSort(sorts: readonly SortRule[], index: number, delta: -1 | 1): SortRule[] {
  const to = index + delta;
  const list = [...sorts];
  if (index < 0 || index >= list.length || to < 0 || to >= list.length) return list;
  [list[index], list[to]] = [list[to], list[index]];
  return list;
}

export function setSortProperty(sorts: readonly SortRule[], index: number, propertyId: string): SortRule[] {
  if (sorts.some((s, i) => i !== index && s.propertyId === propertyId)) return [...sorts];
  return sorts.map((s, i) => (i === index ? { ...s, propertyId } : s));
}

export function setSortDirection(sorts: readonly SortRule[], index: number, direction: 'asc' | 'desc'): SortRule[] {
  return sorts.map((s, i) => (i === index ? { ...s, direction } : s));
}

/** The chip of a sort, "{property} ↑" or "↓"; null when the property has gone. */
export function sortChipLabel(database: Database, sort: SortRule): string | null {
  const property = database.properties.find((p) => p.id === sort.propertyId);
  if (!property) return null;
  return `${property.name} ${sort.direction === 'desc' ? '↓' : '↑'}`;
}
