import { MoreHorizontal, Plus } from 'lucide-react';
import { useState } from 'react';
import { toast } from '../../../../core/shared/toast';
import type { Row } from '../../../model/types';
import type { Group } from '../../../query/group';
import type { DisplayComputer } from '../../../values/display';
import type { LayoutProps } from '../layoutProps';
import { useViewKit, type KitMenuEntry } from '../../kit';
import { deleteRowsWithUndo } from '../../rowActions';
import { Tag } from '../cells/CellView';
import { attempt } from '../shared/actions';
import { CardItem, type CardHandlers } from '../shared/Card';
import { keepsPreviewArea } from '../shared/cardFields';
import { groupCount, groupingProperties, newInGroupLabel, valuesForGroups, visibleGroups } from '../shared/groups';
import { GROUP_DRAG_TYPE, moveRowTo } from '../shared/rowDrag';
import { useRowDrop } from '../shared/useRowDrop';
import { scrollAtEdge } from '../shared/edgeScroll';
import { useStableHandlers } from '../shared/useStableHandlers';
import { WindowedCards } from './WindowedCards';
import { boardLanes, cellRows, hiddenGroups, NO_GROUPING, optionsLabel, orderAfterDrop, showLabel, withHidden, type Lane } from './boardModel';

const GroupName = ({ group }: { group: Pick<Group, 'key' | 'label' | 'color'> }) =>
  group.color ? <Tag tag={{ id: group.key, name: group.label, color: group.color }} /> : <span className="db-group-label">{group.label}</span>;

type OpenMenu =
  | { kind: 'group'; group: Group; anchor: HTMLElement }
  | { kind: 'card'; row: Row; groupKey: string; subKey: string | null; anchor: HTMLElement; moving?: boolean };

/** The board layout: a column per visible group, lanes per sub-group, cards, and hidden groups. */
export function BoardView({ ctx }: LayoutProps) {
  const { store, database, view, result, editable } = ctx;
  const { Menu } = useViewKit();
  const computer = ctx.computer as DisplayComputer;
  const drag = useRowDrop(ctx);
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const [columnDrop, setColumnDrop] = useState<string | null>(null);
  const handlers = useStableHandlers<CardHandlers>({
    start: (e, place) => drag.start(e, place),
    over: (e, key) => drag.over(e, key),
    leave: (key) => drag.leave(key),
    drop: (e, place) => drag.drop(e, place),
    openRow: (rowId) => ctx.openRow(rowId),
    actions: (place, row, anchor) => setMenu({ kind: 'card', row, groupKey: place.groupKey ?? '', subKey: place.subKey, anchor }),
  });
  const { group: groupProp } = groupingProperties(database, view);
  if (!groupProp || !view.groupBy) return <p className="db-empty-note">{NO_GROUPING}</p>;

  const spec = view.groupBy;
  const groups = result.groups ?? [];
  const columns = visibleGroups(groups);
  const lanes = boardLanes(columns);
  const hidden = hiddenGroups(groups);
  // A board keeps the preview area whenever previews are on, whatever the cards hold.
  const keepPreview = keepsPreviewArea('board', view, []);
  const setSpec = (next: typeof spec) => attempt(() => store.updateView(database.id, view.id, { groupBy: next }));

  const menuEntries = (): KitMenuEntry[] => {
    if (!menu) return [];
    if (menu.kind === 'group') return [{ id: 'hide', label: 'Hide group', run: () => setSpec(withHidden(spec, menu.group.key, true)) }];
    const { row, groupKey, subKey } = menu;
    const others = columns.filter((c) => c.key !== groupKey);
    // "Move to" opens its own level: the other visible groups, moved to by value only.
    if (menu.moving) {
      return others.map((c) => ({
        id: `move-${c.key}`,
        label: c.label,
        run: () => moveRowTo(store, database, { rowId: row.id, fromGroup: groupKey, fromSubGroup: subKey }, { groupProp: groupProp.id, groupKey: c.key, manual: false }, toast),
      }));
    }
    return [
      { id: 'open', label: 'Open', run: () => ctx.openRow(row.id) },
      ...(editable
        ? ([
            { id: 'move', label: 'Move to', disabled: others.length === 0, keepOpen: true, run: () => setMenu({ ...menu, moving: true }) },
            { id: 'duplicate', label: 'Duplicate', run: () => attempt(() => void store.duplicateRow(row.id)) },
            { id: 'delete', label: 'Delete', danger: true, run: () => attempt(() => deleteRowsWithUndo(store, [row.id], toast)) },
          ] satisfies KitMenuEntry[])
        : []),
    ];
  };

  const cell = (column: Group, lane: Lane | null) => {
    const rows = cellRows(column, lane);
    const subKey = lane?.key ?? null;
    const cellKey = `${column.key}\u0000${subKey ?? ''}`;
    const last = rows[rows.length - 1]?.id ?? null;
    return (
      <div
        key={cellKey}
        className={`db-board-cell${drag.mark?.key === cellKey ? ' db-drop-into' : ''}`}
        role="list"
        aria-label={lane ? `${column.label}, ${lane.label}` : column.label}
        onDragOver={(e) => drag.over(e, cellKey)}
        onDragLeave={() => drag.leave(cellKey)}
        onDrop={(e) => drag.drop(e, { rowId: '', groupKey: column.key, subKey }, { lastId: last })}
      >
        <WindowedCards
          rows={rows}
          renderCard={(row) => {
            const key = `${cellKey}\u0000${row.id}`;
            return (
              <div role="listitem" key={key} className={`db-card-slot${drag.mark?.key === key ? ` db-slot-${drag.mark.side}` : ''}`}>
                <CardItem
                  itemKey={key}
                  store={store}
                  database={database}
                  view={view}
                  row={row}
                  groupKey={column.key}
                  subKey={subKey}
                  computer={computer}
                  editable={editable}
                  keepPreview={keepPreview}
                  drop={drag.mark?.key === key ? drag.mark.side : null}
                  handlers={handlers}
                />
              </div>
            );
          }}
        />
        {editable && (
          <button
            type="button"
            className="db-new-row"
            onClick={() => attempt(() => void ctx.newRow({ values: valuesForGroups(database, view, column.key, subKey), open: false }))}
          >
            <Plus size={14} aria-hidden="true" /> New page
          </button>
        )}
      </div>
    );
  };

  const header = (column: Group) => {
    const movable = editable && !lanes;
    return (
      <div
        key={column.key}
        className={`db-board-head${columnDrop === column.key ? ' db-drop-before' : ''}`}
        draggable={movable}
        onDragStart={(e) => {
          if (!movable) return;
          e.dataTransfer.setData(GROUP_DRAG_TYPE, column.key);
          e.dataTransfer.effectAllowed = 'move';
        }}
        onDragOver={(e) => {
          if (!movable || !Array.from(e.dataTransfer.types).includes(GROUP_DRAG_TYPE)) return;
          e.preventDefault();
          setColumnDrop(column.key);
        }}
        onDragLeave={() => setColumnDrop(null)}
        onDrop={(e) => {
          setColumnDrop(null);
          const order = orderAfterDrop(groups, e.dataTransfer.getData(GROUP_DRAG_TYPE), column.key);
          if (!order) return;
          e.preventDefault();
          setSpec({ ...spec, order });
        }}
      >
        <GroupName group={column} />
        <span className="db-group-count">{groupCount(column)}</span>
        {editable && (
          <>
            <button type="button" className="db-group-new" aria-label={optionsLabel(column.label)} onClick={(e) => setMenu({ kind: 'group', group: column, anchor: e.currentTarget })}>
              <MoreHorizontal size={14} aria-hidden="true" />
            </button>
            <button
              type="button"
              className="db-group-new"
              aria-label={newInGroupLabel(column.label)}
              onClick={() => attempt(() => void ctx.newRow({ values: valuesForGroups(database, view, column.key, null), open: false }))}
            >
              <Plus size={14} aria-hidden="true" />
            </button>
          </>
        )}
      </div>
    );
  };

  const hiddenColumn = hidden.length > 0 && (
    <section className="db-board-hidden" aria-label="Hidden groups">
      <h3>Hidden groups</h3>
      {hidden.map((g) => (
        <button key={g.key} type="button" aria-label={showLabel(g.label)} disabled={!editable} onClick={() => setSpec(withHidden(spec, g.key, false))}>
          <GroupName group={g} />
          <span className="db-group-count">{groupCount(g)}</span>
        </button>
      ))}
    </section>
  );

  return (
    <div className="db-board-layout">
      <div className="db-board" onDragOverCapture={(e) => scrollAtEdge(e.currentTarget, e, 'x')}>
        {lanes ? (
          <div className="db-board-lanes">
            <div className="db-board-row">{columns.map((c) => <div key={c.key} className="db-board-column">{header(c)}</div>)}</div>
            {lanes.map((lane) => (
              <section key={lane.key} className="db-board-lane" aria-label={lane.label}>
                <div className="db-board-lane-head">
                  <GroupName group={lane} />
                </div>
                <div className="db-board-row">{columns.map((c) => <div key={c.key} className="db-board-column">{cell(c, lane)}</div>)}</div>
              </section>
            ))}
          </div>
        ) : (
          columns.map((c) => (
            <section key={c.key} className="db-board-column" aria-label={c.label}>
              {header(c)}
              {cell(c, null)}
            </section>
          ))
        )}
        {hiddenColumn}
      </div>
      {menu && (
        <Menu
          key={menu.kind === 'card' && menu.moving ? 'move' : 'main'}
          label={menu.kind === 'card' ? (menu.moving ? 'Move to' : 'Card actions') : optionsLabel(menu.group.label)}
          entries={menuEntries()}
          anchor={menu.anchor}
          onClose={() => setMenu(null)}
        />
      )}
    </div>
  );
}
