import { openDB, type DBSchema, type IDBPDatabase } from 'idb';

/** Bumped whenever the tokenizer, the index options or this record's layout change: older records are rebuilt. */
export const INDEX_FORMAT = 1;

/** The built full-text index of one workspace, as kept between starts. */
export interface StoredIndex {
  /** Which workspace: the texts database is shared by every workspace on the device, an index is not. */
  key: string;
  format: number;
  /** Over the format, the versions, the titles and the serialised index's size: a record cut short or changed fails it. */
  checksum: string;
  /** Per indexed page, the time of the text it was built from ("at" of the stored text, 0 for none). */
  versions: [string, number][];
  /** Per indexed page, the title it was built with. */
  titles: [string, string][];
  /**
   * The MiniSearch index, serialised as JSON in a blob: the database hands a blob over without reading it, so
   * a large index does not hold up the window's own reads at start-up; it is read afterwards, off the database.
   */
  index: Blob;
  savedAt: number;
}

/** When a stored text was taken, kept apart from the text so start-up can compare without reading bodies. */
export interface TextVersion {
  id: string;
  at: number;
}

export interface IndexSchema extends DBSchema {
  indexes: { key: string; value: StoredIndex };
  versions: { key: string; value: TextVersion };
}

/** The database of built indexes; apart from the texts so that neither's layout binds the other. */
export const INDEX_DB = 'workspace-search-index';

/**
 * Opens the index database, creating what is missing (version 2 added the text versions); null when it
 * cannot be opened. Another window asking to upgrade it is let through: `onBlocking` forgets this connection.
 */
export function openIndexDb(name: string, onBlocking: () => void): Promise<IDBPDatabase<IndexSchema> | null> {
  return openDB<IndexSchema>(name, 2, {
    upgrade(db) {
      if (!db.objectStoreNames.contains('indexes')) db.createObjectStore('indexes', { keyPath: 'key' });
      if (!db.objectStoreNames.contains('versions')) db.createObjectStore('versions', { keyPath: 'id' });
    },
    blocking: (_current, _blocked, event) => {
      (event.target as IDBDatabase).close();
      onBlocking();
    },
  }).catch(() => null);
}

/** FNV-1a over a string, as 8 hex digits. Cheap, and enough to tell a damaged record from a sound one. */
function fnv1a(text: string, seed = 0x811c9dc5): number {
  let hash = seed;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash >>> 0;
}

/** The checksum a record of these parts must carry. */
export function indexChecksum(format: number, versions: readonly [string, number][], titles: readonly [string, string][], indexSize: number): string {
  let hash = fnv1a(`${format}|${indexSize}|`);
  for (const [id, at] of versions) hash = fnv1a(`${id}:${at};`, hash);
  for (const [id, title] of titles) hash = fnv1a(`${id}=${title};`, hash);
  return hash.toString(16).padStart(8, '0');
}

/** Whether a value read from disk is a whole record of the current format whose checksum holds. */
export function isSoundRecord(value: unknown): value is StoredIndex {
  if (typeof value !== 'object' || value === null) return false;
  const r = value as Record<string, unknown>;
  if (r.format !== INDEX_FORMAT || typeof r.checksum !== 'string' || !(r.index instanceof Blob)) return false;
  if (!Array.isArray(r.versions) || !Array.isArray(r.titles)) return false;
  const versions = r.versions as unknown[];
  const titles = r.titles as unknown[];
  for (const v of versions) if (!Array.isArray(v) || typeof v[0] !== 'string' || typeof v[1] !== 'number') return false;
  for (const t of titles) if (!Array.isArray(t) || typeof t[0] !== 'string' || typeof t[1] !== 'string') return false;
  return r.checksum === indexChecksum(INDEX_FORMAT, versions as [string, number][], titles as [string, string][], r.index.size);
}

/**
 * Built indexes kept in IndexedDB. Every failure is swallowed: without a sound record the index is built
 * from the texts, as on a first start, so a damaged or missing record only costs time.
 */
export class IndexStore {
  private db: Promise<IDBPDatabase<IndexSchema> | null> | null = null;
  private writing: Promise<void> = Promise.resolve();

  constructor(private readonly name: string = INDEX_DB) {}

  private open(): Promise<IDBPDatabase<IndexSchema> | null> {
    this.db ??= openIndexDb(this.name, () => (this.db = null));
    return this.db;
  }

  /** The sound record for a workspace, or null when there is none or it is damaged or of another format. */
  async read(key: string): Promise<StoredIndex | null> {
    try {
      const db = await this.open();
      const value: unknown = await db?.get('indexes', key);
      return isSoundRecord(value) ? value : null;
    } catch {
      return null;
    }
  }

  /** Replaces the workspace's record; writes run one after another so an older one never lands last. */
  write(record: StoredIndex): Promise<void> {
    this.writing = this.writing.then(async () => {
      try {
        const db = await this.open();
        await db?.put('indexes', record);
      } catch {
        // kept in memory; built again from the texts at the next start
      }
    });
    return this.writing;
  }

  /** Waits for the writes already started, then closes the connection. */
  async close(): Promise<void> {
    await this.writing;
    const db = await this.db;
    this.db = null;
    db?.close();
  }
}
