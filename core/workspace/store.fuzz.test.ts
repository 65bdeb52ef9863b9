import { afterEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { WorkspaceStore } from './store';
import { readPage } from './page';
import { seededRandom as prng } from '../shared/seededRandom';
import { discardIdPool } from '../shared/newId';


interface Replica {
  doc: Y.Doc;
  store: WorkspaceStore;
  /** Updates made here that peers have not received yet, per peer. */
  outbox: Uint8Array[][];
}

/** Everything the store shows, as plain data, for comparing replicas. */
function snapshot(store: WorkspaceStore) {
  const pages = store.everyPage().sort((a, b) => (a.id < b.id ? -1 : 1));
  const lists = store.debugRebuiltIndex().map(([key, list]) => [key, list.map((p) => p.id)] as const);
  return { pages: JSON.parse(JSON.stringify(pages)), lists: lists.sort((a, b) => String(a[0]).localeCompare(String(b[0]))) };
}

/** The patched sibling lists must equal lists rebuilt from the records. */
let soundChecks = 0;
function expectIndexSound(store: WorkspaceStore): void {
  const current = store.debugCurrentIndex();
  // Records patched key by key must equal records read afresh from their entries.
  for (const page of store.everyPage()) expect(page).toEqual(readPage(page.id, store.pages.get(page.id)));
  if (current === null) return;
  soundChecks++;
  const ids = (entries: [unknown, readonly { id: string }[]][]) =>
    Object.fromEntries(entries.map(([k, list]) => [String(k), list.map((p) => p.id)]));
  expect(ids(current)).toEqual(ids(store.debugRebuiltIndex()));
  for (const [, list] of current) for (const page of list) expect(store.getPage(page.id)).toBe(page);
}

function runSeed(seed: number, steps = 250, replicaCount = 3): void {
  const random = prng(seed);
  const pick = <T,>(items: readonly T[]): T | undefined => (items.length ? items[Math.floor(random() * items.length)] : undefined);
  // Ids and Yjs client ids come from the seed too, so a failing seed replays exactly.
  discardIdPool();
  vi.spyOn(crypto, 'getRandomValues').mockImplementation(((bytes: Uint8Array) => {
    for (let i = 0; i < bytes.length; i++) bytes[i] = Math.floor(random() * 256);
    return bytes;
  }) as never);
  let clock = 1000;
  const replicas: Replica[] = [];
  for (let r = 0; r < replicaCount; r++) {
    const doc = new Y.Doc();
    doc.clientID = r + 1;
    const replica: Replica = { doc, store: new WorkspaceStore(doc, { now: () => clock }), outbox: [] };
    replicas.push(replica);
  }
  for (const [r, replica] of replicas.entries()) {
    replica.outbox = replicas.map(() => []);
    replica.doc.on('update', (update: Uint8Array, origin: unknown) => {
      if (origin === 'remote') return;
      replicas.forEach((_, peer) => peer !== r && replica.outbox[peer].push(update));
    });
  }
  const deliver = (from: Replica, to: number) => {
    const queue = from.outbox[to];
    from.outbox[to] = [];
    for (const update of queue) Y.applyUpdate(replicas[to].doc, update, 'remote');
  };

  for (let step = 0; step < steps; step++) {
    clock += 1 + Math.floor(random() * 3);
    const r = Math.floor(random() * replicas.length);
    const { store } = replicas[r];
    const pages = store.everyPage();
    const some = () => pick(pages)?.id;
    const roll = random();
    if (roll < 0.3 || pages.length < 3) {
      const parent = random() < 0.5 ? null : some() ?? null;
      const asRow = random() < 0.1;
      store.createPage({ title: `p${step}`, parentId: parent, rowOf: asRow ? 'db' : undefined, afterId: random() < 0.3 ? some() : undefined });
    } else if (roll < 0.45) {
      const target = random() < 0.2 ? null : some() ?? null;
      store.movePage(some()!, target, { afterId: random() < 0.5 ? some() : undefined, beforeId: some() });
    } else if (roll < 0.55) {
      store.moveRow(some()!, { beforeId: some() });
    } else if (roll < 0.68) {
      store.deletePages([some()!]);
    } else if (roll < 0.78) {
      store.restorePages([some()!]);
    } else if (roll < 0.83) {
      store.purgePages([some()!]);
    } else if (roll < 0.88) {
      store.updatePage(some()!, { title: `t${step}`, favorite: random() < 0.5 });
    } else if (roll < 0.905) {
      store.setProp(some()!, `p${step % 3}`, random() < 0.3 ? null : { n: step });
    } else if (roll < 0.93) {
      // A bulk write: several props in one transaction, as a type change makes them.
      const [a, b] = [some()!, some()!];
      if (random() < 0.5) {
        store.setPropOnPages(`p${step % 3}`, [
          [a, { n: step }],
          [b, random() < 0.5 ? null : [step]],
        ]);
      } else {
        store.transact(() => {
          store.setProp(a, `p${step % 3}`, { n: step }, { touch: false });
          store.setProp(b, `p${(step + 1) % 3}`, random() < 0.5 ? null : [step], { touch: false });
          store.setProp(a, `p${(step + 2) % 3}`, null, { touch: false });
        });
      }
    } else if (roll < 0.965) {
      store.setLinks(some()!, [some()!, some()!]);
    } else {
      // Several writes in one transaction: each is read back at once, before the observer runs.
      const [a, b] = [some()!, some()!];
      store.transact(() => {
        store.setProp(a, `p${step % 3}`, { n: step }, { touch: false });
        store.updatePage(a, { title: `u${step}` }, { touch: random() < 0.5 });
        store.setProp(b, 'q', step);
        store.movePage(b, random() < 0.5 ? null : a, { afterId: some() });
        store.setLinks(a, [b]);
        if (random() < 0.3) store.deletePages([b]);
        for (const id of [a, b]) {
          const page = store.getPage(id);
          if (page) expect(page).toEqual(readPage(id, store.pages.get(id)));
        }
      });
    }
    expectIndexSound(store);
    // Random partial deliveries between random pairs.
    if (random() < 0.4) {
      const from = Math.floor(random() * replicas.length);
      const to = Math.floor(random() * replicas.length);
      if (from !== to) {
        deliver(replicas[from], to);
        expectIndexSound(replicas[to].store);
      }
    }
  }
  for (const from of replicas) replicas.forEach((_, to) => to !== replicas.indexOf(from) && deliver(from, to));
  const first = snapshot(replicas[0].store);
  for (const replica of replicas) {
    expectIndexSound(replica.store);
    expect(snapshot(replica.store)).toEqual(first);
    // Reading every list rebuilds nothing different either.
    for (const page of replica.store.everyPage()) replica.store.children(page.id);
    expectIndexSound(replica.store);
  }
}

afterEach(() => {
  vi.restoreAllMocks();
  // Seeded bytes must not feed ids made after the stub is gone.
  discardIdPool();
});

describe('replicas under random operations and deliveries', () => {
  it.each([1, 2, 3, 4, 5, 6, 7, 8, 42, 1234])('converge with a sound sibling index (seed %i)', (seed) => {
    soundChecks = 0;
    runSeed(seed);
    expect(soundChecks).toBeGreaterThan(100);
  });
});
