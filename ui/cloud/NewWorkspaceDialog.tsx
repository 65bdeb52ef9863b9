import './cloud.css';
import { useState } from 'react';
import type { AppCore } from '../../app/appCore';
import { switchWorkspace } from '../../cloud/account';
import { api, errorText, part } from '../../cloud/api';
import { buildBackup } from '../../core/backups/backups';
import { useStore } from '../../core/react/useStore';
import { Dialog } from '../common/Dialog';
import { Toggle } from './Toggle';

/** "New shared workspace", copying the pages from this device into it when asked. */
export function NewWorkspaceDialog({ app, onClose }: { app: AppCore; onClose: () => void }) {
  const local = app.cloud === null;
  const pages = useStore(app.store, (s) => (local ? s.allPages().length : 0));
  const [name, setName] = useState(() => (local ? app.store.name() : ''));
  const [copy, setCopy] = useState(true);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const create = async () => {
    setBusy(true);
    setError(null);
    try {
      // The backup is made first: nothing is created on the server when it fails.
      const backup = local && pages > 0 && copy ? await buildBackup(app) : null;
      const { id } = await api<{ id: string }>('POST', '/api/workspaces', { name: name.trim() || 'My workspace' });
      if (typeof id !== 'string' || !id) throw new Error('Something went wrong');
      if (backup) await api('POST', `/api/workspaces/${part(id)}/restore`, backup, { 'content-type': 'application/zip' });
      switchWorkspace(id);
    } catch (e) {
      setError(errorText(e));
      setBusy(false);
    }
  };

  return (
    <Dialog label="New shared workspace" title="New shared workspace" onClose={onClose} className="dialog-small" initialFocus="input">
      <p className="muted">Shared workspaces sync through the server, work offline, and can have members and guests.</p>
      <form
        className="cloud-form"
        onSubmit={(e) => {
          e.preventDefault();
          void create();
        }}
      >
        <label className="cloud-field">
          <span>Name</span>
          <input className="field" value={name} placeholder="e.g. Corvane team" onChange={(e) => setName(e.target.value)} />
        </label>
        {local && pages > 0 && <Toggle label={`Copy the pages from this device into it (${pages} pages)`} on={copy} onChange={setCopy} />}
        {error && (
          <p className="form-error" role="alert">
            {error}
          </p>
        )}
        <div className="dialog-actions">
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary" disabled={busy}>
            {busy ? 'Creating…' : 'Create workspace'}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
