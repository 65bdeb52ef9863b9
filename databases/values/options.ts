// Lookups over a property's options and status groups. Data from other devices
// may hold duplicate names; the first match wins.
import type { Property, PropertyOption, StatusGroup } from '../model/types';

/** The option with this id, or null. */
export function optionById(property: Pick<Property, 'options'>, id: unknown): PropertyOption | null {
  if (typeof id !== 'string') return null;
  return property.options?.find((o) => o.id === id) ?? null;
}

/** Names compare trimmed and ignoring case. */
export function sameName(a: string, b: string): boolean {
  return a.trim().toLowerCase() === b.trim().toLowerCase();
}

/** The option whose trimmed name equals `name` ignoring case, or null. */
export function optionByName(property: Pick<Property, 'options'>, name: string): PropertyOption | null {
  const wanted = name.trim().toLowerCase();
  return property.options?.find((o) => o.name.trim().toLowerCase() === wanted) ?? null;
}

/** The status group holding an option, or null. */
export function statusGroupOf(property: Pick<Property, 'statusGroups'>, optionId: string): StatusGroup | null {
  return property.statusGroups?.find((g) => g.optionIds.includes(optionId)) ?? null;
}
