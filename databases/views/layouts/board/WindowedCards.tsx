import { useMemo, type ReactNode } from 'react';
import type { Row } from '../../../model/types';
import { scrollAtEdge } from '../shared/edgeScroll';
import { useWindowedList } from '../shared/useWindowedList';
import type { WindowSizes } from '../shared/windowing';

// A card with a title and a field or two; measured once drawn.
const CARD_SIZES: WindowSizes = { estimate: 88, gap: 8 };

/** The cards of a board column (or of a column in a lane), scrolling on their own and drawn only near the viewport. */
export function WindowedCards({ rows, renderCard }: { rows: readonly Row[]; renderCard: (row: Row) => ReactNode }) {
  const ids = useMemo(() => rows.map((r) => r.id), [rows]);
  const list = useWindowedList(ids, CARD_SIZES);
  return (
    <div className="db-board-cards" ref={list.scrollRef} onScroll={list.onScroll} onDragOverCapture={(e) => scrollAtEdge(e.currentTarget, e, 'y')}>
      <div className="db-board-card-list" ref={list.listRef} style={list.listStyle} data-end={list.range.end === rows.length ? '' : undefined}>
        {rows.slice(list.range.start, list.range.end).map(renderCard)}
      </div>
    </div>
  );
}
