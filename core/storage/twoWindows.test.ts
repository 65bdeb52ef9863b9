import { describe, expect, it, vi } from 'vitest';
import { openDB } from 'idb';
import * as Y from 'yjs';
import { DocRegistry } from './registry';
import { createUpdateLog, type UpdateLogOptions } from './updateLog';
import type { PeerMessage, WindowPeers } from './windowPeers';

let dbCount = 0;
const freshName = () => `two-windows-${++dbCount}-${Math.random().toString(36).slice(2)}`;

/** Windows of one origin inside one process: each member hears the others later, never itself. */
function peerHub(): { join(): WindowPeers } {
  const members = new Set<Set<(message: PeerMessage) => void>>();
  return {
    join() {
      const own = new Set<(message: PeerMessage) => void>();
      members.add(own);
      return {
        post(message) {
          for (const member of members) {
            if (member !== own) for (const listener of [...member]) setTimeout(() => listener(message), 0);
          }
        },
        listen(listener) {
          own.add(listener);
          return () => own.delete(listener);
        },
      };
    },
  };
}

/** One window: its own log over the shared database, and its own registry. */
function openWindow(dbName: string, options: UpdateLogOptions = {}): DocRegistry {
  return new DocRegistry(createUpdateLog(dbName, { journal: null, peers: null, ...options }), 0);
}

async function recordCount(dbName: string, doc: string): Promise<number> {
  const db = await openDB(dbName, 1);
  const count = await db.countFromIndex('updates', 'doc', doc);
  db.close();
  return count;
}

/** The tokens a fresh window loads for a document. */
async function storedTokens(dbName: string, name: string): Promise<string[]> {
  const registry = openWindow(dbName);
  const tokens = await registry.with(name, (doc) => doc.getArray<string>('log').toArray());
  await registry.destroyAll();
  return tokens;
}

const ticks = (n: number) => new Promise<void>((done) => {
  let left = n;
  const step = () => (left-- <= 0 ? done() : setTimeout(step, 0));
  step();
});

/** mulberry32: a small seeded generator, so a failing run can be replayed. */
function seeded(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

describe('two windows on one workspace', () => {
  it("merges the other window's records when compacting, and deletes only the records it read", async () => {
    const dbName = freshName();
    const a = openWindow(dbName, { compactAfter: 3 });
    const b = openWindow(dbName);
    const docA = await a.acquire('page:p').ready;
    const docB = await b.acquire('page:p').ready;
    docB.getArray<string>('log').push(['typed in B']);
    await b.flushAll();
    for (let i = 0; i < 4; i++) docA.getArray<string>('log').push([`A${i}`]);
    await a.flushAll();
    expect(await recordCount(dbName, 'page:p')).toBe(1);
    // The compaction brought B's line into A too.
    expect(docA.getArray<string>('log').toArray()).toContain('typed in B');
    await a.destroyAll();
    await b.destroyAll();
    expect((await storedTokens(dbName, 'page:p')).sort()).toEqual(['A0', 'A1', 'A2', 'A3', 'typed in B']);
  });

  // Each step edits, waits a few turns or reopens a document in one window, so appends and
  // compactions of both interleave in the database; afterwards nothing either wrote is missing.
  it.each([
    { seed: 1, live: false },
    { seed: 2, live: false },
    { seed: 3, live: false },
    { seed: 20261220, live: false },
    { seed: 4, live: true },
    { seed: 5, live: true },
  ])('keeps every update of both windows through interleaved compactions (seed $seed, live $live)', async ({ seed, live }) => {
    const random = seeded(seed);
    const dbName = freshName();
    const names = ['workspace', 'page:a'];
    const hub = peerHub();
    const windows = ['A', 'B'].map((label) => {
      const peers = live ? hub.join() : null;
      const registry = openWindow(dbName, { compactAfter: 2 + Math.floor(random() * 6), peers });
      const handles = new Map(names.map((name) => [name, registry.acquire(name)]));
      return { label, registry, handles };
    });
    const written = new Map(names.map((name) => [name, [] as string[]]));
    for (const w of windows) for (const handle of w.handles.values()) await handle.ready;

    for (let step = 0; step < 300; step++) {
      const w = windows[Math.floor(random() * windows.length)];
      const name = names[Math.floor(random() * names.length)];
      const roll = random();
      if (roll < 0.75) {
        const token = `${w.label}${step}`;
        w.handles.get(name)!.doc.getArray<string>('log').push([token]);
        written.get(name)!.push(token);
      } else if (roll < 0.95) {
        await ticks(1 + Math.floor(random() * 4));
      } else {
        // Reopened from storage: what the other window stored so far comes in with the load.
        await w.registry.flushAll();
        w.handles.get(name)!.release();
        w.registry.close(name);
        await ticks(1);
        const handle = w.registry.acquire(name);
        w.handles.set(name, handle);
        await handle.ready;
      }
    }
    for (const w of windows) await w.registry.flushAll();
    if (live) {
      // Open windows converge like two peers.
      await ticks(5);
      for (const name of names) {
        const [one, two] = windows.map((w) => w.handles.get(name)!.doc);
        expect(Y.encodeStateVector(one)).toEqual(Y.encodeStateVector(two));
        expect([...one.getArray<string>('log').toArray()].sort()).toEqual([...written.get(name)!].sort());
      }
    }
    for (const w of windows) await w.registry.destroyAll();
    for (const name of names) {
      expect((await storedTokens(dbName, name)).sort()).toEqual([...written.get(name)!].sort());
    }
  });

  it('applies what another window types within a moment, without storing it a second time', async () => {
    const dbName = freshName();
    const hub = peerHub();
    const a = openWindow(dbName, { peers: hub.join() });
    const b = openWindow(dbName, { peers: hub.join() });
    const docA = await a.acquire('workspace').ready;
    const docB = await b.acquire('workspace').ready;
    docA.getArray<string>('log').push(['from A']);
    docB.getArray<string>('log').push(['from B']);
    await vi.waitFor(() => {
      expect(docA.getArray<string>('log').length).toBe(2);
      expect(docB.getArray<string>('log').length).toBe(2);
    });
    expect(docA.getArray<string>('log').toArray()).toEqual(docB.getArray<string>('log').toArray());
    await a.flushAll();
    await b.flushAll();
    expect(await recordCount(dbName, 'workspace')).toBe(2); // one each: nothing was written back
    await a.destroyAll();
    await b.destroyAll();
  });

  it('tells the other windows when a restore replaced everything', async () => {
    const dbName = freshName();
    const hub = peerHub();
    const onReplaced = vi.fn();
    const a = createUpdateLog(dbName, { journal: null, peers: hub.join() });
    const b = openWindow(dbName, { peers: hub.join(), onReplaced });
    await b.acquire('workspace').ready;
    const docB = await b.acquire('page:q').ready;
    await a.replaceAll!([]);
    await vi.waitFor(() => expect(onReplaced).toHaveBeenCalledTimes(1));
    // Its stale documents write nothing over the restored storage.
    docB.getArray<string>('log').push(['stale']);
    await b.flushAll();
    expect(await recordCount(dbName, 'page:q')).toBe(0);
    await b.destroyAll();
  });
});

describe('replacing the whole storage', () => {
  it('keeps the old records and the open documents writing when the replacement fails', async () => {
    const dbName = freshName();
    const registry = openWindow(dbName);
    const doc = await registry.acquire('workspace').ready;
    doc.getArray<string>('log').push(['before']);
    await registry.flushAll();
    const clear = vi.spyOn(IDBObjectStore.prototype, 'clear').mockImplementation(() => {
      throw new DOMException('Quota exceeded', 'QuotaExceededError');
    });
    const replaced = new Y.Doc();
    replaced.getArray<string>('log').push(['restored']);
    await expect(registry.replaceAll([['workspace', Y.encodeStateAsUpdate(replaced)]])).rejects.toThrow('Quota exceeded');
    clear.mockRestore();
    expect(registry.isOpen('workspace')).toBe(true);
    doc.getArray<string>('log').push(['after']);
    await registry.flushAll();
    expect(await storedTokens(dbName, 'workspace')).toEqual(['before', 'after']);
    await registry.destroyAll();
  });

  it('closes the open documents only after the storage was replaced, and they write nothing over it', async () => {
    const dbName = freshName();
    const registry = openWindow(dbName);
    const doc = await registry.acquire('workspace').ready;
    doc.getArray<string>('log').push(['old']);
    const replaced = new Y.Doc();
    replaced.getArray<string>('log').push(['restored']);
    await registry.replaceAll([['workspace', Y.encodeStateAsUpdate(replaced)]]);
    expect(registry.isOpen('workspace')).toBe(false);
    expect(await storedTokens(dbName, 'workspace')).toEqual(['restored']);
  });
});
