import { ChevronLeft, ChevronRight, Plus } from 'lucide-react';
import { useMemo, useRef, useState } from 'react';
import { firstDayOfWeek } from '../../../../core/prefs/weekStart';
import type { Row } from '../../../model/types';
import type { LayoutProps } from '../layoutProps';
import { useViewKit } from '../../kit';
import { attempt } from '../shared/actions';
import { dateAfterDayDrop, wholeDay } from '../shared/dateShift';
import { readRowDragData, ROW_DRAG_TYPE } from '../shared/rowDrag';
import { carriesRow, startRowDrag } from '../shared/rowLink';
import { spanReader } from '../shared/dateSpans';
import { RowIcon } from '../shared/RowIcon';
import { showsIcons } from '../shared/visible';
import {
  calendarMonth,
  EVENTS_PER_DAY,
  monthTitle,
  moreLabel,
  morePanelFit,
  newOnDayLabel,
  NO_CALENDAR_DATE,
  noDateLabel,
  shiftMonth,
  placedEvents,
  UNDATED,
  viewDateProperty,
  weekdayHeads,
} from './calendarModel';
import { WindowedEvents } from './WindowedEvents';

type Panel = { kind: 'more'; day: string; rows: readonly Row[]; anchor: HTMLElement; fit: ReturnType<typeof morePanelFit> } | { kind: 'undated'; anchor: HTMLElement };

/** The calendar layout: a month of days with the rows on them, and the rows without a date. */
export function CalendarView({ ctx }: LayoutProps) {
  const { store, database, view, result, computer, editable } = ctx;
  const { Popover } = useViewKit();
  const now = computer.now;
  const [at, setAt] = useState(() => ({ year: new Date(now).getFullYear(), month: new Date(now).getMonth() + 1 }));
  const [panel, setPanel] = useState<Panel | null>(null);
  const [dropDay, setDropDay] = useState<string | null>(null);
  const barRef = useRef<HTMLDivElement>(null);
  const property = viewDateProperty(database, view);
  const weekStart = firstDayOfWeek();
  const showWeekends = view.showWeekends !== false;
  const grid = useMemo(() => calendarMonth(at.year, at.month, weekStart, showWeekends, now), [at.year, at.month, weekStart, showWeekends, now]);
  // Placed once per result and month, not on every hover of a drag.
  const { byDay, undated } = useMemo(
    () => (property ? placedEvents(result.rows, property, grid.weeks.flat(), spanReader(property, computer)) : { byDay: new Map<string, readonly Row[]>(), undated: [] }),
    [result.rows, computer, property, grid],
  );
  if (!property) return <p className="db-empty-note">{NO_CALENDAR_DATE}</p>;

  const canEdit = editable && property.type === 'date';
  const icons = showsIcons(view);

  const event = (row: Row, from: string) => (
    <button
      key={`${from}-${row.id}`}
      type="button"
      className="db-cal-event"
      draggable={canEdit}
      onDragStart={(e) => startRowDrag(e, { rowId: row.id, fromGroup: from, fromSubGroup: null })}
      onClick={() => ctx.openRow(row.id)}
    >
      {icons && <RowIcon icon={row.icon} />}
      <span className={`db-title-text${row.title === '' ? ' muted' : ''}`}>{row.title || 'Untitled'}</span>
    </button>
  );

  const dropOn = (e: React.DragEvent<HTMLElement>, day: string) => {
    setDropDay(null);
    const data = readRowDragData(e.dataTransfer.getData(ROW_DRAG_TYPE));
    const row = data && store.row(data.rowId);
    if (!canEdit || !data || !row) return;
    e.preventDefault();
    const from = data.fromGroup && data.fromGroup !== UNDATED ? data.fromGroup : null;
    attempt(() => store.setValue(row.id, property.id, dateAfterDayDrop(row.values[property.id], from, day)));
    setPanel(null);
  };

  const openMore = (day: string, rows: readonly Row[], anchor: HTMLElement) => {
    const title = barRef.current?.getBoundingClientRect().bottom ?? 0;
    setPanel({ kind: 'more', day, rows, anchor, fit: morePanelFit(anchor.getBoundingClientRect(), title, window.innerHeight) });
  };

  return (
    <div className="db-calendar-layout">
      <div className="db-cal-bar" ref={barRef}>
        <h3 className="db-cal-title">{monthTitle(at.year, at.month)}</h3>
        {undated.length > 0 && (
          <button type="button" className="db-cal-undated" onClick={(e) => setPanel({ kind: 'undated', anchor: e.currentTarget })}>
            {noDateLabel(undated.length)}
          </button>
        )}
        <button type="button" onClick={() => setAt({ year: new Date(now).getFullYear(), month: new Date(now).getMonth() + 1 })}>
          Today
        </button>
        <button type="button" aria-label="Previous month" onClick={() => setAt((a) => shiftMonth(a, -1))}>
          <ChevronLeft size={16} aria-hidden="true" />
        </button>
        <button type="button" aria-label="Next month" onClick={() => setAt((a) => shiftMonth(a, 1))}>
          <ChevronRight size={16} aria-hidden="true" />
        </button>
      </div>
      <div className="db-cal-grid" role="grid" aria-label={monthTitle(at.year, at.month)} style={{ gridTemplateColumns: `repeat(${grid.columns.length}, minmax(0, 1fr))` }}>
        <div role="row" className="db-cal-row">
          {weekdayHeads(grid.columns).map((h, i) => (
            <div role="columnheader" key={i} className="db-cal-head">
              {h}
            </div>
          ))}
        </div>
        {grid.weeks.map((week) => (
          <div role="row" key={week[0]?.day} className="db-cal-row">
            {week.map((d) => {
              const events = byDay.get(d.day) ?? [];
              return (
                <div
                  role="gridcell"
                  key={d.day}
                  data-day={d.day}
                  className={`db-cal-day${d.inMonth ? '' : ' other'}${d.today ? ' today' : ''}${dropDay === d.day ? ' db-drop-into' : ''}`}
                  onDragOver={(e) => {
                    if (!canEdit || !carriesRow(e)) return;
                    e.preventDefault();
                    setDropDay(d.day);
                  }}
                  onDragLeave={() => setDropDay((x) => (x === d.day ? null : x))}
                  onDrop={(e) => dropOn(e, d.day)}
                >
                  <div className="db-cal-day-head">
                    <span className="db-cal-date">{d.label}</span>
                    {canEdit && (
                      <button
                        type="button"
                        className="db-cal-new"
                        aria-label={newOnDayLabel(d.start)}
                        onClick={() => attempt(() => void ctx.newRow({ values: { [property.id]: wholeDay(d.day) }, open: false }))}
                      >
                        <Plus size={12} aria-hidden="true" />
                      </button>
                    )}
                  </div>
                  {events.slice(0, EVENTS_PER_DAY).map((r) => event(r, d.day))}
                  {events.length > EVENTS_PER_DAY && (
                    <button type="button" className="db-cal-more" onClick={(e) => openMore(d.day, events, e.currentTarget)}>
                      {moreLabel(events.length - EVENTS_PER_DAY)}
                    </button>
                  )}
                </div>
              );
            })}
          </div>
        ))}
      </div>
      {panel?.kind === 'more' && (
        <Popover label="More pages" anchor={panel.anchor} onClose={() => setPanel(null)} prefer={panel.fit.prefer}>
          <div className="db-cal-panel" style={{ maxHeight: `min(60vh, ${panel.fit.maxHeight}px)` }}>
            <p className="db-editor-title">More pages</p>
            <WindowedEvents rows={panel.rows} renderEvent={(r) => event(r, panel.day)} />
          </div>
        </Popover>
      )}
      {panel?.kind === 'undated' && (
        <Popover label="Pages without a date" anchor={panel.anchor} onClose={() => setPanel(null)}>
          <div className="db-cal-panel">
            <p className="db-editor-title">Pages without a date</p>
            {canEdit && <p className="db-editor-hint">Drag onto a day to give it a date.</p>}
            <WindowedEvents rows={undated} renderEvent={(r) => event(r, UNDATED)} />
          </div>
        </Popover>
      )}
    </div>
  );
}
