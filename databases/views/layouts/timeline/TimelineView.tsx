import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { Row } from '../../../model/types';
import { valueText } from '../../../values/compare';
import { startOfDay } from '../../../values/dates';
import type { LayoutProps } from '../layoutProps';
import { attempt } from '../shared/actions';
import { RowIcon } from '../shared/RowIcon';
import { useWindowedList } from '../shared/useWindowedList';
import type { WindowSizes } from '../shared/windowing';
import { spanReader } from '../shared/dateSpans';
import { showsIcons, visibleProperties } from '../shared/visible';
import {
  applyMove,
  barColour,
  barOf,
  CLICK_SLOP,
  dayAt,
  daysMoved,
  NO_TIMELINE_DATE,
  previewBar,
  pxPerDay,
  TIMELINE_HINT,
  TODAY_INSET,
  timelineExtent,
  timelineProperties,
  joinedSpan,
  timelineMonths,
  timelineTicks,
  undatedLabel,
  xOf,
  type MoveKind,
} from './timelineModel';

// Every lane is one fixed line.
const LANE_SIZES: WindowSizes = { estimate: 36, gap: 0 };

interface Dragging {
  readonly rowId: string;
  readonly kind: MoveKind;
  readonly dx: number;
}

/** The timeline layout: a lane per row with its bar on a scrolling day canvas, and an optional name column. */
export function TimelineView({ ctx }: LayoutProps) {
  const { store, database, view, result, computer, editable } = ctx;
  const scrollRef = useRef<HTMLDivElement | null>(null);
  const ids = useMemo(() => result.rows.map((r) => r.id), [result.rows]);
  const lanes = useWindowedList(ids, LANE_SIZES);
  const { scrollRef: lanesScrollRef } = lanes;
  // One scroller both ways: the names stay at its left, the day scale at its top.
  const scroller = useCallback(
    (el: HTMLDivElement | null) => {
      scrollRef.current = el;
      lanesScrollRef(el);
    },
    [lanesScrollRef],
  );
  const [dragging, setDragging] = useState<Dragging | null>(null);
  const { start: startProp, end: endProp } = timelineProperties(database, view);
  const ppd = pxPerDay(view.timelineScale);
  // The extent is read once per result, in one pass with no per-row allocation; a lane's span is read as it is drawn.
  const spanOfRow = useMemo(() => {
    if (!startProp) return () => null;
    const start = spanReader(startProp, computer);
    const end = endProp ? spanReader(endProp, computer) : null;
    return (row: Row) => joinedSpan(start(row), end ? end(row) : undefined);
  }, [computer, startProp, endProp]);
  const extent = useMemo(() => timelineExtent(result.rows, spanOfRow, computer.now), [result.rows, spanOfRow, computer.now]);
  const todayX = xOf(extent, startOfDay(computer.now), ppd);
  const ticks = useMemo(() => timelineTicks(extent, ppd), [extent, ppd]);
  const months = useMemo(() => timelineMonths(extent, ppd), [extent, ppd]);
  const initialScroll = Math.max(0, todayX - TODAY_INSET);

  useLayoutEffect(() => {
    if (scrollRef.current) scrollRef.current.scrollLeft = initialScroll;
    // Only when the timeline first shows or its scale changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [ppd, startProp?.id]);

  if (!startProp) return <p className="db-empty-note">{NO_TIMELINE_DATE}</p>;
  const canEdit = editable && startProp.type === 'date' && (!endProp || endProp.type === 'date');
  const icons = showsIcons(view);
  const visible = visibleProperties(database, view);
  const shownProps = visible.slice(0, 2);
  const colourSources = [...visible, ...database.properties.filter((p) => !visible.includes(p))];

  const move = (row: Row, kind: MoveKind, n: number) => {
    const write = applyMove(kind, n, row.values[startProp.id], endProp ? row.values[endProp.id] : undefined, !!endProp);
    if (!write) return;
    attempt(() =>
      store.transact(() => {
        if (write.start) store.setValue(row.id, startProp.id, write.start);
        if (write.end && endProp) store.setValue(row.id, endProp.id, write.end);
      }),
    );
  };

  const press = (e: React.PointerEvent<HTMLElement>, row: Row, kind: MoveKind) => {
    if (e.button !== 0) return;
    e.stopPropagation();
    if (!canEdit) {
      if (kind === 'move') ctx.openRow(row.id);
      return;
    }
    e.preventDefault();
    const x0 = e.clientX;
    const target = e.currentTarget;
    target.focus();
    const onMove = (ev: PointerEvent) => setDragging({ rowId: row.id, kind, dx: ev.clientX - x0 });
    const onUp = (ev: PointerEvent) => {
      window.removeEventListener('pointermove', onMove);
      window.removeEventListener('pointerup', onUp);
      setDragging(null);
      const dx = ev.clientX - x0;
      if (Math.abs(dx) < CLICK_SLOP) {
        if (kind === 'move') ctx.openRow(row.id);
        return;
      }
      move(row, kind, daysMoved(dx, ppd));
    };
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onUp);
  };

  const onBarKey = (e: React.KeyboardEvent<HTMLElement>, row: Row) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      ctx.openRow(row.id);
    } else if (canEdit && (e.key === 'ArrowLeft' || e.key === 'ArrowRight')) {
      e.preventDefault();
      move(row, e.shiftKey ? 'end' : 'move', e.key === 'ArrowLeft' ? -1 : 1);
    }
  };

  const width = extent.days * ppd;
  const drawn = result.rows.slice(lanes.range.start, lanes.range.end);
  return (
    <div className="db-timeline-layout">
      <div className="db-tl-bar">
        <button type="button" onClick={() => scrollRef.current?.scrollTo({ left: initialScroll, behavior: 'smooth' })}>
          Today
        </button>
      </div>
      <div className={`db-tl-body${view.showTable ? ' with-names' : ''}`} ref={scroller} onScroll={lanes.onScroll}>
        {view.showTable && (
          <div className="db-tl-table" role="list" aria-label="Name">
            <div className="db-tl-table-head">Name</div>
            <div className="db-tl-names" style={lanes.listStyle}>
              {drawn.map((row) => (
                <button key={row.id} type="button" role="listitem" className="db-tl-name" onClick={() => ctx.openRow(row.id)}>
                  {icons && <RowIcon icon={row.icon} />}
                  <span className={`db-title-text${row.title === '' ? ' muted' : ''}`}>{row.title || 'Untitled'}</span>
                  {shownProps.map((p) => (
                    <span key={p.id} className="db-tl-name-value">
                      {valueText(computer.value(row, p))}
                    </span>
                  ))}
                </button>
              ))}
            </div>
          </div>
        )}
        <div className="db-tl-scroll">
          <div className="db-tl-canvas" style={{ width }}>
            <div className="db-tl-ticks" aria-hidden="true">
              {/* Month names stick to the left edge while their month is in view; the month's tick marks where it starts. */}
              {months.map((m) => (
                <span key={m.x} className="db-tl-month" style={{ left: m.x, width: m.width }}>
                  <span className="db-tl-month-label">{m.label}</span>
                </span>
              ))}
              {ticks.map((t) => (
                <span key={t.x} className={`db-tl-tick${t.major ? ' major' : ''}`} style={{ left: t.x }}>
                  {!t.major && t.label}
                  {t.day && <span className="db-tl-tick-day">{t.day}</span>}
                </span>
              ))}
            </div>
            <div className="db-tl-today" style={{ left: todayX + ppd / 2 }} aria-hidden="true" />
            <div className="db-tl-lanes" ref={lanes.listRef} style={lanes.listStyle}>
              {drawn.map((row) => {
                const span = spanOfRow(row);
                if (!span) {
                  return (
                    <div
                      key={row.id}
                      className={`db-tl-lane undated${canEdit ? ' settable' : ''}`}
                      data-row-id={row.id}
                      onClick={(e) => {
                        if (!canEdit) return;
                        const x = e.clientX - e.currentTarget.getBoundingClientRect().left;
                        attempt(() => store.setValue(row.id, startProp.id, { start: dayAt(extent, x, ppd) }));
                      }}
                    >
                      <span className="db-tl-undated">{undatedLabel(row.title)}</span>
                    </div>
                  );
                }
                const bar = barOf(extent, span, ppd, row.title);
                const live = dragging?.rowId === row.id ? previewBar(bar, dragging.kind, dragging.dx, ppd) : bar;
                return (
                  <div key={row.id} className="db-tl-lane" data-row-id={row.id}>
                    <div
                      role="button"
                      tabIndex={0}
                      aria-label={bar.label}
                      className={`db-tl-bar-item db-tl-fill-${barColour(row, colourSources)}${bar.short ? ' short' : ''}${dragging?.rowId === row.id ? ' dragging' : ''}`}
                      style={{ left: live.left, width: live.width }}
                      onPointerDown={(e) => press(e, row, 'move')}
                      onKeyDown={(e) => onBarKey(e, row)}
                    >
                      {canEdit && <span className="db-tl-grip start" aria-hidden="true" onPointerDown={(e) => press(e, row, 'start')} />}
                      <span className="db-tl-label">{row.title || 'Untitled'}</span>
                      {canEdit && <span className="db-tl-grip end" aria-hidden="true" onPointerDown={(e) => press(e, row, 'end')} />}
                    </div>
                  </div>
                );
              })}
            </div>
          </div>
        </div>
      </div>
      {canEdit && <p className="db-tl-hint">{TIMELINE_HINT}</p>}
    </div>
  );
}
