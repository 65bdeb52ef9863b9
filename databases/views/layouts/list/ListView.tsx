import { ChevronDown, ChevronRight, MoreHorizontal, Plus } from 'lucide-react';
import { useMemo, useState } from 'react';
import { checkboxLabel, toggledCheckbox } from '../../../values/cells';
import { cellDisplay, type DisplayComputer } from '../../../values/display';
import type { LayoutProps } from '../layoutProps';
import { CellView, Tag } from '../cells/CellView';
import { attempt } from '../shared/actions';
import { cardFields } from '../shared/cardFields';
import { groupCount, toggleLabel } from '../shared/groups';
import { RowIcon } from '../shared/RowIcon';
import { useRowDrop } from '../shared/useRowDrop';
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
            const row = line.row;
            const title = row.title || 'Untitled';
            const place = { rowId: row.id, groupKey: line.groupKey, subKey: line.subKey };
            return (
              <div
                role="listitem"
                key={line.key}
                data-row-id={row.id}
                className={`db-list-line${drag.mark?.key === line.key ? ` db-drop-${drag.mark.side}` : ''}`}
                draggable={editable}
                onDragStart={(e) => drag.start(e, place)}
                onDragOver={(e) => drag.over(e, line.key)}
                onDragLeave={() => drag.leave(line.key)}
                onDrop={(e) => drag.drop(e, place)}
              >
                <button type="button" className="db-list-title" onClick={() => ctx.openRow(row.id)}>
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
                        onOpenPage={ctx.openRow}
                      />
                    </span>
                  ))}
                </span>
                {ctx.openRowActions && (
                  <button type="button" className="db-row-actions" aria-label={`Actions for ${title}`} onClick={(e) => ctx.openRowActions?.(row.id, e.currentTarget)}>
                    <MoreHorizontal size={14} aria-hidden="true" />
                  </button>
                )}
              </div>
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
