import { useState } from 'react';
import { toast } from '../../../../core/shared/toast';
import type { ViewContext } from '../../context';
import { groupingProperties } from './groups';
import { dropSide, moveRowTo, readRowDragData, ROW_DRAG_TYPE } from './rowDrag';
import { carriesRow, startRowDrag } from './rowLink';

/** Where a dragged row would land: the target's key and side. */
export interface DropMark {
  readonly key: string;
  readonly side: 'before' | 'after';
}

/** The place a line stands for: its row and groups. */
export interface LinePlace {
  readonly rowId: string;
  readonly groupKey: string | null;
  readonly subKey: string | null;
}

/**
 * Row drags between lines (tables, lists, cards): starting one, the before/after
 * mark under the pointer, and the drop through `moveRowTo`.
 */
export function useRowDrop(ctx: ViewContext) {
  const [mark, setMark] = useState<DropMark | null>(null);
  const { group, sub } = groupingProperties(ctx.database, ctx.view);

  const start = (e: React.DragEvent<HTMLElement>, place: LinePlace, image?: Element | null) => {
    if (!ctx.editable) return;
    e.stopPropagation();
    startRowDrag(e, { rowId: place.rowId, fromGroup: place.groupKey, fromSubGroup: place.subKey }, image ?? e.currentTarget);
  };

  const over = (e: React.DragEvent<HTMLElement>, key: string, vertical = true) => {
    if (!ctx.editable || !carriesRow(e)) return;
    e.preventDefault();
    e.stopPropagation();
    e.dataTransfer.dropEffect = 'move';
    const box = e.currentTarget.getBoundingClientRect();
    const side = vertical ? dropSide(e.clientY, box.top, box.height) : dropSide(e.clientX, box.left, box.width);
    setMark((m) => (m?.key === key && m.side === side ? m : { key, side }));
  };

  const leave = (key: string) => setMark((m) => (m?.key === key ? null : m));

  /** Drops onto a line (next to its row) or, with `place.rowId` empty, into a group after `lastId`. */
  const drop = (e: React.DragEvent<HTMLElement>, place: LinePlace, options: { vertical?: boolean; lastId?: string | null } = {}) => {
    setMark(null);
    const data = readRowDragData(e.dataTransfer.getData(ROW_DRAG_TYPE));
    if (!data || !ctx.editable) return;
    e.preventDefault();
    e.stopPropagation();
    const box = e.currentTarget.getBoundingClientRect();
    const side = options.vertical === false ? dropSide(e.clientX, box.left, box.width) : dropSide(e.clientY, box.top, box.height);
    const neighbour = place.rowId
      ? side === 'before'
        ? { beforeId: place.rowId }
        : { afterId: place.rowId }
      : options.lastId
        ? { afterId: options.lastId }
        : {};
    moveRowTo(
      ctx.store,
      ctx.database,
      data,
      { groupProp: group?.id ?? null, groupKey: place.groupKey, subProp: sub?.id ?? null, subKey: place.subKey, manual: ctx.manualOrder, ...neighbour },
      toast,
    );
  };

  return { mark, start, over, leave, drop };
}
