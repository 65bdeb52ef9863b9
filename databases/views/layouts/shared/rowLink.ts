import { pageLink } from '../../../../core/prefs/routes';
import { ROW_DRAG_TYPE, writeRowDrag, type RowDragData } from './rowDrag';

/** Starts dragging a row: its drag data, its link as text, and "move". */
export function startRowDrag(e: { dataTransfer: DataTransfer | null }, data: RowDragData, image?: Element | null): void {
  const dt = e.dataTransfer;
  if (!dt) return;
  dt.setData(ROW_DRAG_TYPE, writeRowDrag(data));
  try {
    dt.setData('text/plain', pageLink(data.rowId));
  } catch {
    // No window location (tests): the row data alone still moves it.
  }
  dt.effectAllowed = 'move';
  if (image && 'setDragImage' in dt) dt.setDragImage(image, 12, 12);
}

/** Whether a drag carries a row. */
export function carriesRow(e: { dataTransfer: DataTransfer | null }): boolean {
  return !!e.dataTransfer && Array.from(e.dataTransfer.types).includes(ROW_DRAG_TYPE);
}
