import { useState } from 'react';
import { toast } from '../../core/shared/toast';
import type { DatabaseStore } from '../model/store';
import type { Automation, Database } from '../model/types';
import { ActionList } from './ActionList';
import { canSave, conditionChoicesWith, conditionKey, setCondition, setTrigger, triggerChoices, triggerValue, workingCopy } from './automationEdit';
import { Choice } from './controls';

interface AutomationEditorProps {
  store: DatabaseStore;
  database: Database;
  automation: Automation;
  onClose(): void;
}

/**
 * The "Edit automation" dialog. It edits a working copy; only "Save" stores it.
 * It is drawn in place of the list inside the view settings, since a second
 * pop-over there would count as a click outside the first and close both.
 */
export function AutomationEditor({ store, database, automation, onClose }: AutomationEditorProps) {
  const [copy, setCopy] = useState(() => workingCopy(automation));
  const trigger = copy.trigger;
  const watched = trigger.type === 'property_changed' ? database.properties.find((p) => p.id === trigger.propertyId) : undefined;
  const conditions = watched && trigger.type === 'property_changed' ? conditionChoicesWith(database, watched, trigger.to) : [];
  const save = () => {
    try {
      store.saveAutomation(database.id, copy);
      onClose();
    } catch (error) {
      toast(error instanceof Error ? error.message : 'The automation could not be saved');
    }
  };
  return (
    <div role="dialog" aria-label="Edit automation" className="db-automation-editor">
      <div className="db-menu-heading">Edit automation</div>
      <label className="db-field">
        <span>Name</span>
        <input aria-label="Automation name" value={copy.name} onChange={(e) => setCopy({ ...copy, name: e.target.value })} />
      </label>
      <Choice label="When" value={triggerValue(trigger)} choices={triggerChoices(database, trigger)} onChange={(v) => setCopy(setTrigger(copy, v))} />
      {conditions.length > 0 && trigger.type === 'property_changed' && (
        <Choice
          label="Condition"
          value={conditionKey(trigger.to)}
          choices={conditions.map((c): [string, string] => [conditionKey(c.to), c.label])}
          onChange={(key) => setCopy(setCondition(copy, conditions.find((c) => conditionKey(c.to) === key)?.to ?? null))}
        />
      )}
      <div className="db-menu-heading">Do</div>
      <ActionList store={store} database={database} actions={copy.actions} place="automation" onChange={(actions) => setCopy({ ...copy, actions })} />
      <div className="db-dialog-buttons">
        <button type="button" className="btn btn-small" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="btn btn-small btn-primary" disabled={!canSave(copy)} onClick={save}>
          Save
        </button>
      </div>
    </div>
  );
}
