import { ChevronDown, ChevronRight, Plus } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { toast } from '../../../../core/shared/toast';
import type { Property, Row } from '../../../model/types';
import { toggledCheckbox } from '../../../values/cells';
import type { DisplayComputer } from '../../../values/display';
import type { LayoutProps } from '../layoutProps';
import { CellEditor } from '../cells/CellEditor';
import { Tag } from '../cells/CellView';
import { attempt } from '../shared/actions';
import { deleteRowsWithUndo } from '../../rowActions';
import { groupCount, newInGroupLabel, toggleLabel, valuesForGroups } from '../shared/groups';
import { scrollAtEdge } from '../shared/edgeScroll';
import { useRowDrop } from '../shared/useRowDrop';
import { useWindowedList } from '../shared/useWindowedList';
import type { WindowSizes } from '../shared/windowing';
import { showsIcons } from '../shared/visible';
import { tableColumns } from './columns';
import { cellClickAction, cellKeyAction, moveFocus, type CellAction } from './grid';
import { GROUP_INDENT, tableLines, toggled, type Line } from './lines';
import { FIRST_ROWS, loadMore, loadMoreLabel } from './rowsShown';
import { TableFooter } from './TableFooter';
import { TableHeader } from './TableHeader';
import { TableRow, type RowHandlers } from './TableRow';

interface Editing {
  readonly rowId: string;
  readonly propertyId: string;
  readonly anchor: HTMLElement;
}

const INSIDE_CONTROL = 'a, button, input, textarea, select, label';
// A one-line row and its border; group lines and wrapped rows are measured once drawn.
const LINE_SIZES: WindowSizes = { estimate: 35, gap: 0 };

/** The table layout: header, rows (grouped or not), footer calculations and the selection bar. */
export function TableView({ ctx }: LayoutProps) {
  const { store, database, view, result, editable } = ctx;
  const computer = ctx.computer as DisplayComputer;
  const [live, setLive] = useState<{ id: string; width: number } | null>(null);
  const [limit, setLimit] = useState(FIRST_ROWS);
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const [selected, setSelected] = useState<ReadonlySet<string>>(() => new Set());
  const [focus, setFocus] = useState<{ line: number; col: number }>({ line: 0, col: 0 });
  const [editing, setEditing] = useState<Editing | null>(null);
  const gridRef = useRef<HTMLDivElement>(null);

  const columns = useMemo(
    () => tableColumns(database, view).map((c) => (live && c.property.id === live.id ? { ...c, width: live.width } : c)),
    [database, view, live],
  );
  const { lines, more } = useMemo(() => tableLines(result.rows, result.groups, collapsed, limit), [result, collapsed, limit]);
  // Looked up on a drag only, so a long table does not build a map of every line on each change.
  const rowLineOf = (key: string) => lines.find((l): l is Extract<Line, { kind: 'row' }> => l.kind === 'row' && l.key === key);
  // Where each line stands among the row lines (the grid's row numbers), and where each row line stands among all lines.
  const { rowNumbers, lineOfRow } = useMemo(() => {
    const numbers = new Int32Array(lines.length);
    let rows = 0;
    for (let i = 0; i < lines.length; i++) numbers[i] = lines[i].kind === 'row' ? rows++ : -1;
    const back = new Int32Array(rows);
    for (let i = 0; i < lines.length; i++) if (numbers[i] >= 0) back[numbers[i]] = i;
    return { rowNumbers: numbers, lineOfRow: back };
  }, [lines]);
  const keys = useMemo(() => lines.map((l) => l.key), [lines]);
  // An ungrouped table grows by "Load more", a grouped one holds every row; either is drawn near the viewport once long.
  const shown = useWindowedList(keys, LINE_SIZES);
  const { reveal } = shown;
  const drag = useRowDrop(ctx);
  const frozen = view.freezeFirst === true;
  const icons = showsIcons(view);
  const chosen = useMemo(() => {
    if (selected.size === 0) return [];
    const shownIds = new Set(result.rows.map((r) => r.id));
    return [...selected].filter((id) => shownIds.has(id));
  }, [selected, result.rows]);

  const cellAt = (line: number, col: number) => gridRef.current?.querySelector<HTMLElement>(`[data-cell="${line}:${col}"]`) ?? null;
  const tabLine = Math.min(focus.line, Math.max(0, lineOfRow.length - 1));
  const tabCol = Math.min(focus.col, Math.max(0, columns.length - 1));

  const openEditor = useCallback((row: Row, property: Property, anchor: HTMLElement) => {
    setEditing({ rowId: row.id, propertyId: property.id, anchor });
  }, []);

  const act = useCallback(
    (action: CellAction, row: Row, property: Property, cell: HTMLElement | null) => {
      switch (action) {
        case 'open':
          ctx.openRow(row.id);
          return;
        case 'edit':
          if (cell) openEditor(row, property, cell);
          return;
        case 'toggle':
          attempt(() => store.setValue(row.id, property.id, toggledCheckbox(row.values[property.id])));
          return;
        case 'press':
          attempt(() => store.pressButton(row.id, property.id));
          return;
        case 'clear':
          attempt(() => store.setValue(row.id, property.id, null));
      }
    },
    [ctx, store, openEditor],
  );

  const handlers: RowHandlers = {
    onCellKey(e, line, col, row, property) {
      if (e.target !== e.currentTarget) return;
      const next = moveFocus({ row: line, col }, e.key, lineOfRow.length, columns.length);
      if (next) {
        e.preventDefault();
        setFocus({ line: next.row, col: next.col });
        const cell = cellAt(next.row, next.col);
        if (cell) cell.focus();
        else {
          // Not drawn yet: bring it into view, then focus it once drawn.
          reveal(lineOfRow[next.row] ?? 0);
          requestAnimationFrame(() => cellAt(next.row, next.col)?.focus());
        }
        return;
      }
      const action = cellKeyAction(property.type, { key: e.key, ctrl: e.ctrlKey || e.metaKey }, editable);
      if (!action) return;
      e.preventDefault();
      act(action, row, property, e.currentTarget);
    },
    onCellClick(e, line, col, row, property) {
      setFocus({ line, col });
      if ((e.target as HTMLElement).closest(INSIDE_CONTROL)) return;
      const action = cellClickAction(property.type, editable);
      if (action) act(action, row, property, e.currentTarget);
    },
    onCellFocus(line, col) {
      setFocus((f) => (f.line === line && f.col === col ? f : { line, col }));
    },
    act,
    onSelect(rowId, on) {
      setSelected((s) => {
        const next = new Set(s);
        if (on) next.add(rowId);
        else next.delete(rowId);
        return next;
      });
    },
    onHandle: ctx.openRowActions ? (rowId, anchor) => ctx.openRowActions?.(rowId, anchor) : undefined,
    onDragStart(e, key) {
      const line = rowLineOf(key);
      if (line && editable) drag.start(e, { rowId: line.row.id, groupKey: line.groupKey, subKey: line.subKey }, e.currentTarget.closest('[role="row"]'));
    },
    onDragOver: (e, key) => drag.over(e, key),
    onDragLeave: (key) => drag.leave(key),
    onDrop(e, key) {
      const line = rowLineOf(key);
      if (line) drag.drop(e, { rowId: line.row.id, groupKey: line.groupKey, subKey: line.subKey });
    },
    openRow: ctx.openRow,
  };

  // Rows get handlers that keep their identity, so a focus move or a drag mark redraws only the rows it touches.
  const current = useRef(handlers);
  current.current = handlers;
  const hasActions = !!ctx.openRowActions;
  const rowHandlers = useMemo<RowHandlers>(
    () => ({
      onCellKey: (...a) => current.current.onCellKey(...a),
      onCellClick: (...a) => current.current.onCellClick(...a),
      onCellFocus: (...a) => current.current.onCellFocus(...a),
      act: (...a) => current.current.act(...a),
      onSelect: (...a) => current.current.onSelect(...a),
      onHandle: hasActions ? (...a) => current.current.onHandle?.(...a) : undefined,
      onDragStart: (...a) => current.current.onDragStart(...a),
      onDragOver: (...a) => current.current.onDragOver(...a),
      onDragLeave: (...a) => current.current.onDragLeave(...a),
      onDrop: (...a) => current.current.onDrop(...a),
      openRow: (...a) => current.current.openRow(...a),
    }),
    [hasActions],
  );

  // A row made by "New" in a table opens its title editor once it is drawn.
  const titleOpened = useRef<string | null>(null);
  useEffect(() => {
    const id = ctx.editTitleOf;
    if (!id || titleOpened.current === id || !editable) return;
    const cell = gridRef.current?.querySelector<HTMLElement>(`[data-row-id="${CSS.escape(id)}"] [data-prop="title"]`);
    // A new row past the rows shown is drawn first; the editor opens on the next pass.
    const at = result.rows.findIndex((r) => r.id === id);
    if (!cell && !result.groups && at >= limit) {
      setLimit(at + 1);
      return;
    }
    if (!cell) {
      // Drawn only once scrolled to: a new row far down a long table.
      const line = lines.findIndex((l) => l.kind === 'row' && l.row.id === id);
      if (line >= 0) reveal(line);
    }
    const row = store.row(id);
    const title = database.properties.find((p) => p.type === 'title');
    if (!cell || !row || !title) return;
    titleOpened.current = id;
    cell.focus();
    openEditor(row, title, cell);
  }, [ctx.editTitleOf, lines, editable, store, database, openEditor, result, limit, reveal, shown.range.start]);

  return (
    <div className={`db-table-layout${view.wrap ? ' db-wrap' : ''}${frozen ? ' db-freeze' : ''}`}>
      {chosen.length > 0 && (
        <div className="db-selection-bar" role="toolbar" aria-label="Selection">
          <span>{chosen.length} selected</span>
          {editable && (
            <button
              type="button"
              className="danger"
              onClick={() => {
                attempt(() => deleteRowsWithUndo(store, chosen, toast));
                setSelected(new Set());
              }}
            >
              Delete
            </button>
          )}
          <button type="button" onClick={() => setSelected(new Set())}>
            Clear
          </button>
        </div>
      )}
      <div
        className={`db-table-scroll${shown.windowed ? ' db-table-windowed' : ''}`}
        ref={shown.scrollRef}
        onScroll={shown.onScroll}
        onDragOverCapture={shown.windowed ? (e) => scrollAtEdge(e.currentTarget, e, 'y') : undefined}
      >
        <div role="grid" aria-label={view.name || 'Table'} className="db-table" ref={gridRef} aria-rowcount={result.rows.length + 1}>
          <TableHeader ctx={ctx} columns={columns} onLiveWidth={setLive} frozen={frozen} />
          <div role="rowgroup" className="db-table-body" ref={shown.listRef} style={shown.listStyle}>
            {lines.slice(shown.range.start, shown.range.end).map((line, k) => {
              if (line.kind === 'group') {
                const g = line.group;
                return (
                  <div role="row" key={line.key} className="db-group-line" style={{ paddingLeft: line.depth * GROUP_INDENT }}>
                    <div role="rowheader" className="db-group-head">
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
                      {editable && (
                        <button
                          type="button"
                          className="db-group-new"
                          aria-label={newInGroupLabel(g.label)}
                          title={newInGroupLabel(g.label)}
                          onClick={() =>
                            attempt(() => {
                              ctx.newRow({ values: valuesForGroups(database, view, line.groupKey, line.subKey), open: false });
                            })
                          }
                        >
                          <Plus size={14} aria-hidden="true" />
                        </button>
                      )}
                    </div>
                  </div>
                );
              }
              const rowIndex = rowNumbers[shown.range.start + k];
              return (
                <TableRow
                  key={line.key}
                  lineKey={line.key}
                  line={rowIndex}
                  row={line.row}
                  columns={columns}
                  computer={computer}
                  source={store}
                  editable={editable}
                  selected={selected.has(line.row.id)}
                  tabCol={rowIndex === tabLine ? tabCol : -1}
                  drop={drag.mark?.key === line.key ? drag.mark.side : null}
                  showIcons={icons}
                  frozen={frozen}
                  handlers={rowHandlers}
                />
              );
            })}
          </div>
          <TableFooter ctx={ctx} columns={columns} frozen={frozen} />
        </div>
      </div>
      <div className="db-table-after">
        {editable && (
          <button type="button" className="db-new-row" onClick={() => attempt(() => void ctx.newRow({}))}>
            <Plus size={14} aria-hidden="true" /> New page
          </button>
        )}
        {more > 0 && (
          <button type="button" className="db-load-more" onClick={() => setLimit(loadMore)}>
            {loadMoreLabel(more)}
          </button>
        )}
      </div>
      {editing && (
        <CellEditor
          store={store}
          database={database}
          propertyId={editing.propertyId}
          rowId={editing.rowId}
          anchor={editing.anchor}
          onClose={() => setEditing(null)}
          openRow={ctx.openRow}
        />
      )}
    </div>
  );
}
