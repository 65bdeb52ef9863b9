import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import { openIndexDb, type IndexSchema, type TextVersion } from './storedIndex';

/** A page's stored plain text and when it was taken. */
export interface TextRecord {
  id: string;
  text: string;
  at: number;
}

interface TextsSchema extends DBSchema {
  texts: { key: string; value: TextRecord };
}

/** The database shared by every workspace on the device; page ids are unique. */
export const TEXTS_DB = 'workspace-search';

/**
 * Page texts kept in IndexedDB, and, with a versions database, when each was taken, so that start-up can
 * tell which texts changed without reading them. Every failure is swallowed: the in-memory index keeps
 * working and the text is taken again later, so storage trouble never reaches the user.
 */
export class TextStore {
  private db: Promise<IDBPDatabase<TextsSchema> | null> | null = null;
  private versionsDb: Promise<IDBPDatabase<IndexSchema> | null> | null = null;
  private readonly writes = new Set<Promise<void>>();

  constructor(
    private readonly name: string = TEXTS_DB,
    /** Where the versions are kept (the index database); none without one. */
    private readonly versionsName: string | null = null,
  ) {}

  /** Whether the versions are kept, so texts can be read one by one as they are needed. */
  get keepsVersions(): boolean {
    return this.versionsName !== null;
  }

  private open(): Promise<IDBPDatabase<TextsSchema> | null> {
    if (this.db === null) {
      this.db = openDB<TextsSchema>(this.name, 1, {
        upgrade(db) {
          if (!db.objectStoreNames.contains('texts')) db.createObjectStore('texts', { keyPath: 'id' });
        },
        // Another window asks to upgrade or delete the database: let it; the next use opens it again.
        blocking: (_current, _blocked, event) => {
          (event.target as IDBDatabase).close();
          this.db = null;
        },
      }).catch(() => null);
    }
    return this.db;
  }

  private openVersions(): Promise<IDBPDatabase<IndexSchema> | null> {
    if (this.versionsName === null) return Promise.resolve(null);
    this.versionsDb ??= openIndexDb(this.versionsName, () => (this.versionsDb = null));
    return this.versionsDb;
  }

  /** Every stored record; nothing when the database cannot be read. */
  async readAll(): Promise<TextRecord[]> {
    try {
      const db = await this.open();
      if (db === null) return [];
      const rows = await db.getAll('texts');
      return rows.filter(isTextRecord);
    } catch {
      return [];
    }
  }

  /** The stored records of these pages (those that have one), in one read. */
  async readMany(ids: readonly string[]): Promise<TextRecord[]> {
    if (ids.length === 0) return [];
    try {
      const db = await this.open();
      if (db === null) return [];
      const tx = db.transaction('texts');
      const rows = await Promise.all(ids.map((id) => tx.store.get(id)));
      return rows.filter(isTextRecord);
    } catch {
      return [];
    }
  }

  /**
   * Up to `count` stored records in key order after the key `after` (from the first without one), and the
   * key to go on from (null at the end, or on failure).
   */
  async readBatch(after: string | null, count: number): Promise<{ records: TextRecord[]; next: string | null }> {
    try {
      const db = await this.open();
      if (db === null) return { records: [], next: null };
      const rows: unknown[] = await db.getAll('texts', after === null ? undefined : IDBKeyRange.lowerBound(after, true), count);
      const last = rows[rows.length - 1] as { id?: unknown } | undefined;
      const next = rows.length === count && typeof last?.id === 'string' ? last.id : null;
      return { records: rows.filter(isTextRecord), next };
    } catch {
      return { records: [], next: null };
    }
  }

  /**
   * When each stored text was taken, without the texts; null when that is not known (no versions kept, none
   * written yet, or unreadable): then only reading every text tells.
   */
  async readVersions(): Promise<Map<string, number> | null> {
    try {
      const db = await this.openVersions();
      if (db === null) return null;
      const rows = await db.getAll('versions');
      if (rows.length === 0) return null;
      const versions = new Map<string, number>();
      for (const row of rows) if (isVersion(row)) versions.set(row.id, row.at);
      return versions;
    } catch {
      return null;
    }
  }

  /** Brings the versions in line with texts read in full (the first start that keeps them, or a rebuild). */
  writeVersions(records: readonly TextVersion[], known: ReadonlyMap<string, number> | null): Promise<void> {
    const changed = records.filter((r) => known?.get(r.id) !== r.at);
    if (changed.length === 0 || this.versionsName === null) return Promise.resolve();
    return this.track(async () => {
      const db = await this.openVersions();
      if (db === null) return;
      const tx = db.transaction('versions', 'readwrite');
      await Promise.all([...changed.map((r) => tx.store.put({ id: r.id, at: r.at })), tx.done]);
    });
  }

  /** Stores a text, then its version: a version never claims a text that was not written. */
  put(record: TextRecord): Promise<void> {
    return this.track(async () => {
      const db = await this.open();
      await db?.put('texts', record);
      const versions = await this.openVersions();
      await versions?.put('versions', { id: record.id, at: record.at });
    });
  }

  delete(ids: readonly string[]): Promise<void> {
    if (ids.length === 0) return Promise.resolve();
    return this.track(async () => {
      const db = await this.open();
      if (db !== null) {
        const tx = db.transaction('texts', 'readwrite');
        await Promise.all([...ids.map((id) => tx.store.delete(id)), tx.done]);
      }
      const versions = await this.openVersions();
      if (versions !== null) {
        const tx = versions.transaction('versions', 'readwrite');
        await Promise.all([...ids.map((id) => tx.store.delete(id)), tx.done]);
      }
    });
  }

  /** Waits for the writes already started, then closes the connections. */
  async close(): Promise<void> {
    await Promise.allSettled([...this.writes]);
    const [db, versions] = await Promise.all([this.db, this.versionsDb]);
    this.db = null;
    this.versionsDb = null;
    db?.close();
    versions?.close();
  }

  /** Runs a write, swallowing its failure: the text is taken again by a later edit or the backfill. */
  private track(write: () => Promise<void>): Promise<void> {
    const done = write().catch(() => undefined);
    this.writes.add(done);
    void done.finally(() => this.writes.delete(done));
    return done;
  }
}

/** Stored records come from disk and may be anything. */
function isTextRecord(value: unknown): value is TextRecord {
  if (typeof value !== 'object' || value === null) return false;
  const r = value as Record<string, unknown>;
  return typeof r.id === 'string' && typeof r.text === 'string' && typeof r.at === 'number' && Number.isFinite(r.at);
}

function isVersion(value: unknown): value is TextVersion {
  if (typeof value !== 'object' || value === null) return false;
  const r = value as Record<string, unknown>;
  return typeof r.id === 'string' && typeof r.at === 'number' && Number.isFinite(r.at);
}
