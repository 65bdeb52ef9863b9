import { useState } from 'react';
import { navigate, pageAddress } from '../../core/prefs/routes';
import type { Page } from '../../core/workspace/page';
import type { DatabaseStore } from '../model/store';
import type { Property, Row } from '../model/types';
import { checkboxLabel, isEditable, toggledCheckbox } from '../values/cells';
import { cellDisplay } from '../values/display';
import { attempt } from './attempt';
import { TypeIcon } from './icons';
import { CellEditor } from './layouts/cells/CellEditor';
import { CellView } from './layouts/cells/CellView';
import { PropertyMenu, TypeList } from './PropertyMenu';
import { listedProperties, TEMPLATE_BANNER_AFTER, TEMPLATE_BANNER_BEFORE, templateBannerName } from './rowProperties';
import { useStore } from '../../core/react/useStore';
import './databaseView.css';

interface RowPropertiesPanelProps {
  store: DatabaseStore;
  page: Page;
  readOnly: boolean;
}

/** The properties of a row or template page, each with its value; templates say what they are. */
export function RowPropertiesPanel({ store, page, readOnly }: RowPropertiesPanelProps) {
  const [menu, setMenu] = useState<{ propertyId: string; anchor: HTMLElement } | null>(null);
  const [editing, setEditing] = useState<{ propertyId: string; anchor: HTMLElement } | null>(null);
  const [types, setTypes] = useState<HTMLElement | null>(null);
  // A trashed row still lists its values, read-only; store.row leaves trashed pages out.
  const current = useStore(store, (s) => s.workspace.getPage(page.id), [page.id]);
  const database = store.database(page.rowOf ?? page.templateOf);
  const row = current && database ? store.toRow(current) : null;
  if (!row || !database) return null;
  const host = store.workspace.getPage(database.hostPageId);
  const editable = !readOnly;
  const openRow = (id: string) => navigate(pageAddress(id));

  return (
    <section className="db-row-props" aria-label="Properties">
      {page.templateOf !== null && (
        <p className="db-template-banner">
          {TEMPLATE_BANNER_BEFORE}
          <a
            href={pageAddress(database.hostPageId)}
            onClick={(e) => {
              e.preventDefault();
              navigate(pageAddress(database.hostPageId));
            }}
          >
            {templateBannerName(database, host?.title)}
          </a>
          {TEMPLATE_BANNER_AFTER}
        </p>
      )}
      {listedProperties(database).map((p) => (
        <div key={p.id} className="db-row-prop">
          <button type="button" className="db-row-prop-name" disabled={readOnly} onClick={(e) => setMenu({ propertyId: p.id, anchor: e.currentTarget })}>
            <TypeIcon type={p.type} />
            <span>{p.name}</span>
          </button>
          <ValueCell store={store} row={row} property={p} editable={editable} onEdit={(anchor) => setEditing({ propertyId: p.id, anchor })} openRow={openRow} />
        </div>
      ))}
      {editable && (
        <button type="button" className="db-menu-line db-row-add" onClick={(e) => setTypes(e.currentTarget)}>
          Add a property
        </button>
      )}
      {menu && (
        <PropertyMenu store={store} database={database} propertyId={menu.propertyId} anchor={menu.anchor} editable={editable} onClose={() => setMenu(null)} />
      )}
      {types && (
        <TypeList
          anchor={types}
          onClose={() => setTypes(null)}
          onChoose={(type) =>
            attempt(() => {
              const added = store.addProperty(database.id, { type });
              setMenu({ propertyId: added.id, anchor: types });
            })
          }
        />
      )}
      {editing && (
        <CellEditor
          store={store}
          database={database}
          propertyId={editing.propertyId}
          rowId={row.id}
          anchor={editing.anchor}
          onClose={() => setEditing(null)}
          openRow={openRow}
        />
      )}
    </section>
  );
}

interface ValueCellProps {
  store: DatabaseStore;
  row: Row;
  property: Property;
  editable: boolean;
  onEdit(anchor: HTMLElement): void;
  openRow(id: string): void;
}

function ValueCell({ store, row, property, editable, onEdit, openRow }: ValueCellProps) {
  const display = cellDisplay(property, row, store.computer(), store);
  const opens = editable && isEditable(property.type);
  return (
    <div
      className={`db-row-prop-value db-type-${property.type}${opens ? ' editable' : ''}`}
      role={opens ? 'button' : undefined}
      tabIndex={opens ? 0 : undefined}
      aria-label={opens ? `Edit ${property.name}` : undefined}
      onClick={(e) => {
        if (opens && !(e.target as HTMLElement).closest('a, button')) onEdit(e.currentTarget);
      }}
      onKeyDown={(e) => {
        if (opens && e.key === 'Enter' && e.target === e.currentTarget) {
          e.preventDefault();
          onEdit(e.currentTarget);
        }
      }}
    >
      {display.kind === 'empty' && opens ? (
        <span className="db-row-prop-empty">Empty</span>
      ) : (
        <CellView
          display={display}
          checkboxLabel={checkboxLabel(property.name, row.title)}
          onToggle={editable ? () => attempt(() => store.setValue(row.id, property.id, toggledCheckbox(row.values[property.id]))) : undefined}
          onPress={editable ? () => attempt(() => store.pressButton(row.id, property.id)) : undefined}
          onOpenPage={openRow}
        />
      )}
    </div>
  );
}
