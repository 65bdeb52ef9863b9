import { ArrowUp, GripVertical, Pencil } from 'lucide-react';
import { useState } from 'react';
import { toast } from '../../core/shared/toast';
import { ROLLUP_CALCULATIONS, ROLLUP_LABELS } from '../compute/aggregate';
import { compile } from '../formula/compile';
import { editorInfos } from '../formula/preview';
import type { DatabaseStore } from '../model/store';
import {
  optionColourLabels, optionColours, propertyTypeLabels, type Database, type DateFormat, type NumberFormat, type OptionColour,
  type Property, type PropertyOption, type PropertyType, type RollupFn, type TimeFormat, type View,
} from '../model/types';
import { dateFormatLabels, timeFormatLabels } from '../values/dates';
import { DEFAULT_NUMBER_SETTINGS, numberFormatLabels, numberFormats } from '../values/numbers';
import { attempt } from './attempt';
import { TypeIcon } from './icons';
import { useViewKit, type KitMenuEntry } from './kit';
import {
  deletePropertyWithUndo, OPTION_DRAG_TYPE, optionDropIndex, optionUpIndex, propertyMenuTitle, renameProperty, tidyPrefix, typeChoices,
  uniqueIdHint, viewCommands,
} from './propertyActions';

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
  // Deleted meanwhile, perhaps on another device: nothing to show.
  if (!property) return null;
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
          onChoose={(type) => attempt(() => store.changeType(database.id, property.id, type))}
        />
      )}
      {!isTitle && <TypeSettings store={store} database={database} property={property} editable={editable} />}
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

interface SettingsProps {
  store: DatabaseStore;
  database: Database;
  property: Property;
  editable: boolean;
}

function TypeSettings(props: SettingsProps) {
  const { store, database, property, editable } = props;
  const update = (patch: Parameters<DatabaseStore['updateProperty']>[2]) => store.updateProperty(database.id, property.id, patch);
  switch (property.type) {
    case 'number': {
      const n = { ...DEFAULT_NUMBER_SETTINGS, ...property.number };
      return (
        <div className="db-menu-section">
          <Select label="Number format" value={n.format} disabled={!editable} choices={numberFormats.map((f) => [f, numberFormatLabels[f]])} onChange={(v) => update({ number: { ...n, format: v as NumberFormat } })} />
          <Select
            label="Decimal places"
            value={n.decimals === null ? '' : String(n.decimals)}
            disabled={!editable}
            choices={[['', 'Default'], ...[0, 1, 2, 3, 4, 5].map((d): [string, string] => [String(d), String(d)])]}
            onChange={(v) => update({ number: { ...n, decimals: v === '' ? null : Number(v) } })}
          />
          <Select label="Show as" value={n.showAs} disabled={!editable} choices={[['number', 'Number'], ['bar', 'Bar'], ['ring', 'Ring']]} onChange={(v) => update({ number: { ...n, showAs: v as 'number' | 'bar' | 'ring' } })} />
          {n.showAs !== 'number' && (
            <label className="db-field">
              <span>Divide by</span>
              <input
                type="number"
                min={0}
                defaultValue={n.divideBy}
                disabled={!editable}
                onBlur={(e) => {
                  const d = Number(e.target.value);
                  if (Number.isFinite(d) && d > 0) update({ number: { ...n, divideBy: d } });
                }}
              />
            </label>
          )}
        </div>
      );
    }
    case 'select':
    case 'multi_select':
    case 'status':
      return <OptionList {...props} />;
    case 'date':
    case 'created_time':
    case 'last_edited_time': {
      const d = { format: 'short' as DateFormat, time: '12h' as TimeFormat, ...property.date };
      return (
        <div className="db-menu-section">
          <Select label="Date format" value={d.format} disabled={!editable} choices={Object.entries(dateFormatLabels)} onChange={(v) => update({ date: { ...d, format: v as DateFormat } })} />
          <Select label="Time format" value={d.time} disabled={!editable} choices={Object.entries(timeFormatLabels)} onChange={(v) => update({ date: { ...d, time: v as TimeFormat } })} />
        </div>
      );
    }
    case 'formula':
      return <FormulaField {...props} />;
    case 'relation':
      return <RelationSettings {...props} />;
    case 'rollup':
      return <RollupSettings {...props} />;
    case 'unique_id':
      return <PrefixField {...props} />;
    case 'button':
      return (
        <div className="db-menu-section">
          <label className="db-field">
            <span>Label</span>
            <input defaultValue={property.button?.label ?? ''} disabled={!editable} onBlur={(e) => update({ button: { label: e.target.value, actions: property.button?.actions ?? [] } })} />
          </label>
          <p className="db-panel-note">Button actions aren’t available in this version yet.</p>
        </div>
      );
    default:
      return null;
  }
}

function Select({ label, value, choices, onChange, disabled }: { label: string; value: string; choices: readonly (readonly [string, string])[]; onChange(v: string): void; disabled?: boolean }) {
  return (
    <label className="db-field">
      <span>{label}</span>
      <select value={value} disabled={disabled} onChange={(e) => onChange(e.target.value)}>
        {choices.map(([v, l]) => (
          <option key={v} value={v}>
            {l}
          </option>
        ))}
      </select>
    </label>
  );
}

/** The options of a select, multi-select or status property; status shows one section per group. */
function OptionList({ store, database, property, editable }: SettingsProps) {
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
function FormulaField({ store, database, property, editable }: SettingsProps) {
  const [text, setText] = useState(property.formula?.expression ?? '');
  const error = text.trim() === '' ? null : (compile(text, editorInfos(database, property.id)).errors[0]?.message ?? null);
  const save = () => {
    if (text !== (property.formula?.expression ?? '')) store.updateProperty(database.id, property.id, { formula: { expression: text } });
  };
  return (
    <div className="db-menu-section">
      <label className="db-field db-formula">
        <span>{property.formula?.expression ? 'Formula' : 'Edit formula'}</span>
        <textarea
          aria-label="Formula"
          value={text}
          disabled={!editable}
          spellCheck={false}
          // A property just turned into a formula goes straight to its expression.
          autoFocus={editable && !property.formula?.expression} onChange={(e) => setText(e.target.value)} onBlur={save} />
      </label>
      {error && (
        <p className="db-warning" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}

function RelationSettings({ store, database, property, editable }: SettingsProps) {
  const relation = property.relation ?? { databaseId: '', relatedPropertyId: null, limit: 'none' as const };
  const target = store.database(relation.databaseId);
  const listed = store.databases();
  const reverse = target?.properties.find((p) => p.id === relation.relatedPropertyId);
  return (
    <div className="db-menu-section">
      <Select
        label="Related to"
        value={relation.databaseId}
        disabled={!editable}
        choices={[['', 'Choose a database…'], ...listed.map((d): [string, string] => [d.id, d.id === database.id ? `This database (${d.name || 'Untitled'})` : d.name || 'Untitled'])]}
        onChange={(id) =>
          store.transact(() => {
            if (relation.relatedPropertyId) store.unlinkRelation(database.id, property.id);
            store.updateProperty(database.id, property.id, { relation: { databaseId: id, relatedPropertyId: null, limit: relation.limit } });
          })
        }
      />
      <Select label="Limit" value={relation.limit} disabled={!editable} choices={[['none', 'No limit'], ['one', '1 page']]} onChange={(v) => store.updateProperty(database.id, property.id, { relation: { ...relation, limit: v === 'one' ? 'one' : 'none' } })} />
      {relation.databaseId && (
        <label className="db-switch">
          <input
            type="checkbox"
            role="switch"
            disabled={!editable || !target}
            checked={!!reverse}
            onChange={(e) => {
              if (e.target.checked) store.linkRelation(database.id, property);
              else store.unlinkRelation(database.id, property.id);
            }}
          />
          <span>Show on {target?.name || 'the other database'}</span>
        </label>
      )}
      {reverse && <p className="db-panel-note">Shown as “{reverse.name}” there.</p>}
    </div>
  );
}

function RollupSettings({ store, database, property, editable }: SettingsProps) {
  const relations = database.properties.filter((p) => p.type === 'relation');
  if (relations.length === 0) return <p className="db-panel-note">Add a relation property first; a rollup summarises the pages it links to.</p>;
  const rollup = property.rollup ?? { relationPropertyId: '', targetPropertyId: 'title', fn: 'show_original' as RollupFn };
  const relation = relations.find((r) => r.id === rollup.relationPropertyId);
  const target = relation?.relation ? store.database(relation.relation.databaseId) : null;
  const set = (patch: Partial<typeof rollup>) => store.updateProperty(database.id, property.id, { rollup: { ...rollup, ...patch } });
  return (
    <div className="db-menu-section">
      <Select label="Relation" value={rollup.relationPropertyId} disabled={!editable} choices={[['', 'Choose…'], ...relations.map((r): [string, string] => [r.id, r.name])]} onChange={(v) => set({ relationPropertyId: v, targetPropertyId: 'title' })} />
      {target && (
        <Select
          label="Property"
          value={rollup.targetPropertyId}
          disabled={!editable}
          choices={target.properties.filter((p) => p.type !== 'button').map((p): [string, string] => [p.id, p.name])}
          onChange={(v) => set({ targetPropertyId: v })}
        />
      )}
      <Select label="Calculate" value={rollup.fn} disabled={!editable} choices={ROLLUP_CALCULATIONS.map((f): [string, string] => [f, ROLLUP_LABELS[f]])} onChange={(v) => set({ fn: v as RollupFn })} />
    </div>
  );
}

function PrefixField({ store, database, property, editable }: SettingsProps) {
  const [text, setText] = useState(property.uniqueId?.prefix ?? '');
  return (
    <div className="db-menu-section">
      <label className="db-field">
        <span>Prefix</span>
        <input
          value={text}
          placeholder="e.g. TASK"
          disabled={!editable}
          onChange={(e) => setText(tidyPrefix(e.target.value))}
          onBlur={() => text !== (property.uniqueId?.prefix ?? '') && store.updateProperty(database.id, property.id, { uniqueId: { prefix: text } })}
        />
      </label>
      <p className="db-panel-note">{uniqueIdHint(text)}</p>
    </div>
  );
}
