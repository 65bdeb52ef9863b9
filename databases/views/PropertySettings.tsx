import { useState } from 'react';
import { ROLLUP_CALCULATIONS, ROLLUP_LABELS } from '../compute/aggregate';
import type { DatabaseStore } from '../model/store';
import type { DateFormat, NumberFormat, RollupFn, TimeFormat } from '../model/types';
import { dateFormatLabels, timeFormatLabels } from '../values/dates';
import { DEFAULT_NUMBER_SETTINGS, numberFormatLabels, numberFormats } from '../values/numbers';
import { ActionList } from './ActionList';
import { editableActions } from './automationEdit';
import { Choice } from './controls';
import { tidyPrefix, uniqueIdHint } from './propertyActions';
import { OptionList, type SettingsProps } from './PropertyOptions';

/** The settings of a property's own type. */
export function TypeSettings(props: SettingsProps & { onEditFormula?(): void }) {
  const { store, database, property, editable } = props;
  const update = (patch: Parameters<DatabaseStore['updateProperty']>[2]) => store.updateProperty(database.id, property.id, patch);
  switch (property.type) {
    case 'number': {
      const n = { ...DEFAULT_NUMBER_SETTINGS, ...property.number };
      return (
        <div className="db-menu-section">
          <Choice label="Number format" value={n.format} disabled={!editable} choices={numberFormats.map((f) => [f, numberFormatLabels[f]])} onChange={(v) => update({ number: { ...n, format: v as NumberFormat } })} />
          <Choice
            label="Decimal places"
            value={n.decimals === null ? '' : String(n.decimals)}
            disabled={!editable}
            choices={[['', 'Default'], ...[0, 1, 2, 3, 4, 5].map((d): [string, string] => [String(d), String(d)])]}
            onChange={(v) => update({ number: { ...n, decimals: v === '' ? null : Number(v) } })}
          />
          <Choice label="Show as" value={n.showAs} disabled={!editable} choices={[['number', 'Number'], ['bar', 'Bar'], ['ring', 'Ring']]} onChange={(v) => update({ number: { ...n, showAs: v as 'number' | 'bar' | 'ring' } })} />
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
          <Choice label="Date format" value={d.format} disabled={!editable} choices={Object.entries(dateFormatLabels)} onChange={(v) => update({ date: { ...d, format: v as DateFormat } })} />
          <Choice label="Time format" value={d.time} disabled={!editable} choices={Object.entries(timeFormatLabels)} onChange={(v) => update({ date: { ...d, time: v as TimeFormat } })} />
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
          <div className="db-menu-heading">Actions</div>
          <ActionList
            store={store}
            database={database}
            actions={editableActions(property.button?.actions)}
            place="button"
            disabled={!editable}
            onChange={(actions) => update({ button: { label: property.button?.label ?? '', actions } })}
          />
        </div>
      );
    default:
      return null;
  }
}

/** The formula line: the expression (or "Edit formula"), opening the formula editor. */
function FormulaField({ property, editable, onEditFormula }: SettingsProps & { onEditFormula?(): void }) {
  const expression = property.formula?.expression ?? '';
  return (
    <div className="db-menu-section">
      <button type="button" className="db-menu-line" disabled={!editable || !onEditFormula} aria-label="Edit formula" onClick={() => onEditFormula?.()}>
        <span>Formula</span>
        <span className={`db-menu-value${expression ? ' db-formula-line' : ''}`}>{expression || 'Edit formula'}</span>
      </button>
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
      <Choice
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
      <Choice label="Limit" value={relation.limit} disabled={!editable} choices={[['none', 'No limit'], ['one', '1 page']]} onChange={(v) => store.updateProperty(database.id, property.id, { relation: { ...relation, limit: v === 'one' ? 'one' : 'none' } })} />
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
      <Choice label="Relation" value={rollup.relationPropertyId} disabled={!editable} choices={[['', 'Choose…'], ...relations.map((r): [string, string] => [r.id, r.name])]} onChange={(v) => set({ relationPropertyId: v, targetPropertyId: 'title' })} />
      {target && (
        <Choice
          label="Property"
          value={rollup.targetPropertyId}
          disabled={!editable}
          choices={target.properties.filter((p) => p.type !== 'button').map((p): [string, string] => [p.id, p.name])}
          onChange={(v) => set({ targetPropertyId: v })}
        />
      )}
      <Choice label="Calculate" value={rollup.fn} disabled={!editable} choices={ROLLUP_CALCULATIONS.map((f): [string, string] => [f, ROLLUP_LABELS[f]])} onChange={(v) => set({ fn: v as RollupFn })} />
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
