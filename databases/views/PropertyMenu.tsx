import { useState } from 'react';
import { toast } from '../../core/shared/toast';
import type { DatabaseStore } from '../model/store';
import { propertyTypeLabels, type Database, type Property, type PropertyType, type View } from '../model/types';
import { attempt } from './attempt';
import { TypeIcon } from './icons';
import { useViewKit, type KitMenuEntry } from './kit';
import { deletePropertyWithUndo, propertyMenuTitle, renameProperty, typeChoices, viewCommands } from './propertyActions';
import { FormulaEditor } from './FormulaEditor';
import { TypeSettings } from './PropertySettings';

/** The type list ("Type"): every type with its label and hint. */
export function TypeList({ anchor, onClose, onChoose, current }: { anchor: HTMLElement; onClose(): void; onChoose(type: PropertyType): void; current?: PropertyType }) {
  const { Menu } = useViewKit();
  const entries: KitMenuEntry[] = typeChoices().map((c) => ({
    id: c.type,
    label: c.label,
    description: c.hint,
    icon: <TypeIcon type={c.type} />,
    selected: c.type === current,
    run: () => onChoose(c.type),
  }));
  return <Menu label="Type" anchor={anchor} onClose={onClose} entries={entries} className="db-type-list" />;
}

interface PropertyMenuProps {
  store: DatabaseStore;
  database: Database;
  propertyId: string;
  /** The view it opened from; without one, no view commands. */
  view?: View;
  anchor: HTMLElement;
  editable: boolean;
  onClose(): void;
  onFilter?(): void;
}

/** A property's name, type and settings, with the view's commands on it. */
export function PropertyMenu({ store, database, propertyId, view, anchor, editable, onClose, onFilter }: PropertyMenuProps) {
  const { Popover } = useViewKit();
  const [types, setTypes] = useState<HTMLElement | null>(null);
  const property = database.properties.find((p) => p.id === propertyId);
  // A property just made a formula goes straight to its expression.
  const [editingFormula, setEditingFormula] = useState(() => editable && property?.type === 'formula' && !property.formula?.expression);
  // Deleted meanwhile, perhaps on another device: nothing to show.
  if (!property) return null;
  if (editingFormula && property.type === 'formula') return <FormulaEditor store={store} database={database} property={property} onClose={onClose} />;
  const isTitle = property.type === 'title';
  const run = (fn: () => void) => () => {
    attempt(fn);
    onClose();
  };
  return (
    <Popover label={propertyMenuTitle(property)} anchor={anchor} onClose={onClose} className="db-popover db-property-menu">
      <NameField key={property.id} property={property} disabled={!editable} onRename={(text) => renameProperty(store, database.id, property, text)} />
      {!isTitle && (
        <button type="button" className="db-menu-line" disabled={!editable} onClick={(e) => setTypes(e.currentTarget)}>
          <span>Type</span>
          <span className="db-menu-value">
            <TypeIcon type={property.type} /> {propertyTypeLabels[property.type]}
          </span>
        </button>
      )}
      {types && (
        <TypeList
          anchor={types}
          current={property.type}
          onClose={() => setTypes(null)}
          onChoose={(type) =>
            attempt(() => {
              store.changeType(database.id, property.id, type);
              if (type === 'formula') setEditingFormula(true);
            })
          }
        />
      )}
      {!isTitle && <TypeSettings store={store} database={database} property={property} editable={editable} onEditFormula={() => setEditingFormula(true)} />}
      {view && editable && (
        <div className="db-menu-section">
          {viewCommands(store, database, view, property, { openFilters: () => onFilter?.() }).map((c) => (
            <button key={c.id} type="button" className="db-menu-line" onClick={run(c.run)}>
              {c.label}
            </button>
          ))}
        </div>
      )}
      {!isTitle && editable && (
        <div className="db-menu-section">
          <button type="button" className="db-menu-line" onClick={run(() => store.duplicateProperty(database.id, property.id))}>
            Duplicate property
          </button>
          <button type="button" className="db-menu-line danger" onClick={run(() => deletePropertyWithUndo(store, database.id, property, toast))}>
            Delete property
          </button>
        </div>
      )}
    </Popover>
  );
}

function NameField({ property, disabled, onRename }: { property: Property; disabled: boolean; onRename(text: string): void }) {
  const [text, setText] = useState(property.name);
  return (
    <input
      className="db-menu-name"
      aria-label="Property name"
      value={text}
      disabled={disabled}
      onChange={(e) => setText(e.target.value)}
      onBlur={() => onRename(text)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          onRename(text);
        }
      }}
    />
  );
}
