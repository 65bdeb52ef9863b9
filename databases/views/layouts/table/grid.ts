// The keyboard model of the table's cell grid: where the focus goes and what a key does to a cell.
import { typeFacts, type PropertyType } from '../../../model/types';
import { isEditable } from '../../../values/cells';

export interface CellPos {
  readonly row: number;
  readonly col: number;
}

const STEPS: Readonly<Record<string, readonly [number, number]>> = {
  ArrowUp: [-1, 0],
  ArrowDown: [1, 0],
  ArrowLeft: [0, -1],
  ArrowRight: [0, 1],
};

/** The cell an arrow key moves to, kept inside the grid; null for other keys or an empty grid. */
export function moveFocus(pos: CellPos, key: string, rows: number, cols: number): CellPos | null {
  const step = STEPS[key];
  if (!step || rows <= 0 || cols <= 0) return null;
  const clamp = (n: number, size: number) => Math.min(size - 1, Math.max(0, n));
  return { row: clamp(pos.row + step[0], rows), col: clamp(pos.col + step[1], cols) };
}

/** Whether Backspace or Delete may clear a cell: stored types only, never the title or a unique id. */
export function canClear(type: PropertyType): boolean {
  return type !== 'title' && typeFacts(type).writable;
}

export type CellAction = 'edit' | 'open' | 'clear' | 'toggle' | 'press';

export interface CellKey {
  readonly key: string;
  readonly ctrl?: boolean;
}

/** What a key pressed on a focused cell does, or null to leave the key alone. */
export function cellKeyAction(type: PropertyType, key: CellKey, editable: boolean): CellAction | null {
  if (key.key === 'Enter') {
    if (type === 'title' && key.ctrl) return 'open';
    if (!editable) return type === 'title' ? 'open' : null;
    if (type === 'checkbox') return 'toggle';
    if (type === 'button') return 'press';
    return isEditable(type) ? 'edit' : null;
  }
  if (!editable) return null;
  if (key.key === 'Backspace' || key.key === 'Delete') return canClear(type) ? 'clear' : null;
  if (key.key === ' ') return type === 'checkbox' ? 'toggle' : null;
  return null;
}

/** What a click on a cell (not on a link, button or field inside it) does. */
export function cellClickAction(type: PropertyType, editable: boolean): CellAction | null {
  if (!editable) return null;
  if (type === 'checkbox') return 'toggle';
  if (type === 'button') return 'press';
  return isEditable(type) ? 'edit' : null;
}
