import { Pencil, Trash2 } from 'lucide-react';
import { useState } from 'react';
import type { DatabaseStore } from '../model/store';
import type { Automation, Database } from '../model/types';
import { AutomationEditor } from './AutomationEditor';
import { AUTOMATIONS_HINT, automationName, lineLabels, newAutomation } from './automationEdit';
import { IconButton } from './controls';

interface AutomationsTabProps {
  store: DatabaseStore;
  database: Database;
  editable: boolean;
}

/** The database's automations, one line each, and the editor of the one being edited. */
export function AutomationsTab({ store, database, editable }: AutomationsTabProps) {
  const [editing, setEditing] = useState<Automation | null>(null);
  if (editing) return <AutomationEditor key={editing.id} store={store} database={database} automation={editing} onClose={() => setEditing(null)} />;
  return (
    <div className="db-settings-automations">
      <p className="db-panel-note">{AUTOMATIONS_HINT}</p>
      <ul className="db-prop-lines">
        {database.automations.map((a) => {
          const labels = lineLabels(a);
          return (
            <li key={a.id} className="db-prop-line">
              <span className="db-prop-name">{automationName(a)}</span>
              <input
                type="checkbox"
                role="switch"
                aria-label={labels.enabled}
                checked={a.enabled === true}
                disabled={!editable}
                onChange={(e) => store.saveAutomation(database.id, { ...a, enabled: e.target.checked })}
              />
              <IconButton label={labels.edit} disabled={!editable} onClick={() => setEditing(a)}>
                <Pencil size={12} aria-hidden="true" />
              </IconButton>
              <IconButton label={labels.remove} disabled={!editable} onClick={() => store.deleteAutomation(database.id, a.id)}>
                <Trash2 size={12} aria-hidden="true" />
              </IconButton>
            </li>
          );
        })}
      </ul>
      <button type="button" className="btn btn-small" disabled={!editable} onClick={() => setEditing(newAutomation())}>
        New automation
      </button>
    </div>
  );
}
