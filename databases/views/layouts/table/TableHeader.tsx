import { Plus } from 'lucide-react';
import { useState } from 'react';
import type { ViewContext } from '../../context';
import { TypeIcon } from '../../icons';
import { COLUMN_DRAG_TYPE } from '../shared/rowDrag';
import { ADD_WIDTH, HANDLE_WIDTH, resizedWidth, visibleAfterColumnDrop, widthsAfterResize, type Column } from './columns';

interface Props {
  readonly ctx: ViewContext;
  readonly columns: readonly Column[];
  /** Live width while a resize handle is dragged. */
  readonly onLiveWidth: (live: { id: string; width: number } | null) => void;
  readonly frozen: boolean;
}

/** The header row: property buttons, resize handles, header drags and "Add a property". */
export function TableHeader({ ctx, columns, onLiveWidth, frozen }: Props) {
  const { store, database, view, editable } = ctx;
  const [dropOn, setDropOn] = useState<string | null>(null);

  const startResize = (e: React.PointerEvent<HTMLElement>, column: Column) => {
    if (!editable || e.button !== 0) return;
    e.preventDefault();
    e.stopPropagation();
    const startX = e.clientX;
    const id = column.property.id;
    const widthAt = (x: number) => resizedWidth(column.width, x - startX);
    const move = (ev: PointerEvent) => onLiveWidth({ id, width: widthAt(ev.clientX) });
    const up = (ev: PointerEvent) => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      onLiveWidth(null);
      const widths = widthsAfterResize(view, column.property, widthAt(ev.clientX));
      if (widths) store.updateView(database.id, view.id, { widths });
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    onLiveWidth({ id, width: column.width });
  };

  return (
    <div role="row" className="db-table-row db-table-head">
      <div role="columnheader" aria-label="Select" className={`db-cell db-handle-cell${frozen ? ' db-frozen' : ''}`} style={{ width: HANDLE_WIDTH, minWidth: HANDLE_WIDTH }} />
      {columns.map((column, i) => {
        const p = column.property;
        const movable = editable && p.type !== 'title';
        const label = (
          <>
            <TypeIcon type={p.type} className="db-type-icon" />
            <span className="db-head-name">{p.name}</span>
          </>
        );
        return (
          <div
            key={p.id}
            role="columnheader"
            className={`db-cell db-head-cell${i === 0 && frozen ? ' db-frozen' : ''}${dropOn === p.id ? ' db-drop-before' : ''}`}
            style={{ width: column.width, minWidth: column.width, ...(i === 0 && frozen ? { left: HANDLE_WIDTH } : {}) }}
            draggable={movable}
            onDragStart={(e) => {
              if (!movable) return;
              e.dataTransfer.setData(COLUMN_DRAG_TYPE, p.id);
              e.dataTransfer.effectAllowed = 'move';
            }}
            onDragOver={(e) => {
              if (!editable || p.type === 'title' || !Array.from(e.dataTransfer.types).includes(COLUMN_DRAG_TYPE)) return;
              e.preventDefault();
              setDropOn(p.id);
            }}
            onDragLeave={() => setDropOn(null)}
            onDrop={(e) => {
              setDropOn(null);
              const dragged = e.dataTransfer.getData(COLUMN_DRAG_TYPE);
              const visible = visibleAfterColumnDrop(view.visible, dragged, p.id);
              if (!visible) return;
              e.preventDefault();
              store.updateView(database.id, view.id, { visible });
            }}
          >
            {ctx.openPropertyMenu ? (
              <button type="button" className="db-head-button" onClick={(e) => ctx.openPropertyMenu?.(p.id, e.currentTarget)}>
                {label}
              </button>
            ) : (
              <span className="db-head-button">{label}</span>
            )}
            {editable && (
              <span
                role="separator"
                aria-orientation="vertical"
                aria-label={`Resize ${p.name}`}
                className="db-resize"
                onPointerDown={(e) => startResize(e, column)}
              />
            )}
          </div>
        );
      })}
      <div role="columnheader" className="db-cell db-add-cell" style={{ width: ADD_WIDTH, minWidth: ADD_WIDTH }}>
        {editable && ctx.addProperty && (
          <button type="button" aria-label="Add a property" title="Add a property" onClick={(e) => ctx.addProperty?.(e.currentTarget)}>
            <Plus size={14} aria-hidden="true" />
          </button>
        )}
      </div>
    </div>
  );
}
