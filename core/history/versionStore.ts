import { openDB, type DBSchema, type IDBPDatabase } from 'idb';

export const VERSIONS_DB = 'workspace-versions';
const VERSIONS_STORE = 'versions';
const PAGE_INDEX = 'page';
/** Versions kept per page; older ones are pruned after each save. */
export const VERSION_LIMIT = 100;

export const VERSION_REASONS = ['first', 'edit', 'close', 'restore'] as const;
export type VersionReason = (typeof VERSION_REASONS)[number];

/** One saved snapshot of a page's content document. */
export interface PageVersion {
  readonly id: number;
  readonly pageId: string;
  readonly at: number;
  readonly title: string;
  /** The whole content document as one Yjs update. */
  readonly state: Uint8Array;
  /** Characters of the version's text lines. */
  readonly chars: number;
  readonly reason: VersionReason;
}

export type NewVersion = Omit<PageVersion, 'id'>;

interface VersionsSchema extends DBSchema {
  versions: { key: number; value: Omit<PageVersion, 'id'> & { id?: number }; indexes: { page: string } };
}

const finite = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/** A stored record as the rest of the app can trust it; null when it cannot belong to any page. */
export function readVersion(raw: unknown): PageVersion | null {
  if (raw === null || typeof raw !== 'object') return null;
  const r = raw as Record<string, unknown>;
  if (typeof r.id !== 'number' || typeof r.pageId !== 'string') return null;
  // A damaged state stays as bytes; decoding it is where damage shows.
  const state = r.state instanceof Uint8Array ? r.state : r.state instanceof ArrayBuffer ? new Uint8Array(r.state) : new Uint8Array();
  return {
    id: r.id,
    pageId: r.pageId,
    at: finite(r.at),
    title: typeof r.title === 'string' ? r.title : '',
    state,
    chars: finite(r.chars),
    reason: (VERSION_REASONS as readonly unknown[]).includes(r.reason) ? (r.reason as VersionReason) : 'edit',
  };
}

const newestFirst = (a: PageVersion, b: PageVersion) => b.at - a.at || b.id - a.id;

/**
 * The versions kept on this device, in their own IndexedDB database with an
 * index by page. One database serves every workspace of the device.
 */
export class VersionStore {
  private db: Promise<IDBPDatabase<VersionsSchema>> | null = null;

  constructor(readonly dbName: string = VERSIONS_DB) {}

  /** The page's versions, newest first; an unreadable database reads as none. */
  async list(pageId: string): Promise<PageVersion[]> {
    try {
      return await this.read(pageId);
    } catch (error) {
      console.warn('[history] reading versions failed:', error);
      return [];
    }
  }

  /** The page's newest version, or null; fails when the database cannot be read, so nothing is saved blind. */
  async latest(pageId: string): Promise<PageVersion | null> {
    return (await this.read(pageId))[0] ?? null;
  }

  /** Saves a version, then deletes the page's versions beyond the newest `VERSION_LIMIT`. */
  async add(version: NewVersion): Promise<PageVersion> {
    const db = await this.database();
    const id = await db.add(VERSIONS_STORE, { ...version });
    const saved: PageVersion = { ...version, id };
    const extra = (await this.read(version.pageId)).slice(VERSION_LIMIT);
    if (extra.length > 0) {
      const tx = db.transaction(VERSIONS_STORE, 'readwrite');
      await Promise.all([...extra.map((v) => tx.store.delete(v.id)), tx.done]);
    }
    return saved;
  }

  /** Removes every version of the pages. */
  async deleteFor(pageIds: readonly string[]): Promise<void> {
    if (pageIds.length === 0) return;
    const db = await this.database();
    const tx = db.transaction(VERSIONS_STORE, 'readwrite');
    const index = tx.store.index(PAGE_INDEX);
    const deletes: Promise<void>[] = [];
    for (const pageId of pageIds) {
      deletes.push(index.getAllKeys(pageId).then((keys) => Promise.all(keys.map((key) => tx.store.delete(key))).then(() => undefined)));
    }
    await Promise.all([...deletes, tx.done]);
  }

  private async read(pageId: string): Promise<PageVersion[]> {
    const raw = await (await this.database()).getAllFromIndex(VERSIONS_STORE, PAGE_INDEX, pageId);
    return raw
      .map(readVersion)
      .filter((v): v is PageVersion => v !== null && v.pageId === pageId)
      .sort(newestFirst);
  }

  private database(): Promise<IDBPDatabase<VersionsSchema>> {
    this.db ??= openDB<VersionsSchema>(this.dbName, 1, {
      upgrade(db) {
        const store = db.createObjectStore(VERSIONS_STORE, { keyPath: 'id', autoIncrement: true });
        store.createIndex(PAGE_INDEX, 'pageId');
      },
    }).catch((error: unknown) => {
      // The next call tries again.
      this.db = null;
      throw error;
    });
    return this.db;
  }
}
