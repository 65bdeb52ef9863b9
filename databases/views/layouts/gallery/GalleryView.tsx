import { Plus } from 'lucide-react';
import type { DisplayComputer } from '../../../values/display';
import type { LayoutProps } from '../layoutProps';
import { Tag } from '../cells/CellView';
import { attempt } from '../shared/actions';
import { Card } from '../shared/Card';
import { cardPreview, cardSizeClass, keepsPreviewArea } from '../shared/cardFields';
import { groupCount, valuesForGroups } from '../shared/groups';
import { useRowDrop } from '../shared/useRowDrop';
import { gallerySections } from './galleryModel';

/** The gallery layout: a grid of cards per group, each ending with a "New page" card. */
export function GalleryView({ ctx }: LayoutProps) {
  const { store, database, view, result, editable } = ctx;
  const computer = ctx.computer as DisplayComputer;
  const drag = useRowDrop(ctx);
  const previews = new Map(result.rows.map((r) => [r.id, cardPreview(database, view, r)]));
  const keepPreview = keepsPreviewArea('gallery', view, [...previews.values()]);

  return (
    <div className="db-gallery-layout">
      {gallerySections(result.rows, result.groups).map(({ group, rows }) => (
        <section key={group?.key ?? 'all'} className="db-gallery-section" aria-label={group?.label}>
          {group && (
            <h3 className="db-gallery-head">
              {group.color ? <Tag tag={{ id: group.key, name: group.label, color: group.color }} /> : <span className="db-group-label">{group.label}</span>}
              <span className="db-group-count">{groupCount(group)}</span>
            </h3>
          )}
          <div role="list" className={`db-gallery ${cardSizeClass(view.cardSize)}`}>
            {rows.map((row) => {
              const key = `${group?.key ?? ''}\u0000${row.id}`;
              const place = { rowId: row.id, groupKey: group?.key ?? null, subKey: null };
              return (
                <div role="listitem" key={key}>
                  <Card
                    store={store}
                    database={database}
                    view={view}
                    row={row}
                    computer={computer}
                    editable={editable}
                    preview={previews.get(row.id) ?? { kind: 'none' }}
                    keepPreview={keepPreview}
                    openRow={ctx.openRow}
                    onActions={ctx.openRowActions ? (anchor) => ctx.openRowActions?.(row.id, anchor) : undefined}
                    drop={drag.mark?.key === key ? drag.mark.side : null}
                    dragProps={{
                      onDragStart: (e) => drag.start(e, place),
                      onDragOver: (e) => drag.over(e, key, false),
                      onDragLeave: () => drag.leave(key),
                      onDrop: (e) => drag.drop(e, place, { vertical: false }),
                    }}
                  />
                </div>
              );
            })}
            {editable && (
              <div role="listitem">
                <button
                  type="button"
                  className="db-card db-gallery-new"
                  onClick={() => attempt(() => void ctx.newRow({ values: group ? valuesForGroups(database, view, group.key) : {}, open: false }))}
                >
                  <Plus size={14} aria-hidden="true" /> New page
                </button>
              </div>
            )}
          </div>
        </section>
      ))}
    </div>
  );
}
