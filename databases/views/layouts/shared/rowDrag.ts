// Dragging rows between groups and next to other rows: the drag data, the drop
// position, and what a drop writes.
import type { Database, Property, Row } from '../../../model/types';
import { NONE_KEY } from '../../../query/group';
import { NOT_MOVABLE, valueForGroup } from '../../../query/move';

export const ROW_DRAG_TYPE = 'application/x-db-row';
export const COLUMN_DRAG_TYPE = 'application/x-db-col';
export const GROUP_DRAG_TYPE = 'application/x-db-group';

export interface RowDragData {
  readonly rowId: string;
  /** The group key the row was dragged from (for the calendar a day or "undated"), or null. */
  readonly fromGroup: string | null;
  readonly fromSubGroup: string | null;
}

export function writeRowDrag(data: RowDragData): string {
  return JSON.stringify(data);
}

/** Reads drag data; anything not shaped like it gives null. */
export function readRowDrag(text: unknown): RowDragData | null {
  if (typeof text !== 'string' || text === '') return null;
  try {
    const v = JSON.parse(text) as Partial<Record<keyof RowDragData, unknown>>;
    if (typeof v !== 'object' || v === null || typeof v.rowId !== 'string' || v.rowId === '') return null;
    const key = (k: unknown) => (typeof k === 'string' ? k : null);
    return { rowId: v.rowId, fromGroup: key(v.fromGroup), fromSubGroup: key(v.fromSubGroup) };
  } catch {
    return null;
  }
}

/** "before" when the pointer is in the upper half of the target, else "after". */
export function dropPosition(pointerY: number, top: number, height: number): 'before' | 'after' {
  return pointerY < top + height / 2 ? 'before' : 'after';
}

export interface DropTarget {
  readonly groupProp?: Property | null;
  readonly groupKey?: string | null;
  readonly subProp?: Property | null;
  readonly subKey?: string | null;
  readonly manual: boolean;
  readonly beforeId?: string | null;
  readonly afterId?: string | null;
}

/** What a row drop needs of the store. */
export interface RowMover {
  row(id: string): Row | null;
  setValue(rowId: string, propertyId: string, value: unknown): void;
  moveRow(rowId: string, position: { afterId?: string | null; beforeId?: string | null }): boolean;
  transact<T>(fn: () => T): T;
}

export type DropOutcome = { ok: true } | { ok: false; message: string };

export function notMovableMessage(propertyName: string): string {
  return `Rows can't be moved between ${propertyName} groups`;
}

/**
 * Applies a drop: for the grouping and then the sub-grouping property, a
 * changed key sets the row's value for the new group (refused as a whole when
 * a group cannot be reached by value); then, in manual order, the row moves
 * next to the given neighbour.
 */
export function moveRowTo(store: RowMover, _database: Database, drag: RowDragData, target: DropTarget): DropOutcome {
  const row = store.row(drag.rowId);
  if (!row) return { ok: false, message: 'Page not found' };
  const writes: [string, unknown][] = [];
  const steps: [Property | null | undefined, string | null | undefined, string | null][] = [
    [target.groupProp, target.groupKey, drag.fromGroup],
    [target.subProp, target.subKey, drag.fromSubGroup],
  ];
  for (const [prop, toKey, fromKey] of steps) {
    if (!prop || toKey === null || toKey === undefined) continue;
    const from = fromKey ?? NONE_KEY;
    if (from === toKey) continue;
    const next = valueForGroup(prop, row.values[prop.id], from, toKey);
    if (next === NOT_MOVABLE) return { ok: false, message: notMovableMessage(prop.name) };
    writes.push([prop.id, next]);
  }
  const neighbour = target.beforeId ?? target.afterId ?? null;
  store.transact(() => {
    for (const [id, value] of writes) store.setValue(row.id, id, value);
    if (target.manual && neighbour && neighbour !== row.id) {
      store.moveRow(row.id, target.beforeId ? { beforeId: target.beforeId } : { afterId: target.afterId });
    }
  });
  return { ok: true };
}
