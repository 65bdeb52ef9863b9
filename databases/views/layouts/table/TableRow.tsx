import { GripVertical } from 'lucide-react';
import { memo } from 'react';
import type { Property, Row } from '../../../model/types';
import { checkboxLabel } from '../../../values/cells';
import { cellDisplay, type DisplayComputer, type DisplaySource } from '../../../values/display';
import { CellView } from '../cells/CellView';
import { RowIcon } from '../shared/RowIcon';
import { HANDLE_WIDTH, type Column } from './columns';
import type { CellAction } from './grid';

export interface RowHandlers {
  onCellKey(e: React.KeyboardEvent<HTMLElement>, line: number, col: number, row: Row, property: Property): void;
  onCellClick(e: React.MouseEvent<HTMLElement>, line: number, col: number, row: Row, property: Property): void;
  onCellFocus(line: number, col: number): void;
  act(action: CellAction, row: Row, property: Property, cell: HTMLElement | null): void;
  onSelect(rowId: string, on: boolean): void;
  onHandle?(rowId: string, anchor: HTMLElement): void;
  onDragStart(e: React.DragEvent<HTMLElement>, lineKey: string): void;
  onDragOver(e: React.DragEvent<HTMLElement>, lineKey: string): void;
  onDragLeave(lineKey: string): void;
  onDrop(e: React.DragEvent<HTMLElement>, lineKey: string): void;
  openRow(rowId: string): void;
}

interface Props {
  readonly lineKey: string;
  readonly line: number;
  readonly row: Row;
  readonly columns: readonly Column[];
  readonly computer: DisplayComputer;
  readonly source: DisplaySource;
  readonly editable: boolean;
  readonly selected: boolean;
  /** The column of the grid's tab stop in this row, or -1. */
  readonly tabCol: number;
  readonly drop: 'before' | 'after' | null;
  readonly showIcons: boolean;
  readonly frozen: boolean;
  readonly handlers: RowHandlers;
}

/** One table row: the selection and handle cell, then a cell per column. */
export const TableRow = memo(function TableRow(props: Props) {
  const { lineKey, line, row, columns, computer, source, editable, selected, tabCol, drop, showIcons, frozen, handlers } = props;
  const title = row.title || 'Untitled';
  return (
    <div
      role="row"
      aria-selected={selected}
      className={`db-table-row db-body-row${selected ? ' selected' : ''}${drop ? ` db-drop-${drop}` : ''}`}
      data-row-id={row.id}
      onDragOver={(e) => handlers.onDragOver(e, lineKey)}
      onDragLeave={() => handlers.onDragLeave(lineKey)}
      onDrop={(e) => handlers.onDrop(e, lineKey)}
    >
      <div role="gridcell" className={`db-cell db-handle-cell${frozen ? ' db-frozen' : ''}`} style={{ width: HANDLE_WIDTH, minWidth: HANDLE_WIDTH }}>
        <input type="checkbox" aria-label={`Select ${title}`} checked={selected} onChange={(e) => handlers.onSelect(row.id, e.target.checked)} />
        {editable &&
          (handlers.onHandle ? (
            <button
              type="button"
              className="db-row-handle"
              aria-label={`Actions for ${title}`}
              draggable
              onDragStart={(e) => handlers.onDragStart(e, lineKey)}
              onClick={(e) => handlers.onHandle?.(row.id, e.currentTarget)}
            >
              <GripVertical size={14} aria-hidden="true" />
            </button>
          ) : (
            <span className="db-row-handle" draggable onDragStart={(e) => handlers.onDragStart(e, lineKey)} aria-hidden="true">
              <GripVertical size={14} />
            </span>
          ))}
      </div>
      {columns.map((column, col) => {
        const p = column.property;
        const display = cellDisplay(p, row, computer, source);
        const isTitle = p.type === 'title';
        return (
          <div
            key={p.id}
            role="gridcell"
            tabIndex={tabCol === col ? 0 : -1}
            data-cell={`${line}:${col}`}
            data-prop={p.id}
            className={`db-cell db-body-cell db-type-${p.type}${isTitle && frozen ? ' db-frozen' : ''}`}
            style={{ width: column.width, minWidth: column.width, ...(isTitle && frozen ? { left: HANDLE_WIDTH } : {}) }}
            onKeyDown={(e) => handlers.onCellKey(e, line, col, row, p)}
            onClick={(e) => handlers.onCellClick(e, line, col, row, p)}
            onFocus={() => handlers.onCellFocus(line, col)}
          >
            {isTitle && showIcons && <RowIcon icon={row.icon} />}
            <CellView
              display={display}
              checkboxLabel={checkboxLabel(p.name, row.title)}
              onToggle={editable ? () => handlers.act('toggle', row, p, null) : undefined}
              onPress={editable ? () => handlers.act('press', row, p, null) : undefined}
              onOpenPage={handlers.openRow}
            />
            {isTitle && (
              <button type="button" className="db-open" onClick={() => handlers.openRow(row.id)}>
                Open
              </button>
            )}
          </div>
        );
      })}
    </div>
  );
});
