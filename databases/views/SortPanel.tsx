import type { DatabaseStore } from '../model/store';
import type { Database, SortRule, View } from '../model/types';
import { MenuSelect } from './controls';
import { addSort, moveSort, remainingSortProperties, removeSort, setSortDirection, setSortProperty, sortLineChoices } from './sortEdit';

interface SortPanelProps {
  store: DatabaseStore;
  database: Database;
  view: View;
  editable: boolean;
}

/** The sorts of a view, one line each, and a picker that adds one. */
export function SortPanel({ store, database, view, editable }: SortPanelProps) {
  // A sort on a property deleted meanwhile is skipped, not shown.
  const sorts = view.sorts.filter((s) => database.properties.some((p) => p.id === s.propertyId));
  const write = (next: SortRule[]) => store.updateView(database.id, view.id, { sorts: next });
  const remaining = remainingSortProperties(database, sorts);
  return (
    <div className="db-panel db-sort-panel">
      {sorts.length === 0 ? (
        <p className="db-panel-empty">Rows are in manual order. Drag them to rearrange.</p>
      ) : (
        <ul className="db-sort-lines">
          {sorts.map((sort, i) => (
            <li key={sort.propertyId} className="db-sort-line">
              <MenuSelect
                label="Sort property"
                disabled={!editable}
                value={sort.propertyId}
                choices={sortLineChoices(database, sorts, i).map((p) => [p.id, p.name] as const)}
                onChange={(v) => write(setSortProperty(sorts, i, v))}
              />
              <MenuSelect
                label="Direction"
                disabled={!editable}
                value={sort.direction}
                choices={[
                  ['asc', 'Ascending'],
                  ['desc', 'Descending'],
                ]}
                onChange={(v) => write(setSortDirection(sorts, i, v))}
              />
              <button type="button" className="btn btn-small" disabled={!editable || i === 0} onClick={() => write(moveSort(sorts, i, -1))}>
                Move up
              </button>
              <button type="button" className="btn btn-small" disabled={!editable || i === sorts.length - 1} onClick={() => write(moveSort(sorts, i, 1))}>
                Move down
              </button>
              <button type="button" className="btn btn-small" disabled={!editable} onClick={() => write(removeSort(sorts, i))}>
                Remove sort
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="db-panel-actions">
        <label className="db-field">
          <span>Add a sort</span>
          <MenuSelect
            label="Add a sort"
            disabled={!editable || remaining.length === 0}
            value=""
            placeholder="Choose a property…"
            choices={remaining.map((p) => [p.id, p.name] as const)}
            onChange={(v) => write(addSort(sorts, v))}
          />
        </label>
        {sorts.length > 0 && (
          <button type="button" className="btn btn-small btn-danger" disabled={!editable} onClick={() => write([])}>
            Delete all sorts
          </button>
        )}
      </div>
    </div>
  );
}
