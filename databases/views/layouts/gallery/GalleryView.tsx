import { Plus } from 'lucide-react';
import { useCallback, useMemo, useRef, useState } from 'react';
import type { Row } from '../../../model/types';
import type { Group } from '../../../query/group';
import type { DisplayComputer } from '../../../values/display';
import type { LayoutProps } from '../layoutProps';
import { Tag } from '../cells/CellView';
import { attempt } from '../shared/actions';
import { CardItem, type CardHandlers } from '../shared/Card';
import { cardSizeClass, keepsPreviewArea, rowPreviews } from '../shared/cardFields';
import { scrollAtEdge } from '../shared/edgeScroll';
import { eachRowOnce, groupCount, valuesForGroups } from '../shared/groups';
import { useRowDrop } from '../shared/useRowDrop';
import { useStableHandlers } from '../shared/useStableHandlers';
import { useWindowedList } from '../shared/useWindowedList';
import type { WindowSizes } from '../shared/windowing';
import { GALLERY_WINDOW_FROM, galleryColumns, galleryLines, gallerySections, type GalleryLine } from './galleryModel';

// Narrowest card per size and the space between cards, as the grid in layouts.css lays them out.
const CARD_MIN: Record<string, number> = { 'db-card-small': 180, 'db-card-medium': 240, 'db-card-large': 320 };
const CARD_GAP = 12;
// A line of cards with a title and a field or two, plus the gap below it; measured once drawn.
const LINE_SIZES: WindowSizes = { estimate: 112, gap: 0 };
// Width assumed before the scroller is laid out (and in layout-less test DOMs).
const FALLBACK_WIDTH = 1000;
const NO_LINES: readonly GalleryLine[] = [];

/** The gallery layout: a grid of cards per group, each ending with a "New page" card. Large galleries draw only the lines of cards near the viewport. */
export function GalleryView({ ctx }: LayoutProps) {
  const { store, database, view, result, editable } = ctx;
  const computer = ctx.computer as DisplayComputer;
  const drag = useRowDrop(ctx);
  const sizeClass = cardSizeClass(view.cardSize);
  const sections = useMemo(() => gallerySections(result.rows, result.groups), [result]);
  const windowed = result.rows.length > GALLERY_WINDOW_FROM;
  const keepPreview = useMemo(() => keepsPreviewArea('gallery', view, rowPreviews(database, view, result.rows)), [database, view, result]);

  // Cards per line follow the scroller's width.
  // Null until the scroller is laid out: cutting a large gallery into lines for a guessed width would be done twice.
  const [width, setWidth] = useState<number | null>(null);
  const observer = useRef<ResizeObserver | null>(null);
  const columns = galleryColumns(width || FALLBACK_WIDTH, CARD_MIN[sizeClass] ?? 240, CARD_GAP);
  const laidOut = width !== null;
  const once = useMemo(() => eachRowOnce(result.rows, result.groups), [result]);
  const lines = useMemo(() => (windowed && laidOut ? galleryLines(sections, columns, editable, once) : NO_LINES), [windowed, laidOut, sections, columns, editable, once]);
  const keys = useMemo(() => lines.map((l) => l.key), [lines]);
  const shown = useWindowedList(keys, LINE_SIZES);
  const { scrollRef } = shown;
  const scroller = useCallback(
    (el: HTMLElement | null) => {
      scrollRef(el);
      observer.current?.disconnect();
      observer.current = null;
      if (!el) return;
      setWidth(el.clientWidth);
      if (typeof ResizeObserver !== 'undefined') {
        observer.current = new ResizeObserver(() => setWidth(el.clientWidth));
        observer.current.observe(el);
      }
    },
    [scrollRef],
  );

  const openActions = ctx.openRowActions;
  const handlers = useStableHandlers<CardHandlers>({
    start: (e, place) => drag.start(e, place),
    over: (e, key) => drag.over(e, key, false),
    leave: (key) => drag.leave(key),
    drop: (e, place) => drag.drop(e, place, { vertical: false }),
    openRow: (rowId) => ctx.openRow(rowId),
    actions: openActions ? (place, _row, anchor) => openActions(place.rowId, anchor) : undefined,
  });

  const card = (row: Row, group: Group | null) => {
    const key = `${group?.key ?? ''}\u0000${row.id}`;
    return (
      <div role="listitem" key={key}>
        <CardItem
          itemKey={key}
          store={store}
          database={database}
          view={view}
          row={row}
          groupKey={group?.key ?? null}
          subKey={null}
          computer={computer}
          editable={editable}
          keepPreview={keepPreview}
          drop={drag.mark?.key === key ? drag.mark.side : null}
          handlers={handlers}
        />
      </div>
    );
  };
  const newCard = (group: Group | null) => (
    <div role="listitem" key="new">
      <button
        type="button"
        className="db-card db-gallery-new"
        onClick={() => attempt(() => void ctx.newRow({ values: group ? valuesForGroups(database, view, group.key) : {}, open: false }))}
      >
        <Plus size={14} aria-hidden="true" /> New page
      </button>
    </div>
  );
  const head = (group: Group) => (
    <h3 className="db-gallery-head">
      {group.color ? <Tag tag={{ id: group.key, name: group.label, color: group.color }} /> : <span className="db-group-label">{group.label}</span>}
      <span className="db-group-count">{groupCount(group)}</span>
    </h3>
  );

  if (!windowed) {
    return (
      <div className="db-gallery-layout">
        {sections.map(({ group, rows }) => (
          <section key={group?.key ?? 'all'} className="db-gallery-section" aria-label={group?.label}>
            {group && head(group)}
            <div role="list" className={`db-gallery ${sizeClass}`}>
              {rows.map((row) => card(row, group))}
              {editable && newCard(group)}
            </div>
          </section>
        ))}
      </div>
    );
  }

  // One scroller over every section; each head and each line of cards is one windowed item.
  return (
    <div className="db-gallery-layout">
      <div className="db-gallery-scroll" ref={scroller} onScroll={shown.onScroll} onDragOverCapture={(e) => scrollAtEdge(e.currentTarget, e, 'y')}>
        <div className="db-gallery-lines" ref={shown.listRef} style={shown.listStyle} data-end={shown.range.end === lines.length ? '' : undefined}>
          {lines.slice(shown.range.start, shown.range.end).map((line, i) =>
            line.kind === 'head' ? (
              <div key={line.key} className={`db-gallery-line db-gallery-line-head${shown.range.start + i === 0 ? ' db-gallery-line-first' : ''}`} aria-label={line.group.label}>
                {head(line.group)}
              </div>
            ) : (
              <div
                key={line.key}
                role="list"
                aria-label={line.group?.label}
                className={`db-gallery-line db-gallery ${sizeClass}`}
                style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}
              >
                {line.rows.map((row) => card(row, line.group))}
                {line.withNew && newCard(line.group)}
              </div>
            ),
          )}
        </div>
      </div>
    </div>
  );
}
