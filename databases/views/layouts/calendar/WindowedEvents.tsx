import { useMemo, type ReactNode } from 'react';
import type { Row } from '../../../model/types';
import { useWindowedList } from '../shared/useWindowedList';
import type { WindowSizes } from '../shared/windowing';

// One event line and the gap under it.
const EVENT_SIZES: WindowSizes = { estimate: 26, gap: 4 };

/** The events of a day's "more" panel or of the undated panel, scrolling on their own and drawn only near the viewport. */
export function WindowedEvents({ rows, renderEvent }: { rows: readonly Row[]; renderEvent: (row: Row) => ReactNode }) {
  const ids = useMemo(() => rows.map((r) => r.id), [rows]);
  const list = useWindowedList(ids, EVENT_SIZES);
  return (
    <div className="db-cal-events" ref={list.scrollRef} onScroll={list.onScroll}>
      <div className="db-cal-event-list" ref={list.listRef} style={list.listStyle}>
        {rows.slice(list.range.start, list.range.end).map(renderEvent)}
      </div>
    </div>
  );
}
