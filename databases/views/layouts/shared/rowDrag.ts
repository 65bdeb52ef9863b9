// Drag data the layouts write; reading it and applying a drop is the view shell's (moveRowTo).
import type { RowDragData } from '../../moveRowTo';

export { ROW_DRAG_TYPE, dropSide, moveRowTo, readRowDragData, type DropTarget, type RowDragData } from '../../moveRowTo';

export const COLUMN_DRAG_TYPE = 'application/x-db-col';
export const GROUP_DRAG_TYPE = 'application/x-db-group';

export function writeRowDrag(data: RowDragData): string {
  return JSON.stringify({ rowId: data.rowId, fromGroup: data.fromGroup ?? null, fromSubGroup: data.fromSubGroup ?? null });
}
