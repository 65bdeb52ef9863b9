import { ChevronDown, ChevronRight, MoreHorizontal, Plus } from 'lucide-react';
import { memo, useMemo, useState } from 'react';
import type { DatabaseStore } from '../../../model/store';
import type { Database, Row, View } from '../../../model/types';
import { checkboxLabel, toggledCheckbox } from '../../../values/cells';
import { cellDisplay, type DisplayComputer } from '../../../values/display';
import type { LayoutProps } from '../layoutProps';
import { CellView, Tag } from '../cells/CellView';
import { attempt } from '../shared/actions';
import { cardFields } from '../shared/cardFields';
import { groupCount, toggleLabel } from '../shared/groups';
import { RowIcon } from '../shared/RowIcon';
import { useRowDrop, type LinePlace } from '../shared/useRowDrop';
import { useStableHandlers } from '../shared/useStableHandlers';
import { scrollAtEdge } from '../shared/edgeScroll';
import { useWindowedList } from '../shared/useWindowedList';
import type { WindowSizes } from '../shared/windowing';
import { showsIcons } from '../shared/visible';
import { GROUP_INDENT, tableLines, toggled } from '../table/lines';

// A line of one text row; group lines and wrapped fields are measured once drawn.
const LINE_SIZES: WindowSizes = { estimate: 36, gap: 0 };

/** The list layout: one line per row, collapsible group sections, and "New page". */
export function ListView({ ctx }: LayoutProps) {
  const { store, database, view, result, editable } = ctx;
  const computer = ctx.computer as DisplayComputer;
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const { lines } = useMemo(() => tableLines(result.rows, result.groups, collapsed, Infinity), [result, collapsed]);
  const drag = useRowDrop(ctx);
  const icons = showsIcons(view);
  const keys = useMemo(() => lines.map((l) => l.key), [lines]);
  const shown = useWindowedList(keys, LINE_SIZES);
  const openActions = ctx.openRowActions;
  const handlers = useStableHandlers<LineHandlers>({
    start: (e, place) => drag.start(e, place),
    over: (e, key) => drag.over(e, key),
    leave: (key) => drag.leave(key),
    drop: (e, place) => drag.drop(e, place),
    openRow: (rowId) => ctx.openRow(rowId),
    actions: openActions ? (rowId, anchor) => openActions(rowId, anchor) : undefined,
  });

  return (
    <div className="db-list-layout">
      <div className="db-list-scroll" ref={shown.scrollRef} onScroll={shown.onScroll} onDragOverCapture={(e) => scrollAtEdge(e.currentTarget, e, 'y')}>
        <div role="list" aria-label={view.name || 'List'} className="db-list" ref={shown.listRef} style={shown.listStyle}>
          {lines.slice(shown.range.start, shown.range.end).map((line) => {
            if (line.kind === 'group') {
              const g = line.group;
              return (
                <div role="listitem" key={line.key} className="db-list-group" style={{ paddingLeft: line.depth * GROUP_INDENT }}>
                  <button
                    type="button"
                    className="db-group-toggle"
                    aria-expanded={!line.collapsed}
                    aria-label={toggleLabel(g.label, line.collapsed)}
                    onClick={() => setCollapsed((c) => toggled(c, line.key))}
                  >
                    {line.collapsed ? <ChevronRight size={14} aria-hidden="true" /> : <ChevronDown size={14} aria-hidden="true" />}
                  </button>
                  {g.color ? <Tag tag={{ id: g.key, name: g.label, color: g.color }} /> : <span className="db-group-label">{g.label}</span>}
                  <span className="db-group-count">{groupCount(g)}</span>
                </div>
              );
            }
            return (
              <ListLine
                key={line.key}
                lineKey={line.key}
                row={line.row}
                groupKey={line.groupKey}
                subKey={line.subKey}
                store={store}
                database={database}
                view={view}
                computer={computer}
                editable={editable}
                icons={icons}
                drop={drag.mark?.key === line.key ? drag.mark.side : null}
                handlers={handlers}
              />
            );
          })}
        </div>
      </div>
      {editable && (
        <button type="button" className="db-new-row" onClick={() => attempt(() => void ctx.newRow({}))}>
          <Plus size={14} aria-hidden="true" /> New page
        </button>
      )}
    </div>
  );
}

interface LineHandlers {
  start(e: React.DragEvent<HTMLElement>, place: LinePlace): void;
  over(e: React.DragEvent<HTMLElement>, key: string): void;
  leave(key: string): void;
  drop(e: React.DragEvent<HTMLElement>, place: LinePlace): void;
  openRow(rowId: string): void;
  actions?(rowId: string, anchor: HTMLElement): void;
}

interface LineProps {
  readonly lineKey: string;
  readonly row: Row;
  readonly groupKey: string | null;
  readonly subKey: string | null;
  readonly store: DatabaseStore;
  readonly database: Database;
  readonly view: View;
  readonly computer: DisplayComputer;
  readonly editable: boolean;
  readonly icons: boolean;
  readonly drop: 'before' | 'after' | null;
  readonly handlers: LineHandlers;
}

/** One row's line, drawn from plain props so scrolling redraws only the lines that arrive. */
const ListLine = memo(function ListLine({ lineKey, row, groupKey, subKey, store, database, view, computer, editable, icons, drop, handlers }: LineProps) {
  const title = row.title || 'Untitled';
  const place: LinePlace = { rowId: row.id, groupKey, subKey };
  return (
    <div
      role="listitem"
      data-row-id={row.id}
      className={`db-list-line${drop ? ` db-drop-${drop}` : ''}`}
      draggable={editable}
      onDragStart={(e) => handlers.start(e, place)}
      onDragOver={(e) => handlers.over(e, lineKey)}
      onDragLeave={() => handlers.leave(lineKey)}
      onDrop={(e) => handlers.drop(e, place)}
    >
      <button type="button" className="db-list-title" onClick={() => handlers.openRow(row.id)}>
        {icons && <RowIcon icon={row.icon} />}
        <span className={`db-title-text${row.title === '' ? ' muted' : ''}`}>{title}</span>
      </button>
      <span className="db-list-fields">
        {cardFields(database, view, row).map((p) => (
          <span key={p.id} className="db-list-field" title={p.name}>
            <CellView
              display={cellDisplay(p, row, computer, store)}
              checkboxLabel={checkboxLabel(p.name, row.title)}
              onToggle={editable ? () => attempt(() => store.setValue(row.id, p.id, toggledCheckbox(row.values[p.id]))) : undefined}
              onPress={editable ? () => attempt(() => store.pressButton(row.id, p.id)) : undefined}
              onOpenPage={handlers.openRow}
            />
          </span>
        ))}
      </span>
      {handlers.actions && (
        <button type="button" className="db-row-actions" aria-label={`Actions for ${title}`} onClick={(e) => handlers.actions?.(row.id, e.currentTarget)}>
          <MoreHorizontal size={14} aria-hidden="true" />
        </button>
      )}
    </div>
  );
});
