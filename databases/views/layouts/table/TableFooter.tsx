import { useState } from 'react';
import { footerAggregates } from '../../../query/footer';
import type { ViewContext } from '../../context';
import { useViewKit, type KitMenuEntry } from '../../kit';
import { ADD_WIDTH, HANDLE_WIDTH, type Column } from './columns';
import { calcChoices, calcMenuLabel, calcOf, calcsAfterChoice, footerText } from './footer';

/** The calculation cell of every column; a click chooses the calculation. */
export function TableFooter({ ctx, columns, frozen }: { ctx: ViewContext; columns: readonly Column[]; frozen: boolean }) {
  const { store, database, view, result, computer, editable } = ctx;
  const { Menu } = useViewKit();
  const [menu, setMenu] = useState<{ propertyId: string; anchor: HTMLElement } | null>(null);
  const aggregates = footerAggregates(database, view, result.rows, computer);
  const property = menu ? database.properties.find((p) => p.id === menu.propertyId) : undefined;
  const entries: KitMenuEntry[] = property
    ? calcChoices(database, property).map((c) => ({
        id: c.id,
        label: c.label,
        selected: calcOf(view, property.id) === c.id,
        run: () => store.updateView(database.id, view.id, { calcs: calcsAfterChoice(view, property.id, c.id) }),
      }))
    : [];
  return (
    <div role="row" className="db-table-row db-table-foot">
      <div className={`db-cell db-handle-cell${frozen ? ' db-frozen' : ''}`} style={{ width: HANDLE_WIDTH, minWidth: HANDLE_WIDTH }} />
      {columns.map((column, i) => {
        const id = column.property.id;
        const fn = calcOf(view, id);
        const text = footerText(fn, aggregates[id]?.display);
        return (
          <div
            key={id}
            role="gridcell"
            className={`db-cell db-foot-cell${i === 0 && frozen ? ' db-frozen' : ''}`}
            style={{ width: column.width, minWidth: column.width, ...(i === 0 && frozen ? { left: HANDLE_WIDTH } : {}) }}
          >
            {editable ? (
              <button
                type="button"
                className={`db-calc${fn === 'none' ? ' empty' : ''}`}
                aria-haspopup="menu"
                onClick={(e) => setMenu({ propertyId: id, anchor: e.currentTarget })}
              >
                {text}
              </button>
            ) : (
              fn !== 'none' && <span className="db-calc">{text}</span>
            )}
          </div>
        );
      })}
      <div className="db-cell" style={{ width: ADD_WIDTH, minWidth: ADD_WIDTH }} />
      {menu && property && <Menu label={calcMenuLabel(property.name)} entries={entries} anchor={menu.anchor} onClose={() => setMenu(null)} />}
    </div>
  );
}
