import { openDB, type DBSchema, type IDBPDatabase, type IDBPObjectStore, type IDBPTransaction } from 'idb';
import * as Y from 'yjs';
import { EventChannel } from '../shared/listenable';
import type { PersistenceHandle, StorageProvider, StoredPair } from './provider';
import { crc32 } from './checksum';
import { browserJournal, dropAllJournals, dropJournal, journalKey, readJournal, stashedDocs, writeJournal, type JournalStorage } from './journal';
import { browserPeers, peerRouter, type WindowPeers } from './windowPeers';

/** The database name of the workspace that lives on this device. */
export const LOCAL_DB_NAME = 'workspace';
/** The database name of a shared workspace's local copy. */
export function sharedDbName(workspaceId: string): string {
  return `tesk-ws-${workspaceId}`;
}

/** A document's records are merged into one after more than this many. */
export const COMPACT_AFTER = 300;

const STORE = 'updates';
const INDEX = 'doc';

interface UpdateRecord {
  doc: string;
  update: Uint8Array;
  /** CRC-32 of `update` as written; records from before it was kept have none. */
  crc?: number;
}

function record(doc: string, update: Uint8Array): UpdateRecord {
  return { doc, update, crc: crc32(update) };
}

/**
 * The update of a stored record when it can be applied whole, else null. Bytes
 * that still match their checksum are exactly what Yjs produced; a record
 * without one is decoded first, so garbage cannot half-apply inside the load.
 */
function storedUpdate(stored: Partial<UpdateRecord> | undefined): Uint8Array | null {
  const update = stored?.update;
  if (!(update instanceof Uint8Array)) return null;
  if (typeof stored?.crc === 'number') return crc32(update) === stored.crc ? update : null;
  try {
    Y.decodeUpdate(update);
    return update;
  } catch {
    return null;
  }
}

interface LogSchema extends DBSchema {
  updates: { key: number; value: UpdateRecord; indexes: { doc: string } };
}

type LogDb = IDBPDatabase<LogSchema>;
type LogStore = IDBPObjectStore<LogSchema, ['updates'], 'updates', 'readwrite'>;

// A request's own failure also fails its transaction, which is where it is handled.
function quiet(request: Promise<unknown>): void {
  request.catch(() => {});
}

function abort(tx: { abort(): void; done: Promise<void> } | null): void {
  if (!tx) return;
  tx.done.catch(() => {});
  try {
    tx.abort();
  } catch {
    // already finished or aborted
  }
}

export interface UpdateLogOptions {
  /** A document loaded without some of its stored updates, which could not be applied. */
  onDamage?: (name: string, skipped: number) => void;
  /**
   * A write failed (storage full, for example). Called once until a later write
   * succeeds; the change stays in the open document and the next update stores
   * the whole state again.
   */
  onWriteError?: (name: string, error: unknown) => void;
  /** Records per document before compaction; 300 unless told. */
  compactAfter?: number;
  /** Where writes still in flight are stashed when the window hides; local storage unless told (null: nowhere). */
  journal?: JournalStorage | null;
  /** The other windows on this database; a BroadcastChannel unless told (null: none). */
  peers?: WindowPeers | null;
  /** Another window replaced the whole storage (a restore): this window's documents are stale. */
  onReplaced?: () => void;
}

/** The channel the windows of one database talk on. */
export function peerChannelName(dbName: string): string {
  return `tesk-updates.${dbName}`;
}

/**
 * The IndexedDB update log: one object store "updates" of {doc, update}
 * records with an index on "doc". A document's stored state is the merge of
 * its records; each local update is appended as one record, and a document's
 * records are compacted into one after more than `compactAfter`.
 */
export function createUpdateLog(dbName: string, options: UpdateLogOptions = {}): StorageProvider {
  const compactAfter = options.compactAfter ?? COMPACT_AFTER;
  const journal = options.journal === undefined ? browserJournal() : options.journal;
  const peers = options.peers === undefined ? browserPeers(peerChannelName(dbName)) : options.peers;
  // Marks the transaction that applies stored updates, so they are never written back.
  const loadOrigin = { updateLog: dbName };
  // Marks updates that came from another window (or its records): that window stores them.
  const peerOrigin = { updateLog: dbName, peer: true };
  // A backup was restored (here or in another window): what this window holds must not be written over it.
  let retired = false;
  // Each open document's way to store its whole state at its next update.
  const fallBehind = new EventChannel();
  const router = peerRouter(peers, () => {
    retired = true;
    options.onReplaced?.();
  });
  let dbPromise: Promise<LogDb> | null = null;
  // True after a failed write until a later-started one succeeds, so the user is told only once.
  let failing = false;
  let writeCount = 0;
  let failedAt = 0;

  function db(): Promise<LogDb> {
    dbPromise ??= openDB<LogSchema>(dbName, 1, {
      upgrade(database) {
        const store = database.createObjectStore(STORE, { autoIncrement: true });
        store.createIndex(INDEX, INDEX);
      },
    }).then((opened) => {
      // Another window deleting or upgrading the database must not be blocked by us.
      opened.addEventListener('versionchange', () => opened.close());
      return opened;
    });
    return dbPromise;
  }

  /** Numbers a write as it starts, so its outcome can be ordered against failures. */
  function startWrite(): number {
    return ++writeCount;
  }

  function wrote(write: number): void {
    // A write started before the failure says nothing about the storage now.
    if (write > failedAt) failing = false;
  }

  function writeFailed(name: string, error: unknown): void {
    failedAt = writeCount;
    if (failing) return;
    failing = true;
    console.warn(`[storage] couldn't write "${name}":`, error);
    options.onWriteError?.(name, error);
  }

  const provider = ((name: string, doc: Y.Doc): PersistenceHandle => {
    let destroyed = false;
    let compacting = false;
    // A write failed: the next update stores the whole state instead of itself.
    let behind = false;
    let records = 0;
    const pending = new Set<Promise<unknown>>();
    // Appended updates whose write has not committed yet, and whether the journal holds a stash of them.
    const inFlight = new Set<Uint8Array>();
    let stashed = false;
    const key = journalKey(dbName, name);

    // Keys of the stored records whose updates this document holds: loaded, appended or compacted here.
    // Any other record of the document was written by another window.
    // A key counts once its transaction committed: an aborted one hands its key to the next record.
    const known = new Set<number>();
    const keyOf = (request: Promise<number>, into: number[]) => {
      request.then((stored) => into.push(stored), () => {});
    };

    /** Applies updates another window made; they are theirs to store, so nothing is written back. */
    function applyFromPeers(updates: readonly Uint8Array[]): void {
      if (destroyed) return;
      applyForeign(updates);
    }

    function applyForeign(updates: readonly Uint8Array[]): void {
      if (updates.length === 0) return;
      Y.transact(
        doc,
        () => {
          for (const update of updates) {
            try {
              Y.applyUpdate(doc, update, peerOrigin);
            } catch {
              // damaged: the stored copy is skipped or compacted away on load
            }
          }
        },
        peerOrigin,
        false,
      );
    }
    const leave = router.join(name, (update) => applyFromPeers([update]));
    const stopBehind = fallBehind.subscribe(() => {
      behind = true;
    });

    /** Once everything stashed is stored, the stash is dropped so a later load does not apply it again. */
    function settleStash(): void {
      if (stashed && journal && inFlight.size === 0 && !behind) {
        dropJournal(journal, key);
        stashed = false;
      }
    }

    function track<T>(work: Promise<T>): Promise<T> {
      pending.add(work);
      const settle = () => pending.delete(work);
      work.then(settle, settle);
      return work;
    }

    /**
     * One read-write transaction filled by `fill`. A failure aborts it, marks
     * the document as behind its storage and is reported; resolves whether it
     * committed.
     */
    async function write(fill: (store: LogStore) => Promise<void> | void): Promise<boolean> {
      const started = startWrite();
      let tx: IDBPTransaction<LogSchema, ['updates'], 'readwrite'> | null = null;
      try {
        const database = await db();
        tx = database.transaction(STORE, 'readwrite');
        await fill(tx.store);
        await tx.done;
        wrote(started);
        return true;
      } catch (error) {
        // An aborted compaction keeps the old records: nothing stored is lost.
        abort(tx);
        behind = true;
        writeFailed(name, error);
        return false;
      }
    }

    function compact(): Promise<void> {
      if (compacting || retired) return Promise.resolve();
      compacting = true;
      const work = (async () => {
        try {
          let read: number[] = [];
          const added: number[] = [];
          const done = await write(async (store) => {
            // Keys and records read in this transaction: another window may have written records
            // this one never saw. They are merged into the document first, and only what was read goes.
            const index = store.index(INDEX);
            const [keys, stored] = await Promise.all([index.getAllKeys(name), index.getAll(name)]);
            read = keys;
            const foreign: Uint8Array[] = [];
            keys.forEach((storedKey, i) => {
              const update = known.has(storedKey) ? null : storedUpdate(stored[i]);
              if (update) foreign.push(update);
            });
            // Applying costs what the new records hold; merging into the encoded state would cost the whole document.
            applyForeign(foreign);
            for (const stale of keys) quiet(store.delete(stale));
            // Encoded now, inside the transaction, so it holds every update appended before it.
            keyOf(store.add(record(name, Y.encodeStateAsUpdate(doc))), added);
          });
          if (done) {
            records = 1;
            behind = false;
            for (const gone of read) known.delete(gone);
            for (const stored of added) known.add(stored);
            settleStash();
          }
        } finally {
          compacting = false;
        }
      })();
      return track(work);
    }

    function append(update: Uint8Array): void {
      records++;
      inFlight.add(update);
      const work = (async () => {
        const added: number[] = [];
        const done = await write((store) => keyOf(store.add(record(name, update)), added));
        inFlight.delete(update);
        if (!done) return;
        for (const stored of added) known.add(stored);
        settleStash();
        if (records > compactAfter && !compacting && !destroyed) void compact();
      })();
      void track(work);
    }

    const onUpdate = (update: Uint8Array, origin: unknown) => {
      if (destroyed || retired || origin === loadOrigin || origin === peerOrigin) return;
      peers?.post({ kind: 'update', doc: name, update });
      // After a failed write the stored state has a gap; the whole state closes it.
      if (behind && !compacting) void compact();
      else append(update);
    };

    async function load(): Promise<void> {
      const database = await db();
      const tx = database.transaction(STORE, 'readonly');
      const index = tx.store.index(INDEX);
      const [keys, stored] = await Promise.all([index.getAllKeys(name), index.getAll(name), tx.done]);
      for (const loaded of keys) known.add(loaded);
      let skipped = 0;
      const valid: Uint8Array[] = [];
      for (const entry of stored) {
        const update = storedUpdate(entry);
        if (update) valid.push(update);
        else skipped++;
      }
      // Updates a closing window stashed before their write landed; applying one twice changes nothing.
      const recovered = journal
        ? readJournal(journal, key).filter((update) => {
            try {
              Y.decodeUpdate(update);
              return true;
            } catch {
              return false;
            }
          })
        : [];
      valid.push(...recovered);
      // Nothing of the load is written back, so spare Yjs encoding the whole state as one update event.
      doc.off('update', onUpdate);
      try {
        Y.transact(
          doc,
          () => {
            for (const update of valid) {
              try {
                Y.applyUpdate(doc, update, loadOrigin);
              } catch {
                skipped++;
              }
            }
          },
          loadOrigin,
          false,
        );
      } finally {
        if (!destroyed) doc.on('update', onUpdate);
      }
      records += stored.length;
      if (journal && recovered.length > 0) {
        records++;
        // Another window may have this document open: it has not seen these either.
        peers?.post({ kind: 'update', doc: name, update: Y.mergeUpdates(recovered) });
        const added: number[] = [];
        if (await write((store) => keyOf(store.add(record(name, Y.mergeUpdates(recovered))), added))) {
          for (const stored of added) known.add(stored);
          dropJournal(journal, key);
        }
      } else if (journal && journal.getItem(key) !== null) {
        // Nothing in it could be read: it will never be.
        dropJournal(journal, key);
      }
      if (skipped > 0) {
        console.warn(`[storage] skipped ${skipped} damaged update(s) in "${name}"`);
        options.onDamage?.(name, skipped);
        await compact();
      }
    }

    doc.on('update', onUpdate);
    const whenSynced = load();
    whenSynced.catch(() => {});

    return {
      whenSynced,
      stash() {
        if (!journal || destroyed || retired || (inFlight.size === 0 && !behind)) return;
        // After a failed write the stored state has a gap: only the whole state closes it.
        const updates = behind ? [Y.encodeStateAsUpdate(doc)] : [...inFlight];
        if (writeJournal(journal, key, updates)) stashed = true;
      },
      async flush() {
        await whenSynced.catch(() => {});
        // Flushing is also the moment to retry a change that missed storage.
        if (behind && !compacting && !destroyed) void compact();
        while (pending.size > 0) await Promise.allSettled([...pending]);
      },
      async destroy() {
        // A change that missed storage gets one last chance before the document goes.
        if (behind && !compacting) void compact();
        destroyed = true;
        leave();
        stopBehind();
        doc.off('update', onUpdate);
        while (pending.size > 0) await Promise.allSettled([...pending]);
      },
    };
  }) as StorageProvider;

  provider.clear = async (names: readonly string[]) => {
    const database = await db();
    const tx = database.transaction(STORE, 'readwrite');
    const index = tx.store.index(INDEX);
    for (const name of new Set(names)) {
      for (const key of await index.getAllKeys(name)) quiet(tx.store.delete(key));
    }
    await tx.done;
    if (journal) for (const name of names) dropJournal(journal, journalKey(dbName, name));
  };

  provider.stashed = () => (journal ? stashedDocs(journal, dbName) : []);

  provider.list = async () => {
    const database = await db();
    const tx = database.transaction(STORE, 'readonly');
    const names: string[] = [];
    let cursor = await tx.store.index(INDEX).openKeyCursor(null, 'nextunique');
    while (cursor) {
      names.push(String(cursor.key));
      cursor = await cursor.continue();
    }
    await tx.done;
    return names;
  };

  provider.replaceAll = async (pairs: readonly StoredPair[]) => {
    // From here on the open documents write nothing: they would land on top of the restored state.
    retired = true;
    let tx: IDBPTransaction<LogSchema, ['updates'], 'readwrite'> | null = null;
    try {
      const database = await db();
      tx = database.transaction(STORE, 'readwrite');
      quiet(tx.store.clear());
      for (const [name, update] of pairs) quiet(tx.store.add(record(name, update)));
      await tx.done;
    } catch (error) {
      // Nothing was replaced: the window goes on, and changes made meanwhile are stored whole.
      abort(tx);
      retired = false;
      fallBehind.send();
      throw error;
    }
    if (journal) dropAllJournals(journal, dbName);
    peers?.post({ kind: 'replaced' });
  };

  return provider;
}
