import { MoreHorizontal } from 'lucide-react';
import { memo } from 'react';
import type { Database, Row, View } from '../../../model/types';
import type { DatabaseStore } from '../../../model/store';
import { checkboxLabel, toggledCheckbox } from '../../../values/cells';
import { cellDisplay, type DisplayComputer } from '../../../values/display';
import { CellView, CheckPicture } from '../cells/CellView';
import { useImage } from '../cells/useImage';
import { attempt } from './actions';
import { cardFields, cardPreview, cardSizeClass, type Preview } from './cardFields';
import type { LinePlace } from './useRowDrop';
import { RowIcon } from './RowIcon';
import { showsIcons } from './visible';

function PreviewArea({ preview }: { preview: Preview }) {
  const url = useImage(preview.kind === 'image' ? preview.src : null);
  if (preview.kind === 'gradient') return <div className="db-card-preview" style={{ background: `var(--cover-gradient-${preview.n})` }} />;
  if (preview.kind === 'color') return <div className="db-card-preview" style={{ background: `var(--cover-${preview.name})` }} />;
  return <div className="db-card-preview">{url && <img src={url} alt="" />}</div>;
}

export interface CardProps {
  readonly store: DatabaseStore;
  readonly database: Database;
  readonly view: View;
  readonly row: Row;
  readonly computer: DisplayComputer;
  readonly editable: boolean;
  readonly preview: Preview;
  /** Draw the preview area even without a preview. */
  readonly keepPreview: boolean;
  readonly openRow: (rowId: string) => void;
  readonly onActions?: (anchor: HTMLElement) => void;
  readonly drop?: 'before' | 'after' | null;
  readonly dragProps?: React.HTMLAttributes<HTMLElement>;
}

/** A card of a board or gallery: preview, title with icon, and the shown values. */
export function Card({ store, database, view, row, computer, editable, preview, keepPreview, openRow, onActions, drop, dragProps }: CardProps) {
  const title = row.title || 'Untitled';
  return (
    <article
      className={`db-card ${cardSizeClass(view.cardSize)}${drop ? ` db-drop-${drop}` : ''}`}
      data-row-id={row.id}
      aria-label={title}
      draggable={editable}
      {...dragProps}
    >
      {(preview.kind !== 'none' || keepPreview) && <PreviewArea preview={preview} />}
      <div className="db-card-body">
        <button type="button" className="db-card-title" onClick={() => openRow(row.id)}>
          {showsIcons(view) && <RowIcon icon={row.icon} />}
          <span className={`db-title-text${row.title === '' ? ' muted' : ''}`}>{title}</span>
        </button>
        {cardFields(database, view, row).map((p) => (
          <div key={p.id} className="db-card-field" title={p.name}>
            {p.type === 'checkbox' ? (
              <label className="db-card-check">
                {editable ? (
                  <input
                    type="checkbox"
                    checked={row.values[p.id] === true}
                    aria-label={checkboxLabel(p.name, row.title)}
                    onChange={() => attempt(() => store.setValue(row.id, p.id, toggledCheckbox(row.values[p.id])))}
                  />
                ) : (
                  <CheckPicture checked={row.values[p.id] === true} />
                )}
                {p.name}
              </label>
            ) : (
              <CellView
                display={cellDisplay(p, row, computer, store)}
                onPress={editable ? () => attempt(() => store.pressButton(row.id, p.id)) : undefined}
                onOpenPage={openRow}
              />
            )}
          </div>
        ))}
      </div>
      {onActions && (
        <button type="button" className="db-card-actions" aria-label={`Actions for ${title}`} onClick={(e) => onActions(e.currentTarget)}>
          <MoreHorizontal size={14} aria-hidden="true" />
        </button>
      )}
    </article>
  );
}

/** What a card of a windowed board or gallery does, given once per layout (see `useStableHandlers`). */
export interface CardHandlers {
  start(e: React.DragEvent<HTMLElement>, place: LinePlace): void;
  over(e: React.DragEvent<HTMLElement>, key: string): void;
  leave(key: string): void;
  drop(e: React.DragEvent<HTMLElement>, place: LinePlace): void;
  openRow(rowId: string): void;
  actions?(place: LinePlace, row: Row, anchor: HTMLElement): void;
}

export interface CardItemProps {
  readonly itemKey: string;
  readonly store: DatabaseStore;
  readonly database: Database;
  readonly view: View;
  readonly row: Row;
  readonly groupKey: string | null;
  readonly subKey: string | null;
  readonly computer: DisplayComputer;
  readonly editable: boolean;
  readonly keepPreview: boolean;
  readonly drop: 'before' | 'after' | null;
  readonly handlers: CardHandlers;
}

/**
 * A card drawn from plain props only, so scrolling a long board or gallery
 * redraws the cards that arrive, not every card on screen.
 */
export const CardItem = memo(function CardItem({ itemKey, row, groupKey, subKey, handlers, ...rest }: CardItemProps) {
  const place: LinePlace = { rowId: row.id, groupKey, subKey };
  return (
    <Card
      {...rest}
      row={row}
      preview={cardPreview(rest.database, rest.view, row)}
      openRow={handlers.openRow}
      onActions={handlers.actions ? (anchor) => handlers.actions?.(place, row, anchor) : undefined}
      dragProps={{
        onDragStart: (e) => handlers.start(e, place),
        onDragOver: (e) => handlers.over(e, itemKey),
        onDragLeave: () => handlers.leave(itemKey),
        onDrop: (e) => handlers.drop(e, place),
      }}
    />
  );
});
