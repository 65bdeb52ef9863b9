// What every cell shares: which types open an editor, the labels of the cell
// controls, and small pieces of the display.
import { typeFacts, type PropertyType } from '../model/types';

/** Whether cells of the type open an editor on click or Enter. */
export function isEditable(type: PropertyType): boolean {
  return typeFacts(type).editor !== null;
}

/** The editor pop-over's label. */
export function editorLabel(propertyName: string): string {
  return `Edit ${propertyName}`;
}

/** The label of a checkbox cell. */
export function checkboxLabel(propertyName: string, rowTitle: string): string {
  return `${propertyName}: ${rowTitle || 'Untitled'}`;
}

/** What a checkbox cell writes when pressed: the opposite, where unchecked is no value. */
export function toggledCheckbox(current: unknown): true | null {
  return current === true ? null : true;
}

/** The letter on a person's avatar: the first character of the trimmed name, upper case, or "?". */
export function avatarLetter(name: string): string {
  const first = Array.from(name.trim())[0];
  return first ? first.toUpperCase() : '?';
}

/** The pop-over's width: at least the cell's width and 220 px (280 px for the date picker, whose month title and selects need it). */
export function editorWidth(cellWidth: number, kind?: string | null): number {
  return Math.max(kind === 'date' ? 280 : 220, Number.isFinite(cellWidth) ? cellWidth : 0);
}

/** Whether an editor that writes on close has something to write. */
export function changedOnClose(before: unknown, after: unknown): boolean {
  return JSON.stringify(before ?? null) !== JSON.stringify(after ?? null);
}
