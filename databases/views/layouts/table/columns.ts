// Table columns: which properties, how wide, and what a resize or a header drop stores.
import type { Database, Property, View } from '../../../model/types';
import { visibleProperties } from '../shared/visible';

export const TITLE_WIDTH = 280;
export const COLUMN_WIDTH = 180;
export const MIN_WIDTH = 64;
export const MAX_WIDTH = 800;
/** The leading selection and handle column. */
export const HANDLE_WIDTH = 52;
/** The trailing "Add a property" column. */
export const ADD_WIDTH = 40;

export interface Column {
  readonly property: Property;
  readonly width: number;
}

/** A width as stored: whole pixels within 64 to 800; anything unreadable gives null. */
export function clampWidth(px: unknown): number | null {
  if (typeof px !== 'number' || !Number.isFinite(px)) return null;
  return Math.min(MAX_WIDTH, Math.max(MIN_WIDTH, Math.round(px)));
}

/** The width of a column: the view's entry (kept in range), else the default. */
export function columnWidth(view: Pick<View, 'widths'>, property: Pick<Property, 'id' | 'type'>): number {
  const stored = typeof view.widths === 'object' && view.widths !== null ? view.widths[property.id] : undefined;
  return clampWidth(stored) ?? (property.type === 'title' ? TITLE_WIDTH : COLUMN_WIDTH);
}

/** The title, then the visible properties, each with its width. */
export function tableColumns(database: Database, view: View): Column[] {
  const title = database.properties.find((p) => p.type === 'title');
  const list = title ? [title, ...visibleProperties(database, view)] : visibleProperties(database, view);
  return list.map((property) => ({ property, width: columnWidth(view, property) }));
}

/** The live width while dragging a resize handle that started at `startWidth`. */
export function resizedWidth(startWidth: number, dx: number): number {
  return clampWidth(startWidth + dx) ?? startWidth;
}

/** The `widths` to store after a resize, or null when the stored width would not change. */
export function widthsAfterResize(view: Pick<View, 'widths'>, property: Pick<Property, 'id' | 'type'>, px: number): Record<string, number> | null {
  const width = clampWidth(px);
  if (width === null || width === columnWidth(view, property)) return null;
  const widths = typeof view.widths === 'object' && view.widths !== null ? view.widths : {};
  return { ...widths, [property.id]: width };
}

/** `visible` after dropping a header on another: the dragged id just before the target; null when nothing moves. */
export function visibleAfterColumnDrop(visible: readonly string[], dragged: string, target: string): string[] | null {
  if (dragged === target || !visible.includes(dragged) || !visible.includes(target)) return null;
  const rest = visible.filter((id) => id !== dragged);
  rest.splice(rest.indexOf(target), 0, dragged);
  return rest.every((id, i) => id === visible[i]) ? null : rest;
}
