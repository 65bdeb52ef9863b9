import { ArrowUp, GripVertical, Pencil } from 'lucide-react';
import { useState } from 'react';
import type { DatabaseStore } from '../model/store';
import { optionColourLabels, optionColours, type Database, type OptionColour, type Property, type PropertyOption } from '../model/types';
import { OPTION_DRAG_TYPE, optionDropIndex, optionUpIndex } from './propertyActions';

export interface SettingsProps {
  store: DatabaseStore;
  database: Database;
  property: Property;
  editable: boolean;
}

/** The options of a select, multi-select or status property; status shows one section per group. */
export function OptionList({ store, database, property, editable }: SettingsProps) {
  const options = property.options ?? [];
  if (property.type === 'status') {
    const groups = property.statusGroups ?? [];
    return (
      <div className="db-menu-section">
        {groups.map((g) => (
          <div key={g.id} className="db-option-group">
            <div className="db-menu-heading">{g.name}</div>
            <Options
              store={store}
              database={database}
              property={property}
              editable={editable}
              groupId={g.id}
              options={g.optionIds.map((id) => options.find((o) => o.id === id)).filter((o): o is PropertyOption => !!o)}
            />
            <AddOption label={`Add an option to ${g.name}`} collapsed disabled={!editable} onAdd={(name) => store.addOption(database.id, property.id, name, { statusGroup: g.id })} />
          </div>
        ))}
      </div>
    );
  }
  return (
    <div className="db-menu-section">
      <div className="db-menu-heading">Options</div>
      <Options store={store} database={database} property={property} editable={editable} options={options} />
      <AddOption label="Add an option" disabled={!editable} onAdd={(name) => store.addOption(database.id, property.id, name)} />
    </div>
  );
}

function Options({ store, database, property, editable, options, groupId }: SettingsProps & { options: readonly PropertyOption[]; groupId?: string }) {
  const [editing, setEditing] = useState<string | null>(null);
  const all = property.options ?? [];
  return (
    <ul className="db-options">
      {options.map((o) => {
        const up = optionUpIndex(all, options, o.id);
        return (
          <li
            key={o.id}
            className="db-option-line"
            onDragOver={(e) => {
              if (editable && e.dataTransfer.types.includes(OPTION_DRAG_TYPE)) e.preventDefault();
            }}
            onDrop={(e) => {
              const dragged = e.dataTransfer.getData(OPTION_DRAG_TYPE);
              const to = optionDropIndex(all, o.id);
              if (!editable || !dragged || dragged === o.id || to === null) return;
              e.preventDefault();
              store.moveOption(database.id, property.id, dragged, to, groupId);
            }}
          >
            <span
              className="db-option-grip"
              draggable={editable}
              aria-hidden="true"
              onDragStart={(e) => {
                e.dataTransfer.setData(OPTION_DRAG_TYPE, o.id);
                e.dataTransfer.effectAllowed = 'move';
              }}
            >
              <GripVertical size={12} />
            </span>
            <span className={`db-tag db-colour-${o.color}`}>{o.name}</span>
            <button
              type="button"
              className="db-icon-button"
              aria-label={`Move ${o.name} up`}
              disabled={!editable || up === null}
              onClick={() => up !== null && store.moveOption(database.id, property.id, o.id, up, groupId)}
            >
              <ArrowUp size={12} aria-hidden="true" />
            </button>
            <button type="button" className="db-icon-button" aria-label={`Edit option ${o.name}`} disabled={!editable} onClick={() => setEditing(editing === o.id ? null : o.id)}>
              <Pencil size={12} aria-hidden="true" />
            </button>
            {editing === o.id && (
              <OptionEditor
                option={o}
                onName={(name) => name.trim() !== '' && store.updateOption(database.id, property.id, o.id, { name: name.trim() })}
                onColour={(color) => store.updateOption(database.id, property.id, o.id, { color })}
                onDelete={() => {
                  setEditing(null);
                  store.deleteOption(database.id, property.id, o.id);
                }}
              />
            )}
          </li>
        );
      })}
    </ul>
  );
}

function OptionEditor({ option, onName, onColour, onDelete }: { option: PropertyOption; onName(n: string): void; onColour(c: OptionColour): void; onDelete(): void }) {
  return (
    <div className="db-option-editor">
      <input aria-label="Option name" defaultValue={option.name} onBlur={(e) => onName(e.target.value)} onKeyDown={(e) => e.key === 'Enter' && onName(e.currentTarget.value)} />
      <button type="button" className="btn btn-small btn-danger" onClick={onDelete}>
        Delete
      </button>
      <div role="group" aria-label="Colours" className="db-colours">
        {optionColours.map((c) => (
          <button key={c} type="button" className={`db-colour db-colour-${c}${c === option.color ? ' current' : ''}`} aria-pressed={c === option.color} onClick={() => onColour(c)}>
            {optionColourLabels[c]}
          </button>
        ))}
      </div>
    </div>
  );
}

function AddOption({ label, onAdd, disabled, collapsed = false }: { label: string; onAdd(name: string): void; disabled: boolean; collapsed?: boolean }) {
  const [open, setOpen] = useState(!collapsed);
  const [text, setText] = useState('');
  if (!open) {
    return (
      <button type="button" className="db-menu-line" disabled={disabled} onClick={() => setOpen(true)}>
        {label}
      </button>
    );
  }
  return (
    <input
      className="db-add-option"
      aria-label={label}
      placeholder={label}
      value={text}
      disabled={disabled}
      autoFocus={collapsed}
      onChange={(e) => setText(e.target.value)}
      onBlur={() => collapsed && text.trim() === '' && setOpen(false)}
      onKeyDown={(e) => {
        if (e.key === 'Enter' && text.trim() !== '') {
          e.preventDefault();
          onAdd(text.trim());
          setText('');
        } else if (e.key === 'Escape' && collapsed) {
          e.stopPropagation();
          setOpen(false);
        }
      }}
    />
  );
}

/** A plain expression field: this build has no full formula editor, so it shows the formula's first error. */
