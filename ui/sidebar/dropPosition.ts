export type DropPosition = 'before' | 'inside' | 'after';

/** Before a row in its top 28 %, after it past 72 %, inside it otherwise. */
export function dropPosition(pointerY: number, rowTop: number, rowHeight: number): DropPosition {
  if (rowHeight <= 0) return 'inside';
  const ratio = (pointerY - rowTop) / rowHeight;
  if (ratio < 0.28) return 'before';
  if (ratio > 0.72) return 'after';
  return 'inside';
}

/** What a drop asks of the store: the new parent and the neighbour to sit beside. */
export interface DropMove {
  readonly parentId: string | null;
  readonly beforeId?: string;
  readonly afterId?: string;
  /** The page to open in the tree afterwards ("inside" drops). */
  readonly expand?: string;
}

/** Turns a drop on a target row into a move; "inside" goes last under the target. */
export function dropMove(target: { id: string; parentId: string | null }, position: DropPosition): DropMove {
  if (position === 'inside') return { parentId: target.id, expand: target.id };
  if (position === 'before') return { parentId: target.parentId, beforeId: target.id };
  return { parentId: target.parentId, afterId: target.id };
}

export const REFUSED_MOVE = "A page can't be moved inside itself";
