import { afterEach, describe, expect, it, vi } from 'vitest';
import { openDB } from 'idb';
import * as Y from 'yjs';
import { DocRegistry } from './registry';
import { createUpdateLog } from './updateLog';
import { createMemoryProvider } from './memoryProvider';
import { flushOnHide } from './flushOnHide';
import { journalKey, type JournalStorage } from './journal';

let dbCount = 0;
const freshName = () => `test-log-${++dbCount}-${Math.random().toString(36).slice(2)}`;

/** Every record of the log as [doc, byteLength]. */
async function records(dbName: string): Promise<{ doc: string; update: Uint8Array }[]> {
  const db = await openDB(dbName, 1);
  const all = (await db.getAll('updates')) as { doc: string; update: Uint8Array }[];
  db.close();
  return all;
}

async function addRaw(dbName: string, doc: string, update: unknown): Promise<void> {
  const db = await openDB(dbName, 1, {
    upgrade(d) {
      d.createObjectStore('updates', { autoIncrement: true }).createIndex('doc', 'doc');
    },
  });
  await db.add('updates', { doc, update });
  db.close();
}

function typeInto(doc: Y.Doc, text: string): void {
  const t = doc.getText('t');
  for (const ch of text) t.insert(t.length, ch);
}

/** Opens a fresh registry on the same database and reads a document's text. */
async function reload(dbName: string, name: string): Promise<string> {
  const registry = new DocRegistry(createUpdateLog(dbName));
  const text = await registry.with(name, (doc) => doc.getText('t').toString());
  await registry.destroyAll();
  return text;
}

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('DocRegistry', () => {
  it('reuses the document within the grace period and closes it after', async () => {
    vi.useFakeTimers();
    const registry = new DocRegistry(createMemoryProvider(), 30_000);
    const a = registry.acquire('page:x');
    a.release();
    vi.advanceTimersByTime(29_999);
    const b = registry.acquire('page:x');
    expect(b.doc).toBe(a.doc);
    b.release();
    vi.advanceTimersByTime(30_000);
    expect(registry.isOpen('page:x')).toBe(false);
    const c = registry.acquire('page:x');
    expect(c.doc).not.toBe(a.doc);
  });

  it('counts a double release once', async () => {
    vi.useFakeTimers();
    const registry = new DocRegistry(createMemoryProvider(), 1000);
    const a = registry.acquire('d');
    const b = registry.acquire('d');
    a.release();
    a.release();
    vi.advanceTimersByTime(5000);
    expect(registry.isOpen('d')).toBe(true);
    b.release();
    vi.advanceTimersByTime(1000);
    expect(registry.isOpen('d')).toBe(false);
  });

  it('runs the open hook once per opening and its closer on close and purge', async () => {
    const registry = new DocRegistry(createMemoryProvider(), 0);
    const opened: string[] = [];
    const closed: string[] = [];
    registry.onOpen = (name) => {
      opened.push(name);
      return () => closed.push(name);
    };
    const a = registry.acquire('a');
    registry.acquire('a').release();
    registry.acquire('b');
    await registry.purge(['b']);
    a.release();
    registry.close('a'); // still within its (zero) grace timer: closes now
    expect(opened).toEqual(['a', 'b']);
    expect(closed).toEqual(['b', 'a']);
  });

  it('purges a held document at once; the next acquire starts empty', async () => {
    const dbName = freshName();
    const registry = new DocRegistry(createUpdateLog(dbName));
    const held = registry.acquire('page:p');
    await held.ready;
    typeInto(held.doc, 'hello');
    await registry.flushAll();
    await registry.purge(['page:p']);
    expect(registry.isOpen('page:p')).toBe(false);
    expect(held.doc.isDestroyed).toBe(true);
    const again = await registry.with('page:p', (doc) => doc.getText('t').toString());
    expect(again).toBe('');
    expect((await records(dbName)).filter((r) => r.doc === 'page:p')).toEqual([]);
  });

  it('releases in `with` even when the operation throws', async () => {
    vi.useFakeTimers();
    const registry = new DocRegistry(createMemoryProvider(), 10);
    await expect(registry.with('x', () => { throw new Error('boom'); })).rejects.toThrow('boom');
    vi.advanceTimersByTime(10);
    expect(registry.isOpen('x')).toBe(false);
  });

  it('refuses to restore onto storage that cannot replace, before closing anything', async () => {
    const provider = createMemoryProvider();
    delete provider.replaceAll;
    const registry = new DocRegistry(provider);
    registry.acquire('workspace');
    await expect(registry.replaceAll([])).rejects.toThrow('This storage cannot be restored');
    expect(registry.isOpen('workspace')).toBe(true);
  });

  it('lists the open documents when the storage cannot list', async () => {
    const provider = createMemoryProvider();
    delete provider.list;
    const registry = new DocRegistry(provider);
    registry.acquire('workspace');
    registry.acquire('page:a');
    expect((await registry.storedDocs()).sort()).toEqual(['page:a', 'workspace']);
  });
});

describe('memory provider', () => {
  it('keeps every update of a long run, read between writes or only at the end', () => {
    for (const readEvery of [0, 1, 7, 600]) {
      const provider = createMemoryProvider();
      const doc = new Y.Doc();
      const handle = provider('page:a', doc);
      const text = doc.getText('t');
      for (let i = 0; i < 1300; i++) {
        text.insert(text.length, String(i % 10));
        if (readEvery && i % readEvery === 0) expect(provider.stored.get('page:a')).toBeInstanceOf(Uint8Array);
      }
      void handle.destroy();
      const copy = new Y.Doc();
      Y.applyUpdate(copy, provider.stored.get('page:a')!);
      expect(copy.getText('t').toString()).toBe(text.toString());
      expect([...provider.stored.values()]).toHaveLength(1);
      const again = new Y.Doc();
      void provider('page:a', again);
      expect(again.getText('t').length).toBe(1300);
    }
  });
});

describe('IndexedDB update log', () => {
  it('stores each update and loads them back in one transaction', async () => {
    const dbName = freshName();
    const registry = new DocRegistry(createUpdateLog(dbName));
    await registry.with('page:a', (doc) => typeInto(doc, 'abc'));
    await registry.flushAll();
    expect((await records(dbName)).length).toBe(3);
    await registry.destroyAll();

    const fresh = new DocRegistry(createUpdateLog(dbName));
    const handle = fresh.acquire('page:a');
    const transactions: unknown[] = [];
    handle.doc.on('afterTransaction', (tr: Y.Transaction) => transactions.push(tr.local));
    await handle.ready;
    expect(handle.doc.getText('t').toString()).toBe('abc');
    expect(transactions).toEqual([false]);
    await fresh.flushAll();
    expect((await records(dbName)).length).toBe(3); // loaded updates are not written back
  });

  it('compacts after more than 300 records into one', async () => {
    const dbName = freshName();
    const registry = new DocRegistry(createUpdateLog(dbName));
    const handle = registry.acquire('page:a');
    await handle.ready;
    typeInto(handle.doc, 'x'.repeat(301));
    await registry.flushAll();
    const stored = await records(dbName);
    expect(stored.length).toBe(1);
    await registry.destroyAll();
    expect(await reload(dbName, 'page:a')).toBe('x'.repeat(301));
  });

  it('skips a damaged record, reports it once and compacts it away', async () => {
    const dbName = freshName();
    const registry = new DocRegistry(createUpdateLog(dbName));
    await registry.with('workspace', (doc) => typeInto(doc, 'kept'));
    await registry.destroyAll();
    await addRaw(dbName, 'workspace', new Uint8Array([255, 255, 255, 255, 255, 255, 255, 255, 255, 255]));

    const onDamage = vi.fn();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const log = createUpdateLog(dbName, { onDamage });
    const fresh = new DocRegistry(log);
    const text = await fresh.with('workspace', (doc) => doc.getText('t').toString());
    expect(text).toBe('kept');
    expect(onDamage.mock.calls).toEqual([['workspace', 1]]);
    expect(warn).toHaveBeenCalledWith('[storage] skipped 1 damaged update(s) in "workspace"');
    expect((await records(dbName)).length).toBe(1);
  });

  it.each([
    ['a record that is not bytes', 'not bytes'],
    ['a record without an update', undefined],
  ])('treats %s as damaged', async (_label, update) => {
    const dbName = freshName();
    await addRaw(dbName, 'page:z', update);
    const onDamage = vi.fn();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const registry = new DocRegistry(createUpdateLog(dbName, { onDamage }));
    await registry.with('page:z', () => {});
    expect(onDamage).toHaveBeenCalledWith('page:z', 1);
  });

  it('skips a record whose bytes changed after writing, and loads records written without a checksum', async () => {
    const dbName = freshName();
    const registry = new DocRegistry(createUpdateLog(dbName));
    await registry.with('page:c', (doc) => typeInto(doc, 'ab'));
    await registry.destroyAll();
    const db = await openDB(dbName, 1);
    const [first, second] = await db.getAllKeys('updates');
    const rotted = (await db.get('updates', second)) as { doc: string; update: Uint8Array; crc: number };
    expect(typeof rotted.crc).toBe('number');
    // A flipped bit deep in a string keeps the update decodable: only the checksum can tell.
    const bytes = rotted.update.slice();
    bytes[bytes.lastIndexOf(98)] = 99; // the typed 'b' reads as 'c'
    await db.put('updates', { ...rotted, update: bytes }, second);
    const legacy = (await db.get('updates', first)) as { doc: string; update: Uint8Array };
    await db.put('updates', { doc: legacy.doc, update: legacy.update }, first);
    db.close();
    expect(() => Y.decodeUpdate(bytes)).not.toThrow();

    const onDamage = vi.fn();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const fresh = new DocRegistry(createUpdateLog(dbName, { onDamage }));
    expect(await fresh.with('page:c', (doc) => doc.getText('t').toString())).toBe('a');
    expect(onDamage).toHaveBeenCalledWith('page:c', 1);
  });

  it('keeps appending after the load, and writes nothing of the load itself', async () => {
    const dbName = freshName();
    await addRaw(dbName, 'page:d', Y.encodeStateAsUpdate(((d) => (typeInto(d, 'old'), d))(new Y.Doc())));
    const registry = new DocRegistry(createUpdateLog(dbName));
    await registry.with('page:d', (doc) => typeInto(doc, '!'));
    await registry.flushAll();
    expect((await records(dbName)).length).toBe(2);
    await registry.destroyAll();
    expect(await reload(dbName, 'page:d')).toBe('old!');
  });

  it('lists each stored document once and clears and replaces them', async () => {
    const dbName = freshName();
    const log = createUpdateLog(dbName);
    const registry = new DocRegistry(log);
    for (const name of ['workspace', 'page:a', 'page:b']) await registry.with(name, (doc) => typeInto(doc, 'abcd'));
    await registry.flushAll();
    expect((await registry.storedDocs()).sort()).toEqual(['page:a', 'page:b', 'workspace']);

    await log.clear!(['page:a']);
    expect((await registry.storedDocs()).sort()).toEqual(['page:b', 'workspace']);

    const other = new Y.Doc();
    other.getText('t').insert(0, 'restored');
    await registry.replaceAll([['page:c', Y.encodeStateAsUpdate(other)]]);
    expect(registry.openNames()).toEqual([]);
    expect(await registry.storedDocs()).toEqual(['page:c']);
    expect(await reload(dbName, 'page:c')).toBe('restored');
  });

  it('fails every ready when the database cannot be opened', async () => {
    const failure = new DOMException('The user denied permission to access the database.', 'UnknownError');
    vi.spyOn(indexedDB, 'open').mockImplementation(() => {
      throw failure;
    });
    const registry = new DocRegistry(createUpdateLog(freshName()));
    await expect(registry.acquire('workspace').ready).rejects.toBe(failure);
  });

  type Breaker = (store: IDBObjectStore, original: IDBObjectStore['add'], args: Parameters<IDBObjectStore['add']>) => IDBRequest<IDBValidKey>;
  const breakers: [string, Breaker][] = [
    ['the add throws', () => { throw new DOMException('Quota exceeded', 'QuotaExceededError'); }],
    ['the transaction aborts', (store, original, args) => {
      const request = original.apply(store, args);
      store.transaction.abort();
      return request;
    }],
  ];

  it.each(breakers)('reports a failed write once when %s and stores everything on the next update', async (_label, breaker) => {
    const dbName = freshName();
    const onWriteError = vi.fn();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const registry = new DocRegistry(createUpdateLog(dbName, { onWriteError }));
    const handle = registry.acquire('page:a');
    await handle.ready;
    typeInto(handle.doc, 'ok ');
    await registry.flushAll();

    const original = IDBObjectStore.prototype.add;
    const spy = vi.spyOn(IDBObjectStore.prototype, 'add').mockImplementation(function (this: IDBObjectStore, ...args) {
      return breaker(this, original, args);
    });
    typeInto(handle.doc, 'lost?');
    await registry.flushAll();
    expect(onWriteError).toHaveBeenCalledTimes(1);
    expect(onWriteError.mock.calls[0][0]).toBe('page:a');
    spy.mockRestore();

    typeInto(handle.doc, '!');
    await registry.flushAll();
    expect(onWriteError).toHaveBeenCalledTimes(1);
    expect((await records(dbName)).length).toBe(1); // the whole state, compacted
    await registry.destroyAll();
    expect(await reload(dbName, 'page:a')).toBe('ok lost?!');
  });
});

describe('a compaction that cannot write', () => {
  it('keeps the old records', async () => {
    const dbName = freshName();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const registry = new DocRegistry(createUpdateLog(dbName, { onWriteError: () => {} }));
    const handle = registry.acquire('page:a');
    await handle.ready;
    typeInto(handle.doc, 'abc');
    await registry.flushAll();
    vi.spyOn(IDBObjectStore.prototype, 'add').mockImplementation(() => {
      throw new DOMException('Quota exceeded', 'QuotaExceededError');
    });
    typeInto(handle.doc, 'de'); // the first fails as an append, the second as a compaction
    await registry.flushAll();
    vi.restoreAllMocks();
    expect((await records(dbName)).length).toBe(3);
    expect(await reload(dbName, 'page:a')).toBe('abc');
  });
});

/** Local storage over a map, as the journal sees it. */
function memoryJournal(): JournalStorage & { data: Map<string, string> } {
  const data = new Map<string, string>();
  return {
    data,
    getItem: (key) => data.get(key) ?? null,
    setItem: (key, value) => void data.set(key, value),
    removeItem: (key) => void data.delete(key),
    get length() {
      return data.size;
    },
    key: (i) => [...data.keys()][i] ?? null,
  };
}

describe('the journal of writes in flight', () => {
  const textIn = async (dbName: string, journal: JournalStorage | null) => {
    const registry = new DocRegistry(createUpdateLog(dbName, { journal }));
    const text = await registry.with('page:a', (doc) => doc.getText('t').toString());
    await registry.destroyAll();
    return text;
  };

  /** A window on a fresh log with a journal, holding "page:a" open. */
  const openWindow = async () => {
    const dbName = freshName();
    const journal = memoryJournal();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const registry = new DocRegistry(createUpdateLog(dbName, { journal, onWriteError: () => {} }));
    const handle = registry.acquire('page:a');
    await handle.ready;
    return { dbName, journal, registry, handle };
  };

  it('brings back what a window typed just before it closed, when its writes never landed', async () => {
    const { dbName, journal, registry, handle } = await openWindow();
    typeInto(handle.doc, 'kept ');
    await registry.flushAll();
    // From here on nothing reaches IndexedDB, as when the window is torn down mid-write.
    const add = vi.spyOn(IDBObjectStore.prototype, 'add').mockImplementation(() => {
      throw new DOMException('The transaction was aborted', 'AbortError');
    });
    typeInto(handle.doc, 'last words');
    registry.stashPending(); // pagehide, while the writes are still on their way
    expect(journal.data.has(journalKey(dbName, 'page:a'))).toBe(true);
    await registry.flushAll();
    add.mockRestore();
    // The window is gone: its registry is never closed.
    expect(await textIn(dbName, null)).toBe('kept ');
    expect(await textIn(dbName, journal)).toBe('kept last words');
    // The next window stored what it recovered and dropped the stash.
    expect(journal.data.size).toBe(0);
    expect(await textIn(dbName, null)).toBe('kept last words');
  });

  it('a new window stores every stash at once, also of documents it never opens', async () => {
    const { dbName, journal, registry, handle } = await openWindow();
    const other = registry.acquire('page:b');
    await other.ready;
    await registry.flushAll();
    const add = vi.spyOn(IDBObjectStore.prototype, 'add').mockImplementation(() => {
      throw new DOMException('The transaction was aborted', 'AbortError');
    });
    typeInto(handle.doc, 'on a');
    typeInto(other.doc, 'on b');
    registry.stashPending();
    await registry.flushAll();
    add.mockRestore();
    expect(journal.data.size).toBe(2);
    const next = new DocRegistry(createUpdateLog(dbName, { journal }));
    await next.recoverStashed();
    expect(journal.data.size).toBe(0);
    await next.destroyAll();
    // Stored for good: a window without the journal reads both.
    expect(await textIn(dbName, null)).toBe('on a');
    const b = new DocRegistry(createUpdateLog(dbName, { journal: null }));
    expect(await b.with('page:b', (doc) => doc.getText('t').toString())).toBe('on b');
    await b.destroyAll();
  });

  it('stashes the whole state after a failed write, and drops a stash once everything is stored', async () => {
    const { dbName, journal, registry, handle } = await openWindow();
    registry.stashPending();
    expect(journal.data.size).toBe(0); // nothing in flight, nothing stashed

    typeInto(handle.doc, 'ab');
    registry.stashPending();
    await registry.flushAll();
    expect(journal.data.size).toBe(0);

    const add = vi.spyOn(IDBObjectStore.prototype, 'add').mockImplementation(() => {
      throw new DOMException('Quota exceeded', 'QuotaExceededError');
    });
    typeInto(handle.doc, 'c');
    await registry.flushAll(); // failed: the stored state now has a gap
    registry.stashPending();
    add.mockRestore();
    expect(await textIn(dbName, journal)).toBe('abc');
    await registry.destroyAll();
  });

  it('ignores an unreadable stash, and purging or restoring drops the stashes of what it replaced', async () => {
    const dbName = freshName();
    const journal = memoryJournal();
    journal.setItem(journalKey(dbName, 'page:a'), '{not json');
    journal.setItem(journalKey(dbName, 'page:b'), JSON.stringify(['!!!', 42, btoa('garbage bytes')]));
    journal.setItem(journalKey('other-db', 'page:a'), '[]');
    expect(await textIn(dbName, journal)).toBe('');
    expect(journal.data.has(journalKey(dbName, 'page:a'))).toBe(false);

    const provider = createUpdateLog(dbName, { journal });
    await provider.clear!(['page:b']);
    expect(journal.data.has(journalKey(dbName, 'page:b'))).toBe(false);
    journal.setItem(journalKey(dbName, 'page:c'), '[]');
    await provider.replaceAll!([]);
    expect([...journal.data.keys()]).toEqual([journalKey('other-db', 'page:a')]);
  });
});

describe('flushOnHide', () => {
  it('flushes on pagehide and when the document turns hidden, until disposed', () => {
    const target = new EventTarget() as EventTarget & { document: EventTarget & { visibilityState: string } };
    target.document = Object.assign(new EventTarget(), { visibilityState: 'visible' });
    const order: string[] = [];
    const registry = {
      flushAll: vi.fn(() => {
        order.push('flush');
        return Promise.resolve();
      }),
      stashPending: () => void order.push('stash'),
    };
    const dispose = flushOnHide(registry, target as unknown as Window);
    target.dispatchEvent(new Event('pagehide'));
    target.document.dispatchEvent(new Event('visibilitychange'));
    target.document.visibilityState = 'hidden';
    target.document.dispatchEvent(new Event('visibilitychange'));
    expect(registry.flushAll).toHaveBeenCalledTimes(2);
    // The synchronous stash comes first: the window may be gone before a flush lands.
    expect(order).toEqual(['stash', 'flush', 'stash', 'flush']);
    dispose();
    target.dispatchEvent(new Event('pagehide'));
    expect(registry.flushAll).toHaveBeenCalledTimes(2);
  });
});
