import { useCallback, useEffect, useRef, useState } from 'react';
import type { AppCore } from '../../app/appCore';
import {
  backUpNow,
  backupFileName,
  backupSize,
  buildBackup,
  deleteBackup,
  listBackups,
  readManifest,
  type SavedBackup,
} from '../../core/backups/backups';
import { applyRestore, prepareRestore } from '../../core/backups/restore';
import { storageEstimate, formatBytes } from '../../core/files/storageEstimate';
import { inDesktopApp } from '../../core/platform/desktop';
import type { PrefsStore } from '../../core/prefs/prefs';
import { relativeTime } from '../../core/shared/relativeTime';
import { saveFile } from '../../core/dom/saveFile';
import { toast } from '../../core/shared/toast';
import { dialogs } from '../../core/shared/dialog';
import { buildExport } from '../../exchange/export/build';
import { EXPORT_WORKSPACE_LABEL, EXPORTING_WORKSPACE_LABEL, exportWorkspace } from '../../exchange/export/workspaceExport';
import { Dialog } from '../common/Dialog';
import { ChoiceSelect, SettingRow } from './controls';
import { useStore } from '../../core/react/useStore';

const SCHEDULE_CHOICES = [
  { value: 'daily', label: 'Every day' },
  { value: 'weekly', label: 'Every week' },
  { value: 'off', label: 'Off' },
] as const;
const KEEP_CHOICES = [
  { value: '3', label: 'Last 3' },
  { value: '7', label: 'Last 7' },
  { value: '14', label: 'Last 14' },
  { value: '30', label: 'Last 30' },
] as const;

type Busy = null | 'backup' | 'download' | 'restore' | 'protect' | 'export';
/** A backup waiting for the user to confirm its restore. */
type Pending = { label: string; bytes: Uint8Array };

const localTime = (at: number) => new Date(at).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
const messageOf = (error: unknown, fallback = 'Something went wrong') => (error instanceof Error && error.message ? error.message : fallback);

interface PersistSource {
  persisted?: () => Promise<boolean>;
  persist?: () => Promise<boolean>;
}

const platformStorage = (): PersistSource | undefined => (typeof navigator === 'undefined' ? undefined : (navigator.storage as PersistSource | undefined));

/** Where the workspace is kept, in words true of the build the app runs in. */
function whereDataLives(used: string): string {
  return inDesktopApp()
    ? `Everything is stored on this device, in Tesk’s data folder (${used}). Deleting that folder deletes it, so keep backups somewhere else too.`
    : `Everything is stored in this browser on this device (${used}). Clearing this site’s data deletes it, so keep backups somewhere else too. The desktop app lets you choose a folder on disk.`;
}

/** "Data & backups": where the data lives, automatic and saved backups, and restoring one. */
export function DataSection({ app, prefs }: { app: AppCore; prefs: PrefsStore }) {
  const p = useStore(prefs, (s) => s.get());
  const [busy, setBusy] = useState<Busy>(null);
  const [saved, setSaved] = useState<SavedBackup[]>([]);
  const [usage, setUsage] = useState<number | null>(null);
  const [protectable, setProtectable] = useState(false);
  const [pending, setPending] = useState<Pending | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);

  const refresh = useCallback(async () => {
    setSaved(await listBackups().catch(() => []));
    setUsage((await storageEstimate())?.usage ?? null);
    const storage = platformStorage();
    // The desktop host keeps its own data folder, which no browser clean-up touches.
    if (!inDesktopApp() && storage?.persist && storage.persisted) setProtectable(!(await storage.persisted().catch(() => true)));
  }, []);
  // A scheduled backup made while the section is open moves "lastBackupAt"; read the list again then.
  useEffect(() => {
    void refresh();
  }, [refresh, p.lastBackupAt]);
  const lastBackup = saved.reduce<number | null>((newest, backup) => (newest === null || backup.at > newest ? backup.at : newest), null);

  /** Runs one operation at a time; a failure shows its message, and the list is read again afterwards. */
  const run = async (kind: Busy, work: () => Promise<void>) => {
    setBusy(kind);
    try {
      await work();
    } catch (error) {
      toast(messageOf(error));
    } finally {
      setBusy(null);
      void refresh();
    }
  };

  const ask = (label: string, bytes: Uint8Array) => setPending({ label, bytes });
  const chooseFile = async (file: File) => {
    const bytes = new Uint8Array(await file.arrayBuffer());
    try {
      const manifest = readManifest(bytes);
      ask(`“${manifest.workspace}” from ${localTime(manifest.createdAt)}`, bytes);
    } catch (error) {
      toast(messageOf(error, "Couldn't read that backup"));
    }
  };

  const restore = (bytes: Uint8Array) =>
    run('restore', async () => {
      // The whole backup is checked before anything happens, so a refused one changes nothing.
      const prepared = await prepareRestore(app, bytes).catch((error: unknown) => {
        setPending(null);
        throw error;
      });
      // A copy of what is here now comes first, so the user can come back to it.
      await backUpNow(app, Math.max(prefs.get().backupKeep, 3));
      await applyRestore(app, prepared);
      // The page in the address may not exist in the restored workspace: open its start page.
      window.history.replaceState(null, '', window.location.pathname + window.location.search);
      window.location.reload();
    });

  const disabled = busy !== null;
  return (
    <>
      <h3 className="settings-heading">Where your data lives</h3>
      <p className="setting-description">{whereDataLives(usage === null ? 'checking…' : `${formatBytes(usage)} used`)}</p>
      {protectable && (
        <SettingRow name="Protect from automatic clean-up" description="Browsers may clear data of sites you don’t visit often unless you allow this.">
          {() => (
            <button
              type="button"
              className="btn btn-small"
              disabled={disabled}
              onClick={() =>
                run('protect', async () => {
                  const granted = await platformStorage()?.persist?.().catch(() => false);
                  toast(granted ? 'Storage is now protected' : 'The browser declined. Bookmarking or installing the app usually helps.');
                })
              }
            >
              Protect
            </button>
          )}
        </SettingRow>
      )}

      <h3 className="settings-heading">Backups</h3>
      <SettingRow name="Automatic backups" description={lastBackup !== null ? `Last backup ${relativeTime(lastBackup, Date.now())}.` : 'No backups yet.'}>
        {(ids) => <ChoiceSelect ids={ids} value={p.backupSchedule} choices={SCHEDULE_CHOICES} onChange={(value) => prefs.set({ backupSchedule: value })} />}
      </SettingRow>
      <SettingRow name="Keep" description="Older backups are removed automatically.">
        {(ids) => (
          <ChoiceSelect
            ids={ids}
            value={String(p.backupKeep) as (typeof KEEP_CHOICES)[number]['value']}
            choices={KEEP_CHOICES}
            onChange={(value) => prefs.set({ backupKeep: Number(value) as 3 | 7 | 14 | 30 })}
          />
        )}
      </SettingRow>
      <div className="backup-actions">
        <button
          type="button"
          className="btn"
          disabled={disabled}
          onClick={() =>
            run('backup', async () => {
              await backUpNow(app);
              toast('Backup saved');
            })
          }
        >
          {busy === 'backup' ? 'Backing up…' : 'Back up now'}
        </button>
        <button
          type="button"
          className="btn"
          disabled={disabled}
          onClick={() => run('download', async () => saveFile(await buildBackup(app), backupFileName(app.store.name(), Date.now()), 'application/zip'))}
        >
          Download a backup
        </button>
        <button type="button" className="btn" disabled={disabled} onClick={() => fileInput.current?.click()}>
          Restore from file…
        </button>
        <input
          ref={fileInput}
          type="file"
          accept=".zip"
          hidden
          onChange={(e) => {
            const file = e.target.files?.[0];
            e.target.value = '';
            if (file) void chooseFile(file);
          }}
        />
      </div>

      <h3 className="settings-heading">Saved backups</h3>
      {saved.length === 0 ? (
        <p className="setting-description">No backups yet.</p>
      ) : (
        <ul className="backup-list" aria-label="Saved backups">
          {saved.map((backup) => {
            const date = localTime(backup.at);
            return (
              <li key={backup.id} className="backup-row">
                <span>
                  {date} · {backupSize(backup.size)}
                </span>
                <span className="backup-row-actions">
                  <button type="button" className="btn btn-small" disabled={disabled} aria-label={`Download the backup from ${date}`} onClick={() => saveFile(backup.data, backupFileName(app.store.name(), backup.at), 'application/zip')}>
                    Download
                  </button>
                  <button
                    type="button"
                    className="btn btn-small"
                    disabled={disabled}
                    aria-label={`Restore the backup from ${date}`}
                    onClick={() => void backup.data.arrayBuffer().then((buffer) => ask(`from ${date}`, new Uint8Array(buffer)))}
                  >
                    Restore
                  </button>
                  <button type="button" className="btn btn-small btn-danger" disabled={disabled} aria-label={`Delete the backup from ${date}`} onClick={() => run(null, () => deleteBackup(backup.id))}>
                    Delete
                  </button>
                </span>
              </li>
            );
          })}
        </ul>
      )}

      <h3 className="settings-heading">Import and export</h3>
      <div className="backup-actions">
        <button type="button" className="btn" disabled={disabled} onClick={() => dialogs.open({ kind: 'import', parentId: null })}>
          Import…
        </button>
        <button
          type="button"
          className="btn"
          disabled={disabled}
          onClick={() =>
            run('export', async () => {
              toast(await exportWorkspace(app, app.store.name(), { build: buildExport, backup: () => buildBackup(app), save: saveFile }));
            })
          }
        >
          {busy === 'export' ? EXPORTING_WORKSPACE_LABEL : EXPORT_WORKSPACE_LABEL}
        </button>
      </div>

      {pending && (
        <Dialog label="Restore backup?" title="Restore backup?" onClose={() => busy === null && setPending(null)} className="dialog-small">
          <p>Replace this workspace with the backup {pending.label}?</p>
          <p className="muted">Everything in this workspace now is replaced. A backup of the current state is saved first, so you can come back to it.</p>
          <div className="dialog-actions">
            <button type="button" className="btn" disabled={disabled} onClick={() => setPending(null)}>
              Cancel
            </button>
            <button type="button" className="btn btn-danger" disabled={disabled} onClick={() => void restore(pending.bytes)}>
              {busy === 'restore' ? 'Restoring…' : 'Replace and reload'}
            </button>
          </div>
        </Dialog>
      )}
    </>
  );
}
