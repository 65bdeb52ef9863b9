// The option cell editor (select, multi-select, status): the rows it lists and
// what picking one does.
import type { OptionColour, Property, PropertyOption, PropertyType } from '../model/types';
import { autoColour } from '../model/types';
import { idList } from './stored';

export type OptionRow = { kind: 'option'; option: PropertyOption } | { kind: 'create'; name: string; color: OptionColour };

export const OPTIONS_EMPTY = 'Type to create an option';

export function optionEditorTitle(type: PropertyType): string {
  if (type === 'status') return 'Select a status';
  if (type === 'multi_select') return 'Select options or create one';
  return 'Select an option or create one';
}

export function optionSearchLabel(propertyName: string): string {
  return `Search or create an option for ${propertyName}`;
}

export function optionSearchPlaceholder(chosenCount: number): string {
  return chosenCount === 0 ? 'Search for an option…' : '';
}

/** The chosen option ids of a stored value, in order, that still exist. */
export function chosenOptions(property: Pick<Property, 'options'>, value: unknown): PropertyOption[] {
  const options = property.options ?? [];
  return idList(value)
    .map((id) => options.find((o) => o.id === id))
    .filter((o): o is PropertyOption => o !== undefined);
}

/** Options whose names hold the search (ignoring case), then "Create" when no name equals it. */
export function optionRows(property: Pick<Property, 'options'>, search: string): OptionRow[] {
  const options = property.options ?? [];
  const needle = search.toLowerCase();
  const rows: OptionRow[] = options.filter((o) => o.name.toLowerCase().includes(needle)).map((option) => ({ kind: 'option', option }));
  const name = search.trim();
  if (name !== '' && !options.some((o) => o.name.toLowerCase() === name.toLowerCase())) {
    rows.push({ kind: 'create', name, color: autoColour(options.length) });
  }
  return rows;
}

/**
 * Picking an option: a multi-select toggles it and stays open; a select or
 * status sets it, or clears it when it is the chosen one, and closes.
 */
export function pickOption(type: PropertyType, current: unknown, optionId: string): { value: string | string[] | null; close: boolean } {
  if (type === 'multi_select') {
    const ids = idList(current);
    const next = ids.includes(optionId) ? ids.filter((id) => id !== optionId) : [...ids, optionId];
    return { value: next.length > 0 ? next : null, close: false };
  }
  return { value: current === optionId ? null : optionId, close: true };
}

/** Backspace in an empty search box of a multi-select removes the last chosen option. */
export function withoutLastOption(current: unknown): string[] | null {
  const ids = idList(current).slice(0, -1);
  return ids.length > 0 ? ids : null;
}

/** The highlight after Up or Down, wrapping around. */
export function moveHighlight(index: number, count: number, step: 1 | -1): number {
  if (count <= 0) return -1;
  return (((index < 0 ? (step > 0 ? -1 : 0) : index) + step) % count + count) % count;
}
