import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import { ID_LENGTH, newId } from '../shared/newId';
import { mediaTypeFor, FALLBACK_MEDIA_TYPE } from './mediaTypes';
import { readPending, withoutPending, withPending, writePending, type PendingStorage } from './pendingUploads';

export const FILES_DB = 'workspace-files';
export const FILES_STORE = 'files';
export const LOCAL_PREFIX = 'local:';
/** The largest file accepted: 200 MiB. */
export const MAX_FILE_BYTES = 200 * 1024 * 1024;

export const TOO_LARGE = 'Files must be 200 MB or smaller';
export const NOT_FOUND = 'File not found on this device';
export const NO_SPACE = 'There isn’t enough free space on this device to save the file';
export const SAVE_FAILED = "Couldn't save the file";
export const BAD_FILE_ID = 'That file has an invalid id';

/** A stored file. Written once, never changed. */
export interface FileRecord {
  readonly blob: Blob;
  readonly name: string;
  readonly type: string;
  readonly size: number;
}

export interface StoredFile extends FileRecord {
  readonly id: string;
}

/** What `uploadFile` takes: a File, or a blob with a name. */
export type FileInput = Blob | { readonly blob: Blob; readonly name: string; readonly type?: string };

/** What `uploadFile` gives back: the reference the documents keep. */
export interface UploadedFile {
  readonly src: string;
  readonly name: string;
  readonly size: number;
}

interface FilesSchema extends DBSchema {
  files: { key: string; value: FileRecord };
}

/**
 * The server side of attachments, given by the server client: a request to a path of
 * the server API (base address, credentials and authorisation added by the caller).
 */
export type FileServerRequest = (path: string, init: RequestInit) => Promise<Response>;

/** The part of a window the store listens to for coming back online. */
type OnlineTarget = Pick<Window, 'addEventListener' | 'removeEventListener'>;

export interface FileStoreOptions {
  dbName?: string;
  server?: FileServerRequest | null;
  /** Where pending uploads are remembered across restarts; none by default. */
  pendingStorage?: PendingStorage | null;
  /** What announces coming back online; none by default. */
  onlineTarget?: OnlineTarget | null;
  createObjectURL?: (blob: Blob) => string;
  revokeObjectURL?: (url: string) => void;
}

// Ids come from our own alphabet; a restored or fetched id must not smuggle anything into a key or path.
const FILE_ID = /^[A-Za-z0-9_-]{1,64}$/;

/** Whether an id may name a stored file. */
export function isFileId(id: string): boolean {
  return FILE_ID.test(id);
}

/** Whether a reference names a file stored on this device. */
export function isLocalRef(ref: string): boolean {
  return ref.startsWith(LOCAL_PREFIX);
}

/** The file id of a "local:" reference, or null. */
export function fileIdOf(ref: string): string | null {
  if (!isLocalRef(ref)) return null;
  const id = ref.slice(LOCAL_PREFIX.length);
  return FILE_ID.test(id) ? id : null;
}

const SAFE_SCHEMES = new Set(['http', 'https', 'blob']);

/**
 * Whether a non-local reference may be handed to a view as an address. Only web, blob
 * and inline media addresses are; a stored "javascript:" or "file:" address never is.
 */
export function isSafeFileAddress(ref: string): boolean {
  const scheme = /^([a-z][a-z0-9+.-]*):/i.exec(ref.trim())?.[1]?.toLowerCase();
  if (scheme === undefined) return ref.trim() !== '';
  if (SAFE_SCHEMES.has(scheme)) return true;
  return scheme === 'data' && /^data:(image|video|audio)\//i.test(ref.trim());
}

/** A record read back from storage, or null when it is not one we can use. */
function checkedRecord(value: unknown): FileRecord | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Partial<FileRecord>;
  if (!(v.blob instanceof Blob)) return null;
  return Object.freeze({
    blob: v.blob,
    name: typeof v.name === 'string' && v.name !== '' ? v.name : 'file',
    type: typeof v.type === 'string' ? v.type : v.blob.type,
    size: v.blob.size,
  });
}

function saveError(err: unknown): Error {
  const name = (err as { name?: string } | null)?.name;
  return new Error(name === 'QuotaExceededError' ? NO_SPACE : SAVE_FAILED, { cause: err });
}

/** The file name in a content-disposition header's "filename*=UTF-8''" part, else "file". */
export function fileNameFromDisposition(header: string | null): string {
  const at = header?.indexOf("filename*=UTF-8''") ?? -1;
  if (!header || at < 0) return 'file';
  const raw = header.slice(at + "filename*=UTF-8''".length).split(';')[0].trim();
  try {
    return decodeURIComponent(raw) || 'file';
  } catch {
    return 'file';
  }
}

/** Bytes of a blob, read directly when the platform can, else through a file reader. */
export async function readBytes(blob: Blob): Promise<Uint8Array> {
  if (typeof blob.arrayBuffer === 'function') return new Uint8Array(await blob.arrayBuffer());
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(reader.error ?? new Error(NOT_FOUND));
    reader.readAsArrayBuffer(blob);
  });
}

/**
 * Attachments: blobs in the IndexedDB database "workspace-files", addressed by
 * "local:{id}" references, with object addresses cached for the life of the window.
 */
export class FileStore {
  private dbPromise: Promise<IDBPDatabase<FilesSchema>> | null = null;
  private readonly urls = new Map<string, string>();
  private readonly resolving = new Map<string, Promise<string>>();
  private uploadWorkspace: string | null = null;
  private stopOnline: (() => void) | null = null;
  private readonly options: Required<Omit<FileStoreOptions, 'server'>> & { server: FileServerRequest | null };

  /** Sets the server that files of a shared workspace go to and come from (null for none). */
  setServer(server: FileServerRequest | null): void {
    this.options.server = server;
  }

  constructor(options: FileStoreOptions = {}) {
    this.options = {
      dbName: options.dbName ?? FILES_DB,
      server: options.server ?? null,
      pendingStorage: options.pendingStorage ?? null,
      onlineTarget: options.onlineTarget ?? null,
      createObjectURL: options.createObjectURL ?? ((blob) => URL.createObjectURL(blob)),
      revokeObjectURL: options.revokeObjectURL ?? ((url) => URL.revokeObjectURL(url)),
    };
  }

  private db(): Promise<IDBPDatabase<FilesSchema>> {
    if (!this.dbPromise) {
      this.dbPromise = openDB<FilesSchema>(this.options.dbName, 1, {
        upgrade(db) {
          if (!db.objectStoreNames.contains(FILES_STORE)) db.createObjectStore(FILES_STORE);
        },
      });
      // A failed open is not cached, so a later call can try again.
      this.dbPromise.catch(() => {
        this.dbPromise = null;
      });
    }
    return this.dbPromise;
  }

  /** Stores a file and gives its reference; nothing is stored when it is too large. */
  async uploadFile(file: FileInput): Promise<UploadedFile> {
    const blob = file instanceof Blob ? file : file?.blob;
    if (!(blob instanceof Blob)) throw new Error(SAVE_FAILED);
    const given = file instanceof Blob ? (file as Blob & { name?: unknown }).name : file.name;
    const name = typeof given === 'string' && given !== '' ? given : 'file';
    const type = file instanceof Blob ? file.type : typeof file.type === 'string' ? file.type : blob.type;
    if (blob.size > MAX_FILE_BYTES) throw new Error(TOO_LARGE);
    const id = newId(ID_LENGTH.file);
    const record: FileRecord = { blob, name, type, size: blob.size };
    try {
      await (await this.db()).put(FILES_STORE, record, id);
    } catch (err) {
      throw saveError(err);
    }
    const src = LOCAL_PREFIX + id;
    void this.upload(src);
    return Object.freeze({ src, name, size: blob.size });
  }

  /** A file made from bytes and a name; the type defaults from the name's extension. */
  fileFromBytes(bytes: Uint8Array | ArrayBuffer, name: string, type?: string): Promise<UploadedFile> {
    const mediaType = type || mediaTypeFor(name);
    return this.uploadFile({ blob: new Blob([bytes as BlobPart], { type: mediaType }), name, type: mediaType });
  }

  /** An address the views can load for a reference. */
  async resolveFile(ref: string): Promise<string> {
    if (!isLocalRef(ref)) {
      if (!isSafeFileAddress(ref)) throw new Error(NOT_FOUND);
      return ref;
    }
    const id = fileIdOf(ref);
    if (!id) throw new Error(NOT_FOUND);
    const cached = this.urls.get(id);
    if (cached) return cached;
    // Share one read between resolves that overlap, so each id gets one address.
    let pending = this.resolving.get(id);
    if (!pending) {
      pending = this.resolveStored(id).finally(() => this.resolving.delete(id));
      this.resolving.set(id, pending);
    }
    return pending;
  }

  private async resolveStored(id: string): Promise<string> {
    const blob = (await this.readRecord(id))?.blob ?? (await this.fetchFromServer(id));
    if (!blob) throw new Error(NOT_FOUND);
    const url = this.options.createObjectURL(blob);
    this.urls.set(id, url);
    return url;
  }

  private async readRecord(id: string): Promise<FileRecord | null> {
    return checkedRecord(await (await this.db()).get(FILES_STORE, id));
  }

  /** The stored record of a "local:" reference, or undefined. */
  async fileRecord(ref: string): Promise<FileRecord | undefined> {
    const id = fileIdOf(ref);
    if (!id) return undefined;
    return (await this.readRecord(id)) ?? undefined;
  }

  /** Every stored file with its id; records that cannot be read are left out. */
  async allFiles(): Promise<StoredFile[]> {
    const db = await this.db();
    const tx = db.transaction(FILES_STORE, 'readonly');
    const [keys, values] = await Promise.all([tx.store.getAllKeys(), tx.store.getAll(), tx.done]);
    const out: StoredFile[] = [];
    keys.forEach((id, i) => {
      const record = checkedRecord(values[i]);
      if (record && FILE_ID.test(id)) out.push(Object.freeze({ id, ...record }));
    });
    return out;
  }

  /** Stores a record under a given id (a backup restore); the size is taken from the bytes. */
  async putFile(id: string, record: { blob: Blob; name?: string; type?: string; size?: number }): Promise<void> {
    if (!FILE_ID.test(id)) throw new Error(BAD_FILE_ID);
    const checked = checkedRecord(record);
    if (!checked) throw new Error(SAVE_FAILED);
    try {
      await (await this.db()).put(FILES_STORE, { ...checked }, id);
    } catch (err) {
      throw saveError(err);
    }
    // A restored file replaces the old bytes, so an address made from them is stale.
    this.forgetAddress(id);
  }

  /**
   * Stores several records under their ids in one transaction (a backup restore):
   * either all of them are stored or, when one cannot be, none.
   */
  async putFiles(records: readonly { id: string; blob: Blob; name?: string; type?: string }[]): Promise<void> {
    const checked = records.map((record) => {
      if (!FILE_ID.test(record.id)) throw new Error(BAD_FILE_ID);
      const file = checkedRecord(record);
      if (!file) throw new Error(SAVE_FAILED);
      return [record.id, file] as const;
    });
    if (checked.length === 0) return;
    try {
      const tx = (await this.db()).transaction(FILES_STORE, 'readwrite');
      for (const [id, file] of checked) tx.store.put({ ...file }, id).catch(() => {});
      await tx.done;
    } catch (err) {
      throw saveError(err);
    }
    for (const [id] of checked) this.forgetAddress(id);
  }

  /** Removes a stored file and its address (used when storage must be freed; page deletion keeps files). */
  async deleteFile(ref: string): Promise<void> {
    const id = fileIdOf(ref);
    if (!id) return;
    await (await this.db()).delete(FILES_STORE, id);
    this.forgetAddress(id);
    const storage = this.options.pendingStorage;
    const pending = readPending(storage);
    const rest = withoutPending(pending, id);
    if (JSON.stringify(rest) !== JSON.stringify(pending)) writePending(storage, rest);
  }

  private forgetAddress(id: string): void {
    const url = this.urls.get(id);
    if (url) this.options.revokeObjectURL(url);
    this.urls.delete(id);
  }

  /** The shared workspace that uploads go to, or null for none. */
  getUploadWorkspace(): string | null {
    return this.uploadWorkspace;
  }

  /** Sets where uploads go; when set, uploads what is pending now and whenever the device comes back online. */
  setUploadWorkspace(workspace: string | null): void {
    this.uploadWorkspace = workspace;
    this.stopOnline?.();
    this.stopOnline = null;
    if (workspace === null) return;
    const target = this.options.onlineTarget;
    if (target) {
      const onOnline = () => void this.retryPending();
      target.addEventListener('online', onOnline);
      this.stopOnline = () => target.removeEventListener('online', onOnline);
    }
    void this.retryPending();
  }

  /** Uploads one file to the current upload workspace; a failure leaves it pending for a retry. */
  async upload(ref: string): Promise<void> {
    const workspace = this.uploadWorkspace;
    const id = fileIdOf(ref);
    if (workspace === null || id === null || !this.options.server) return;
    if (await this.tryUpload(workspace, id)) return;
    const storage = this.options.pendingStorage;
    writePending(storage, withPending(readPending(storage), workspace, id));
  }

  /** Tries every pending upload once; keeps the ones not done. */
  async retryPending(): Promise<void> {
    const storage = this.options.pendingStorage;
    const before = readPending(storage);
    const done = new Map<string, Set<string>>();
    for (const [workspace, ids] of Object.entries(before)) {
      for (const id of ids) {
        if (await this.tryUpload(workspace, id)) {
          if (!done.has(workspace)) done.set(workspace, new Set());
          done.get(workspace)!.add(id);
        }
      }
    }
    // Re-read so ids added while these uploads ran are kept.
    const now = readPending(storage);
    const next: Record<string, readonly string[]> = {};
    for (const [workspace, ids] of Object.entries(now)) next[workspace] = ids.filter((id) => !done.get(workspace)?.has(id));
    writePending(storage, next);
  }

  /** One upload attempt: true when done (or there is nothing to upload). */
  private async tryUpload(workspace: string, id: string): Promise<boolean> {
    const server = this.options.server;
    if (!server) return false;
    // A malformed id can never be uploaded; counting it done lets it leave the list.
    if (!FILE_ID.test(id)) return true;
    try {
      const record = await this.readRecord(id);
      if (!record) return true;
      const res = await server(`/api/workspaces/${encodeURIComponent(workspace)}/files`, {
        method: 'POST',
        body: record.blob,
        headers: {
          'content-type': record.type || FALLBACK_MEDIA_TYPE,
          'x-file-id': id,
          'x-file-name': encodeURIComponent(record.name),
        },
      });
      return res.ok;
    } catch {
      return false;
    }
  }

  /** Fetches a file this device does not have from the shared workspace and keeps it; null on any failure. */
  private async fetchFromServer(id: string): Promise<Blob | null> {
    const workspace = this.uploadWorkspace;
    const server = this.options.server;
    if (workspace === null || !server) return null;
    try {
      const res = await server(`/api/workspaces/${encodeURIComponent(workspace)}/files/${encodeURIComponent(id)}`, { method: 'GET', credentials: 'include' });
      if (!res.ok) return null;
      const blob = await res.blob();
      const name = fileNameFromDisposition(res.headers.get('content-disposition'));
      await (await this.db()).put(FILES_STORE, { blob, name, type: blob.type, size: blob.size }, id);
      return blob;
    } catch {
      return null;
    }
  }

  /** Revokes every address made and closes the database (teardown and tests). */
  close(): void {
    for (const url of this.urls.values()) this.options.revokeObjectURL(url);
    this.urls.clear();
    this.stopOnline?.();
    this.stopOnline = null;
    const db = this.dbPromise;
    this.dbPromise = null;
    void db?.then((d) => d.close()).catch(() => {});
  }
}
