import { unzipSync } from 'fflate';
import * as Y from 'yjs';
import { isFileId, MAX_FILE_BYTES } from '../files/fileStore';
import { formatBytes, storageEstimate, type StorageEstimateResult } from '../files/storageEstimate';
import { docEntry, NOT_A_ZIP, parseManifest, windowFiles, type BackupApp } from './backups';

export const BAD_FILE_IN_BACKUP = 'The backup is damaged (a file has an invalid id).';

/** A backup file larger than an upload may be. */
export function fileTooLarge(name: string): string {
  return `The backup can't be restored: “${name}” is larger than 200 MB. Files must be 200 MB or smaller.`;
}

/** A backup whose files do not fit in what the device has left. */
export function notEnoughSpace(needed: number, free: number): string {
  return `There isn’t enough free space on this device to restore this backup (its files need ${formatBytes(needed)}, ${formatBytes(Math.max(0, free))} is free).`;
}

/** What a restore needs besides the backup: the storage estimate, as a test seam. */
export interface RestoreApp extends BackupApp {
  readonly estimate?: () => Promise<StorageEstimateResult | null>;
}

/** A backup checked from end to end, ready to replace the workspace. */
export interface PreparedRestore {
  readonly pairs: readonly (readonly [string, Uint8Array])[];
  readonly files: readonly { id: string; blob: Blob; name: string; type: string }[];
}

function unzip(bytes: Uint8Array, keep: (name: string, originalSize: number) => boolean): Record<string, Uint8Array> {
  try {
    return unzipSync(bytes, { filter: (file) => keep(file.name, file.originalSize) });
  } catch {
    throw new Error(NOT_A_ZIP);
  }
}

/**
 * Reads and checks a whole backup without changing anything: every document
 * decodes as an update, every file has a valid id and a size an upload may have,
 * and the files fit in the space left. Fails with a message for the user.
 */
export async function prepareRestore(app: RestoreApp, bytes: Uint8Array): Promise<PreparedRestore> {
  // The listing first (names and declared sizes), so nothing large is inflated before it is judged.
  const sizes = new Map<string, number>();
  const head = unzip(bytes, (name, size) => {
    sizes.set(name, size);
    return name === 'manifest.json';
  });
  const manifest = parseManifest(head['manifest.json']);
  if (!manifest.docs.includes('workspace')) throw new Error('The backup is incomplete (missing workspace).');
  for (const name of manifest.docs) {
    if (!sizes.has(docEntry(name))) throw new Error(`The backup is incomplete (missing ${name}).`);
  }
  const listed = manifest.files.filter((file) => {
    if (!isFileId(file.id)) throw new Error(BAD_FILE_IN_BACKUP);
    const size = sizes.get(file.path);
    if (size === undefined) return false; // listed without its bytes: skipped
    if (size > MAX_FILE_BYTES || file.size > MAX_FILE_BYTES) throw new Error(fileTooLarge(file.name));
    return true;
  });
  await checkSpace(app, listed.map((file) => ({ id: file.id, size: sizes.get(file.path) ?? 0 })));

  const wanted = new Set([...manifest.docs.map(docEntry), ...listed.map((file) => file.path)]);
  const entries = unzip(bytes, (name) => wanted.has(name));
  const pairs = manifest.docs.map((name) => {
    const update = entries[docEntry(name)];
    if (!update) throw new Error(`The backup is incomplete (missing ${name}).`);
    try {
      Y.applyUpdate(new Y.Doc(), update);
    } catch {
      throw new Error(`The backup is damaged (${name} can't be read).`);
    }
    return [name, update] as const;
  });
  const files = listed.map((file) => {
    const data = entries[file.path];
    // A size of 0 is what a manifest without sizes reads as.
    if (!data || (file.size !== 0 && file.size !== data.length)) throw new Error(`The backup is damaged (${file.name} can't be read).`);
    return { id: file.id, blob: new Blob([data as Uint8Array<ArrayBuffer>], { type: file.type }), name: file.name, type: file.type };
  });
  return { pairs, files };
}

/** Refuses files that would not fit; a file that replaces one of the same id needs only the difference. */
async function checkSpace(app: RestoreApp, incoming: readonly { id: string; size: number }[]): Promise<void> {
  const estimate = await (app.estimate ?? storageEstimate)();
  if (!estimate || estimate.quota === null) return;
  const existing = new Map((await (app.files ?? windowFiles).allFiles()).map((file) => [file.id, file.size]));
  const needed = incoming.reduce((sum, file) => sum + Math.max(0, file.size - (existing.get(file.id) ?? 0)), 0);
  const free = estimate.quota - estimate.usage;
  if (needed > free) throw new Error(notEnoughSpace(needed, free));
}

/**
 * Replaces the workspace with a checked backup: the files first, in one step and
 * alongside what is there (the old workspace never refers to them), then every
 * document in one transaction. A failure in either leaves the workspace as it was.
 */
export async function applyRestore(app: RestoreApp, prepared: PreparedRestore): Promise<void> {
  const files = app.files ?? windowFiles;
  if (files.putFiles) await files.putFiles(prepared.files);
  else for (const file of prepared.files) await files.putFile(file.id, file);
  await app.registry.replaceAll(prepared.pairs);
}

/** Checks the whole backup, then replaces the workspace with it; the caller reloads the window afterwards. */
export async function restoreBackup(app: RestoreApp, bytes: Uint8Array): Promise<void> {
  await applyRestore(app, await prepareRestore(app, bytes));
}
