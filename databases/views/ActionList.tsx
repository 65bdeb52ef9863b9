import { X } from 'lucide-react';
import { useState } from 'react';
import type { DatabaseStore } from '../model/store';
import type { ActionValue, AutomationAction, AutomationActionType, Database, Property } from '../model/types';
import {
  actionLabel, actionTypesFor, addAction, databaseChoices, NOTIFY_HINT, NUMBER_PLACEHOLDER, numberFieldText, readNumberField, removeAction,
  replaceAction, setActionProperty, settableProperties, specificDate, textFieldText, TITLE_PLACEHOLDER, valueChoices, valueKey, WEBHOOK_HINT,
  type ActionListFor,
} from './automationEdit';
import { Choice, IconButton } from './controls';

interface ActionListProps {
  store: DatabaseStore;
  database: Database;
  actions: readonly AutomationAction[];
  place: ActionListFor;
  disabled?: boolean;
  onChange(actions: AutomationAction[]): void;
}

/** The actions of an automation or a button: one block per action, and "Add action". */
export function ActionList({ store, database, actions, place, disabled, onChange }: ActionListProps) {
  return (
    <div className="db-action-list">
      {actions.map((action, i) => (
        <section key={i} className="db-action" aria-label={actionLabel(action)}>
          <div className="db-menu-heading">
            {actionLabel(action)}
            <IconButton label="Remove action" disabled={disabled} onClick={() => onChange(removeAction(actions, i))}>
              <X size={12} aria-hidden="true" />
            </IconButton>
          </div>
          <ActionFields store={store} database={database} action={action} disabled={disabled} onChange={(next) => onChange(replaceAction(actions, i, next))} />
        </section>
      ))}
      <Choice
        label="Add action"
        value=""
        disabled={disabled}
        choices={[['', 'Choose…'], ...actionTypesFor(place).map((type): [string, string] => [type, actionLabel({ type })])]}
        onChange={(type) => type && onChange(addAction(actions, type as AutomationActionType, database))}
      />
    </div>
  );
}

interface FieldsProps {
  store: DatabaseStore;
  database: Database;
  action: AutomationAction;
  disabled?: boolean;
  onChange(action: AutomationAction): void;
}

function TextField({ label, value, placeholder, type = 'text', disabled, onChange }: { label: string; value: string; placeholder?: string; type?: string; disabled?: boolean; onChange(v: string): void }) {
  return (
    <label className="db-field">
      <span>{label}</span>
      <input type={type} value={value} placeholder={placeholder} disabled={disabled} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}

function ActionFields({ store, database, action, disabled, onChange }: FieldsProps) {
  switch (action.type) {
    case 'set_property':
      return <SetPropertyFields database={database} action={action} disabled={disabled} onChange={onChange} now={store.now()} />;
    case 'notify':
      return (
        <>
          <TextField label="Notification message" value={action.message} disabled={disabled} onChange={(message) => onChange({ ...action, message })} />
          <p className="db-panel-note">{NOTIFY_HINT}</p>
        </>
      );
    case 'webhook':
      return (
        <>
          <TextField label="Webhook URL" type="url" placeholder="https://" value={action.url} disabled={disabled} onChange={(url) => onChange({ ...action, url })} />
          <p className="db-panel-note">{WEBHOOK_HINT}</p>
        </>
      );
    case 'open_url':
      return <TextField label="Link to open" type="url" value={action.url} disabled={disabled} onChange={(url) => onChange({ ...action, url })} />;
    case 'add_row':
      return (
        <>
          <Choice label="Database" value={action.databaseId} disabled={disabled} choices={databaseChoices(store.databases(), action.databaseId)} onChange={(databaseId) => onChange({ ...action, databaseId })} />
          <TextField label="New page title" placeholder={TITLE_PLACEHOLDER} value={action.title} disabled={disabled} onChange={(title) => onChange({ ...action, title })} />
        </>
      );
    default:
      // A type this version does not know: it can only be removed.
      return <p className="db-panel-note">This action can’t be edited in this version.</p>;
  }
}

type SetProperty = Extract<AutomationAction, { type: 'set_property' }>;

function SetPropertyFields({ database, action, disabled, now, onChange }: { database: Database; action: SetProperty; disabled?: boolean; now: number; onChange(a: AutomationAction): void }) {
  const offered = settableProperties(database);
  const property = database.properties.find((p) => p.id === action.propertyId);
  const choices = offered.map((p): [string, string] => [p.id, p.name]);
  if (!offered.some((p) => p.id === action.propertyId)) choices.unshift([action.propertyId, property ? property.name : action.propertyId ? 'A deleted property' : 'Choose…']);
  return (
    <>
      <Choice label="Property to set" value={action.propertyId} disabled={disabled} choices={choices} onChange={(id) => onChange(setActionProperty(database, id))} />
      {property && <ValueEditor key={property.id} property={property} value={action.value} disabled={disabled} now={now} onChange={(value) => onChange({ ...action, value })} />}
    </>
  );
}

function ValueEditor({ property, value, disabled, now, onChange }: { property: Property; value: ActionValue; disabled?: boolean; now: number; onChange(v: ActionValue): void }) {
  const label = `Value for ${property.name}`;
  const choices = valueChoices(property, now);
  if (choices) {
    const key = valueKey(property, value);
    return (
      <>
        <Choice
          label={label}
          value={choices.some((c) => c.key === key) ? key : ''}
          disabled={disabled}
          choices={choices.map((c): [string, string] => [c.key, c.label])}
          onChange={(k) => onChange(choices.find((c) => c.key === k)?.value ?? null)}
        />
        {property.type === 'date' && key === 'date' && (
          <TextField label="Date" type="date" value={specificDate(value)} disabled={disabled} onChange={(day) => onChange(day ? { start: day } : null)} />
        )}
      </>
    );
  }
  if (property.type === 'number') return <NumberField label={label} value={value} disabled={disabled} onChange={onChange} />;
  return <TextField label={label} value={textFieldText(value)} disabled={disabled} onChange={onChange} />;
}

// The field keeps what is typed ("2." on the way to "2.5") and stores what it reads.
function NumberField({ label, value, disabled, onChange }: { label: string; value: ActionValue; disabled?: boolean; onChange(v: ActionValue): void }) {
  const [text, setText] = useState(() => numberFieldText(value));
  // A value changed from elsewhere (the list shifted after a removal) wins over the typed text.
  const shown = JSON.stringify(readNumberField(text)) === JSON.stringify(value ?? null) ? text : numberFieldText(value);
  return (
    <TextField
      label={label}
      placeholder={NUMBER_PLACEHOLDER}
      value={shown}
      disabled={disabled}
      onChange={(t) => {
        setText(t);
        onChange(readNumberField(t));
      }}
    />
  );
}
