import { strFromU8, strToU8, unzipSync } from 'fflate';
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import * as Y from 'yjs';
import { allFiles, putFile, putFiles } from '../files/files';
import type { StoredFile } from '../files/fileStore';
import { prefs as windowPrefs, type PrefsStore } from '../prefs/prefs';
import type { DocRegistry } from '../storage/registry';
import type { WorkspaceStore } from '../workspace/store';
import { TimeSlicer, type TimeSliceOptions } from './timeSlice';
import { ZipWriter } from './zipWriter';

export const BACKUP_FORMAT = 'workspace-backup';
export const BACKUP_VERSION = 1;
export const BACKUPS_DB = 'workspace-backups';
const BACKUPS_STORE = 'backups';
export const DAILY_MS = 86_400_000;
export const WEEKLY_MS = 604_800_000;

export const NOT_A_ZIP = "That file isn't a workspace backup (it isn't a valid zip).";
export const NO_MANIFEST = "That file isn't a workspace backup (no manifest).";
export const NEWER_BACKUP = 'This backup was made by a newer version of the app.';

export interface BackupManifest {
  readonly format: string;
  readonly version: number;
  readonly createdAt: number;
  readonly workspace: string;
  readonly docs: readonly string[];
  readonly files: readonly { id: string; name: string; type: string; size: number; path: string }[];
}

/** A backup kept on this device. */
export interface SavedBackup {
  readonly id: number;
  readonly at: number;
  readonly size: number;
  readonly data: Blob;
}

/** The attachment store as backups use it. */
export interface BackupFiles {
  allFiles(): Promise<StoredFile[]>;
  putFile(id: string, record: { blob: Blob; name?: string; type?: string; size?: number }): Promise<void>;
  /** Stores them all in one step, or none; used by a restore when the store offers it. */
  putFiles?(records: readonly { id: string; blob: Blob; name?: string; type?: string }[]): Promise<void>;
}

/** What a backup reads and replaces: the application's registry and store, and the attachment files. */
export interface BackupApp {
  readonly registry: DocRegistry;
  readonly store: Pick<WorkspaceStore, 'name'>;
  readonly files?: BackupFiles;
  readonly prefs?: PrefsStore;
  readonly now?: () => number;
}

/** The window's attachment store. */
export const windowFiles: BackupFiles = { allFiles, putFile, putFiles };
/** The zip entry of a document. */
export const docEntry = (name: string) => `docs/${encodeURIComponent(name)}.yjs`;
const fileEntry = (id: string) => `files/${id}`;

/**
 * The whole stored workspace and every attachment of the device, as zip bytes.
 * The work is cut into short slices with the window given back between them,
 * so a backup of a large workspace never freezes typing.
 */
export async function buildBackup(app: BackupApp, slicing?: TimeSliceOptions): Promise<Uint8Array> {
  const { registry } = app;
  const files = app.files ?? windowFiles;
  const slicer = new TimeSlicer(slicing);
  const zip = new ZipWriter(slicer);
  await registry.flushAll();
  const names = [...new Set([...(await registry.storedDocs()), 'workspace'])];
  await slicer.tick();
  for (const name of names) {
    const wasOpen = registry.isOpen(name);
    const update = await registry.with(name, (doc) => Y.encodeStateAsUpdate(doc));
    // A backup reads every page once; it should not keep them all open for the grace period.
    if (!wasOpen) registry.close(name);
    await slicer.tick();
    await zip.add(docEntry(name), update);
    await slicer.tick();
  }
  const listed: BackupManifest['files'][number][] = [];
  for (const file of await files.allFiles()) {
    const path = fileEntry(file.id);
    await zip.add(path, new Uint8Array(await file.blob.arrayBuffer()));
    listed.push({ id: file.id, name: file.name, type: file.type, size: file.size, path });
    await slicer.tick();
  }
  const manifest: BackupManifest = {
    format: BACKUP_FORMAT,
    version: BACKUP_VERSION,
    createdAt: (app.now ?? Date.now)(),
    workspace: app.store.name(),
    docs: names,
    files: listed,
  };
  await zip.add('manifest.json', strToU8(JSON.stringify(manifest, null, 2)));
  return zip.finish();
}

function unzip(bytes: Uint8Array, only?: string): Record<string, Uint8Array> {
  try {
    return unzipSync(bytes, only ? { filter: (file) => file.name === only } : undefined);
  } catch {
    throw new Error(NOT_A_ZIP);
  }
}

/** The manifest read from its bytes, or an error with a message for the user. */
export function parseManifest(bytes: Uint8Array | undefined): BackupManifest {
  if (!bytes) throw new Error(NO_MANIFEST);
  let raw: unknown;
  try {
    raw = JSON.parse(strFromU8(bytes));
  } catch {
    throw new Error(NO_MANIFEST);
  }
  const m = (raw ?? {}) as Record<string, unknown>;
  if (m.format !== BACKUP_FORMAT || m.version !== BACKUP_VERSION) throw new Error(NEWER_BACKUP);
  const docs = Array.isArray(m.docs) ? m.docs.filter((d): d is string => typeof d === 'string') : [];
  const files = Array.isArray(m.files)
    ? m.files.flatMap((f) => {
        const file = (f ?? {}) as Record<string, unknown>;
        if (typeof file.id !== 'string' || file.id === '') return [];
        return [
          {
            id: file.id,
            name: typeof file.name === 'string' ? file.name : file.id,
            type: typeof file.type === 'string' ? file.type : 'application/octet-stream',
            size: typeof file.size === 'number' && Number.isFinite(file.size) ? file.size : 0,
            // Where a file's bytes sit is ours to decide, whatever the manifest says.
            path: fileEntry(file.id),
          },
        ];
      })
    : [];
  return {
    format: BACKUP_FORMAT,
    version: BACKUP_VERSION,
    createdAt: typeof m.createdAt === 'number' && Number.isFinite(m.createdAt) ? m.createdAt : 0,
    workspace: typeof m.workspace === 'string' ? m.workspace : '',
    docs,
    files,
  };
}

/** The manifest of a backup file, or an error whose message is for the user. */
export function readManifest(bytes: Uint8Array): BackupManifest {
  return parseManifest(unzip(bytes, 'manifest.json')['manifest.json']);
}

interface BackupsSchema extends DBSchema {
  backups: { key: number; value: { id?: number; at: number; size: number; data: Blob } };
}

let backupsDb: Promise<IDBPDatabase<BackupsSchema>> | null = null;

function database(): Promise<IDBPDatabase<BackupsSchema>> {
  backupsDb ??= openDB<BackupsSchema>(BACKUPS_DB, 1, {
    upgrade(db) {
      db.createObjectStore(BACKUPS_STORE, { keyPath: 'id', autoIncrement: true });
    },
  }).catch((error: unknown) => {
    backupsDb = null;
    throw error;
  });
  return backupsDb;
}

/** The backups kept on this device, newest first. */
export async function listBackups(): Promise<SavedBackup[]> {
  const all = (await (await database()).getAll(BACKUPS_STORE)) as SavedBackup[];
  return all.sort((a, b) => b.at - a.at || b.id - a.id);
}

export async function deleteBackup(id: number): Promise<void> {
  await (await database()).delete(BACKUPS_STORE, id);
}

/** Makes a backup, keeps it with the newest `keep` others (at least one), and remembers when. */
export async function backUpNow(app: BackupApp, keep?: number): Promise<SavedBackup> {
  const prefs = app.prefs ?? windowPrefs;
  const limit = Math.max(1, keep ?? prefs.get().backupKeep);
  const bytes = await buildBackup(app);
  const at = (app.now ?? Date.now)();
  const data = new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'application/zip' });
  const id = (await (await database()).add(BACKUPS_STORE, { at, size: bytes.length, data })) as number;
  for (const old of (await listBackups()).slice(limit)) await deleteBackup(old.id);
  prefs.set({ lastBackupAt: at });
  return { id, at, size: bytes.length, data };
}

/** The hourly check: backs up when the schedule says one is due; true when it did. */
export async function scheduledBackup(app: BackupApp, now: number): Promise<boolean> {
  const prefs = app.prefs ?? windowPrefs;
  const { backupSchedule, lastBackupAt } = prefs.get();
  if (backupSchedule === 'off') return false;
  const interval = backupSchedule === 'weekly' ? WEEKLY_MS : DAILY_MS;
  if (lastBackupAt !== null && now - lastBackupAt < interval) return false;
  await backUpNow({ ...app, now: () => now });
  return true;
}

/** "{workspace name} backup {YYYY-MM-DD}.workspace.zip", the date in universal time. */
export function backupFileName(workspace: string, at: number): string {
  return `${workspace} backup ${new Date(at).toISOString().slice(0, 10)}.workspace.zip`;
}

/** Sizes as the backup list shows them. */
export function backupSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1_048_576) return `${Math.round(bytes / 1024)} KB`;
  if (bytes < 1_073_741_824) return `${(bytes / 1_048_576).toFixed(1)} MB`;
  return `${(bytes / 1_073_741_824).toFixed(2)} GB`;
}
