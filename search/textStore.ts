import { openDB, type DBSchema, type IDBPDatabase } from 'idb';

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
 * Page texts kept in IndexedDB. Every failure is swallowed: the in-memory index keeps working and the text is
 * taken again later, so storage trouble never reaches the user.
 */
export class TextStore {
  private db: Promise<IDBPDatabase<TextsSchema> | null> | null = null;
  private readonly writes = new Set<Promise<void>>();

  constructor(private readonly name: string = TEXTS_DB) {}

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

  put(record: TextRecord): Promise<void> {
    return this.track(async () => {
      const db = await this.open();
      await db?.put('texts', record);
    });
  }

  delete(ids: readonly string[]): Promise<void> {
    if (ids.length === 0) return Promise.resolve();
    return this.track(async () => {
      const db = await this.open();
      if (db === null) return;
      const tx = db.transaction('texts', 'readwrite');
      await Promise.all([...ids.map((id) => tx.store.delete(id)), tx.done]);
    });
  }

  /** Waits for the writes already started, then closes the connection. */
  async close(): Promise<void> {
    await Promise.allSettled([...this.writes]);
    const db = await this.db;
    this.db = null;
    db?.close();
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
