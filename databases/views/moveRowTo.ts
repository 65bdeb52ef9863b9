// Dropping a dragged row: into another group (and sub-group) and next to a neighbour.
import type { DatabaseStore } from '../model/store';
import type { Database } from '../model/types';
import { NOT_MOVABLE, valueForGroup } from '../query/move';
import type { ToastFn } from './rowActions';

/** What "application/x-db-row" carries. */
export interface RowDragData {
  readonly rowId: string;
  readonly fromGroup?: string | null;
  readonly fromSubGroup?: string | null;
}

export const ROW_DRAG_TYPE = 'application/x-db-row';

/** Reads row drag data, or null when the text is not of that shape. */
export function readRowDragData(text: string): RowDragData | null {
  try {
    const v: unknown = JSON.parse(text);
    if (!v || typeof v !== 'object') return null;
    const o = v as Record<string, unknown>;
    if (typeof o.rowId !== 'string' || o.rowId === '') return null;
    const key = (x: unknown) => (typeof x === 'string' ? x : null);
    return { rowId: o.rowId, fromGroup: key(o.fromGroup), fromSubGroup: key(o.fromSubGroup) };
  } catch {
    return null;
  }
}

export interface DropTarget {
  readonly groupProp?: string | null;
  readonly groupKey?: string | null;
  readonly subProp?: string | null;
  readonly subKey?: string | null;
  /** The view has no sorts, so a neighbour places the row. */
  readonly manual: boolean;
  readonly beforeId?: string | null;
  readonly afterId?: string | null;
}

/** "before" in the upper half of the target, else "after". */
export function dropSide(pointerY: number, top: number, height: number): 'before' | 'after' {
  return pointerY < top + height / 2 ? 'before' : 'after';
}

/**
 * Moves a dropped row: its group values first (refused as a whole, with a
 * toast, when a group cannot be reached by changing the value), then its place
 * among its neighbours in manual order. Returns false when the drop was refused.
 */
export function moveRowTo(
  store: Pick<DatabaseStore, 'row' | 'setValue' | 'moveRow'>,
  database: Database,
  data: RowDragData,
  target: DropTarget,
  toast: ToastFn,
): boolean {
  const row = store.row(data.rowId);
  if (!row) return false;
  const changes: { propertyId: string; value: unknown }[] = [];
  const steps: [string | null | undefined, string | null | undefined, string | null | undefined][] = [
    [target.groupProp, data.fromGroup, target.groupKey],
    [target.subProp, data.fromSubGroup, target.subKey],
  ];
  for (const [propertyId, fromKey, toKey] of steps) {
    if (!propertyId || toKey === null || toKey === undefined || fromKey === toKey) continue;
    const property = database.properties.find((p) => p.id === propertyId);
    if (!property) continue;
    const value = valueForGroup(property, row.values[propertyId], fromKey ?? '', toKey);
    if (value === NOT_MOVABLE) {
      toast(`Rows can't be moved between ${property.name} groups`);
      return false;
    }
    changes.push({ propertyId, value });
  }
  // Each value goes through setValue on its own, so automations see each change.
  for (const { propertyId, value } of changes) store.setValue(row.id, propertyId, value);
  if (target.manual) {
    if (target.beforeId && target.beforeId !== row.id) store.moveRow(row.id, { beforeId: target.beforeId });
    else if (target.afterId && target.afterId !== row.id) store.moveRow(row.id, { afterId: target.afterId });
  }
  return true;
}
