import { describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { WorkspaceStore, DAY_MS } from './store';
import { listKey, type Page } from './page';
import { seededRandom as prng } from '../shared/seededRandom';

/** A store on a fresh document with a clock the test moves by hand. */
function makeStore(start = 1_000_000) {
  const clock = { t: start };
  const doc = new Y.Doc();
  const store = new WorkspaceStore(doc, { now: () => clock.t });
  return { store, doc, clock };
}

const titles = (pages: Page[]) => pages.map((p) => p.title);

/** Builds a tree from "title>child" paths; returns title → id. */
function tree(store: WorkspaceStore, ...paths: string[]): Record<string, string> {
  const ids: Record<string, string> = {};
  for (const path of paths) {
    const parts = path.split('>');
    const title = parts[parts.length - 1];
    const parent = parts.length > 1 ? ids[parts[parts.length - 2]] : null;
    ids[title] = store.createPage({ title, parentId: parent }).id;
  }
  return ids;
}

describe('creating and ordering', () => {
  it('puts a page without a position last, and the first one at "a0"', () => {
    const { store } = makeStore();
    const a = store.createPage({ title: 'A' });
    expect(a.order).toBe('a0');
    store.createPage({ title: 'B' });
    store.createPage({ title: 'C' });
    expect(titles(store.children(null))).toEqual(['A', 'B', 'C']);
  });

  it.each([
    ['after the first', { after: 'A' }, ['A', 'X', 'B', 'C']],
    ['after the last', { after: 'C' }, ['A', 'B', 'C', 'X']],
    ['before the first', { before: 'A' }, ['X', 'A', 'B', 'C']],
    ['before the last', { before: 'C' }, ['A', 'B', 'X', 'C']],
    ['with both ids, after wins', { after: 'A', before: 'C' }, ['A', 'X', 'B', 'C']],
    ['after an unknown id, last', { after: 'nope' }, ['A', 'B', 'C', 'X']],
  ])('places a new page %s', (_label, pos: { after?: string; before?: string }, want) => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'B', 'C');
    store.createPage({ title: 'X', afterId: pos.after && (ids[pos.after] ?? pos.after), beforeId: pos.before && ids[pos.before] });
    expect(titles(store.children(null))).toEqual(want);
  });

  it('writes the entry fields of a new row, with props only for rows, templates or given props', () => {
    const { store, clock } = makeStore();
    clock.t = 5000;
    const row = store.createPage({ title: 'R', rowOf: 'db1', parentId: 'host', props: { p1: 'x', p2: undefined } });
    expect(row).toMatchObject({ rowOf: 'db1', parentId: 'host', createdAt: 5000, updatedAt: 5000, createdBy: 'me', editedBy: 'me', props: { p1: 'x' } });
    expect(listKey(row)).toBe('rows:db1');
    expect(store.rows('db1').map((p) => p.id)).toEqual([row.id]);
    expect(store.children('host')).toEqual([]);
    expect(store.pages.get(store.createPage({ title: 'plain' }).id)!.has('props')).toBe(false);
    expect(Object.isFrozen(row) && Object.isFrozen(row.props) && Object.isFrozen(row.links)).toBe(true);
  });

  it('sorts equal keys by id and inserts past equal neighbours by dropping the upper bound', () => {
    const a = new Y.Doc();
    const b = new Y.Doc();
    const sa = new WorkspaceStore(a);
    const sb = new WorkspaceStore(b);
    sa.createPage({ id: 'zzzzzzzzzzzz', title: 'Z' });
    sb.createPage({ id: 'aaaaaaaaaaaa', title: 'A' });
    Y.applyUpdate(a, Y.encodeStateAsUpdate(b));
    Y.applyUpdate(b, Y.encodeStateAsUpdate(a));
    for (const s of [sa, sb]) expect(titles(s.children(null))).toEqual(['A', 'Z']);
    expect(sa.getPage('aaaaaaaaaaaa')!.order).toBe(sa.getPage('zzzzzzzzzzzz')!.order);
    // After A, between two equal keys: the upper bound is dropped rather than failing.
    const key = sa.orderBetween(null, 'aaaaaaaaaaaa');
    expect(key > 'a0').toBe(true);
    const x = sa.createPage({ title: 'X', afterId: 'aaaaaaaaaaaa' });
    expect(x.order).toBe(key);
    expect(titles(sa.children(null))).toEqual(['A', 'Z', 'X']);
  });

  it('leaves the moved page out when computing its key', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'B', 'C');
    expect(store.moveRow(ids.A, { afterId: ids.C })).toBe(true);
    expect(titles(store.children(null))).toEqual(['B', 'C', 'A']);
    expect(store.moveRow(ids.A, { beforeId: ids.B })).toBe(true);
    expect(titles(store.children(null))).toEqual(['A', 'B', 'C']);
    expect(store.moveRow('missing')).toBe(false);
  });
});

describe('updating', () => {
  it('writes only changed fields, ignores tree fields and touches unless told', () => {
    const { store, doc, clock } = makeStore();
    const { A } = tree(store, 'A');
    clock.t += 10;
    store.updatePage(A, { title: 'A2', parentId: 'elsewhere', order: 'zz' } as never);
    expect(store.getPage(A)).toMatchObject({ title: 'A2', parentId: null, order: 'a0', updatedAt: clock.t });
    clock.t += 10;
    const updates = vi.fn();
    doc.on('update', updates);
    store.updatePage(A, { title: 'A2', favorite: false }, { touch: false });
    expect(updates).not.toHaveBeenCalled();
    store.updatePage(A, { favorite: true }, { touch: false });
    expect(store.getPage(A)!.updatedAt).toBe(clock.t - 10);
  });

  it.each([
    ['updatePage', (s: WorkspaceStore) => s.updatePage('ghost', { title: 'x' })],
    ['setProp', (s: WorkspaceStore) => s.setProp('ghost', 'p', 1)],
  ])('%s on a missing page throws the user message', (_label, run) => {
    const { store } = makeStore();
    expect(() => run(store)).toThrow('Unknown page ghost');
  });

  it.each([
    ['a foreign title', 'title', 42, ''],
    ['a cover position out of range', 'coverPosition', 150.4, 100],
    ['a fractional cover position', 'coverPosition', 33.5, 34],
    ['an unknown font', 'font', 'comic', 'default'],
    ['an unknown kind', 'kind', 'spreadsheet', null],
    ['links with non-strings', 'links', ['a', 3, null, 'b'], ['a', 'b']],
    ['an empty parent id', 'parentId', '', null],
  ])('reads %s as a sound value', (_label, key, stored, want) => {
    const { store } = makeStore();
    const { id } = store.createPage({ title: 'P' });
    store.transact(() => store.pages.get(id)!.set(key, stored));
    expect(store.getPage(id)![key as 'title']).toEqual(want);
  });

  it('sets and clears row properties, making the props map when missing', () => {
    const { store } = makeStore();
    const page = store.createPage({ title: 'P' });
    store.setProp(page.id, 'p1', { start: '2026-01-01' });
    expect(store.getPage(page.id)!.props).toEqual({ p1: { start: '2026-01-01' } });
    store.setProp(page.id, 'p1', null);
    expect(store.getPage(page.id)!.props).toEqual({});
  });

  it('reads row properties written inside a transaction, and patches only the changed ones', () => {
    const { store, doc } = makeStore();
    const page = store.createPage({ title: 'P', props: { kept: { start: '2026-01-01' }, gone: 1, changed: 'a' } });
    const before = store.getPage(page.id)!;
    store.transact(() => {
      store.setProp(page.id, 'changed', 'b', { touch: false });
      store.setProp(page.id, 'gone', null, { touch: false });
      store.setProp(page.id, 'added', [1, 2], { touch: false });
      // Read before the transaction ends: the writes are seen.
      expect(store.getPage(page.id)!.props).toEqual({ kept: { start: '2026-01-01' }, changed: 'b', added: [1, 2] });
      store.setProp(page.id, 'added', [3], { touch: false });
    });
    const after = store.getPage(page.id)!;
    expect(after.props).toEqual({ kept: { start: '2026-01-01' }, changed: 'b', added: [3] });
    expect(after.props.kept).toBe(before.props.kept);
    expect(Object.isFrozen(after.props) && Object.isFrozen(after.props.added)).toBe(true);

    // A bulk write not read until the end, the same from a peer, and a replaced props map.
    store.transact(() => store.setProp(page.id, 'changed', 'c', { touch: false }));
    expect(store.getPage(page.id)!.props.changed).toBe('c');
    const peer = new Y.Doc();
    Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc));
    const peerEntry = peer.getMap<Y.Map<unknown>>('pages').get(page.id)!;
    (peerEntry.get('props') as Y.Map<unknown>).set('changed', 'peer');
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer));
    expect(store.getPage(page.id)!.props.changed).toBe('peer');
    const fresh = new Y.Map<unknown>();
    store.transact(() => {
      store.pages.get(page.id)!.set('props', fresh);
      fresh.set('only', true);
    });
    expect(store.getPage(page.id)!.props).toEqual({ only: true });
  });

  it('stamps an edit made inside a transaction at once', () => {
    const { store, clock } = makeStore();
    const page = store.createPage({ title: 'P' });
    clock.t += 5000;
    store.transact(() => {
      store.setProp(page.id, 'a', 1);
      expect(store.getPage(page.id)).toMatchObject({ updatedAt: clock.t, props: { a: 1 } });
    });
  });

  it('keeps the record when a write inside a transaction changes nothing', () => {
    const { store } = makeStore();
    const page = store.createPage({ title: 'P', props: { a: { n: 1 } } });
    const before = store.getPage(page.id);
    store.transact(() => store.setProp(page.id, 'a', { n: 1 }, { touch: false }));
    expect(store.getPage(page.id)).toBe(before);
  });

  it('keeps the identical record for pages that did not change, locally and remotely', () => {
    const { store, doc } = makeStore();
    const ids = tree(store, 'A', 'A>B', 'C');
    const before = Object.fromEntries(Object.entries(ids).map(([t, id]) => [t, store.getPage(id)]));
    const listBefore = store.children(null);
    store.updatePage(ids.B, { title: 'B2' });
    expect(store.getPage(ids.A)).toBe(before.A);
    expect(store.getPage(ids.C)).toBe(before.C);
    expect(store.getPage(ids.B)).not.toBe(before.B);
    expect(store.children(null)[0]).toBe(listBefore[0]);

    const peer = new Y.Doc();
    Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc));
    const peerStore = new WorkspaceStore(peer);
    peerStore.updatePage(ids.C, { icon: '⭐' }, { touch: false });
    const aBefore = store.getPage(ids.A);
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer, Y.encodeStateVector(doc)));
    expect(store.getPage(ids.A)).toBe(aBefore);
    expect(store.getPage(ids.C)!.icon).toBe('⭐');
    expect(store.children(null).find((p) => p.id === ids.C)).toBe(store.getPage(ids.C));
  });

  it('notifies once per transaction and stops after unsubscribing', () => {
    const { store } = makeStore();
    const listener = vi.fn();
    const stop = store.subscribe(listener);
    const v = store.getVersion();
    store.transact(() => {
      store.createPage({ title: 'A' });
      store.createPage({ title: 'B' });
      store.name('Team');
    });
    expect(listener).toHaveBeenCalledTimes(1);
    expect(store.getVersion()).toBe(v + 1);
    stop();
    store.createPage({ title: 'C' });
    expect(listener).toHaveBeenCalledTimes(1);
    expect(store.name()).toBe('Team');
  });

  it('counts a transaction open while it runs and its observers run, and closed for its listeners', () => {
    const { store, doc } = makeStore();
    const seen: [string, boolean, number][] = [];
    const look = (where: string) => seen.push([where, store.inTransaction(), store.getVersion()]);
    store.pages.observe(() => look('observer'));
    store.subscribe(() => look('listener'));
    look('idle');
    store.transact(() => {
      store.createPage({ title: 'A' });
      look('write');
    });
    // A write from another peer arrives as a transaction too.
    const peer = new Y.Doc();
    const other = new WorkspaceStore(peer);
    other.createPage({ title: 'B' });
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer));
    expect(seen).toEqual([
      ['idle', false, 0],
      ['write', true, 0],
      ['observer', true, 0],
      ['listener', false, 1],
      ['observer', true, 1],
      ['listener', false, 2],
    ]);
    expect(store.inTransaction()).toBe(false);
  });
});

describe('moving', () => {
  it.each([
    ['onto itself', (ids: Record<string, string>) => ids.A],
    ['into its child', (ids: Record<string, string>) => ids.B],
    ['into a deeper descendant', (ids: Record<string, string>) => ids.C],
    ['under a page that does not exist', () => 'missing'],
  ])('refuses a move %s and changes nothing', (_label, target) => {
    const { store, doc } = makeStore();
    const ids = tree(store, 'A', 'A>B', 'B>C');
    const state = Y.encodeStateVector(doc);
    expect(store.movePage(ids.A, target(ids))).toBe(false);
    expect(Y.encodeStateVector(doc)).toEqual(state);
  });

  it('reparents without counting as an edit, ignoring its own id as a neighbour', () => {
    const { store, clock } = makeStore();
    const ids = tree(store, 'A', 'B', 'B>B1', 'B>B2');
    clock.t += 1000;
    expect(store.movePage(ids.A, ids.B, { afterId: ids.B1, beforeId: ids.A })).toBe(true);
    expect(titles(store.children(ids.B))).toEqual(['B1', 'A', 'B2']);
    expect(store.getPage(ids.A)!.updatedAt).toBe(clock.t - 1000);
    expect(store.movePage(ids.A, null, { beforeId: ids.A })).toBe(true);
    expect(titles(store.children(null))).toEqual(['B', 'A']);
  });
});

describe('trash, restore and purge', () => {
  it('trashes dependants with one stamp and keeps an earlier stamp of a child trashed before', () => {
    const { store, clock } = makeStore();
    const ids = tree(store, 'Host', 'Host>Child', 'Child>Grandchild', 'Host>Early', 'Other');
    const full = store.createPage({ title: 'Full', parentId: ids.Host, databaseId: 'dbF' });
    const fullRow = store.createPage({ title: 'FR', rowOf: 'dbF', parentId: full.id });
    const fullTemplate = store.createPage({ title: 'FT', templateOf: 'dbF', parentId: full.id });
    const inlineRow = store.createPage({ title: 'IR', rowOf: 'dbI', parentId: ids.Child });
    const inlineTemplate = store.createPage({ title: 'IT', templateOf: 'dbI', parentId: ids.Child });
    const rowChild = store.createPage({ title: 'RC', parentId: inlineRow.id });

    clock.t = 2000;
    expect(store.deletePages([ids.Early])).toEqual([ids.Early]);
    clock.t = 3000;
    const affected = store.deletePages([ids.Host]);
    expect(new Set(affected)).toEqual(
      new Set([ids.Host, ids.Child, ids.Grandchild, full.id, fullRow.id, fullTemplate.id, inlineRow.id, inlineTemplate.id, rowChild.id]),
    );
    for (const id of affected) expect(store.getPage(id)!.deletedAt).toBe(3000);
    expect(store.getPage(ids.Early)!.deletedAt).toBe(2000);
    expect(store.getPage(ids.Other)!.deletedAt).toBeNull();
    expect(store.trash()[store.trash().length - 1].id).toBe(ids.Early);
    expect(store.children(null).map((p) => p.id)).toEqual([ids.Other]);
    expect(store.rows('dbF')).toEqual([]);

    store.restorePages([ids.Host, ids.Child]);
    expect(store.getPage(ids.Grandchild)!.deletedAt).toBe(3000);
    expect(titles(store.children(ids.Host))).toEqual(['Child']);
    expect(store.children(null).map((p) => p.id)).toEqual([ids.Host, ids.Other]);
  });

  it('purges a whole subtree, in Trash or not, with its reminders', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'A>B', 'B>C', 'Keep');
    const row = store.createPage({ title: 'R', rowOf: 'db', parentId: ids.B });
    store.transact(() => {
      store.reminders.set('r1', { id: 'r1', pageId: ids.C, at: 1 });
      store.reminders.set('r2', { id: 'r2', pageId: ids.Keep, at: 1 });
      store.reminders.set('r3', { id: 'r3', pageId: row.id, at: 1 });
    });
    store.deletePages([ids.B]);
    store.restorePages([ids.C]);
    const removed = store.purgePages([ids.A, 'missing']);
    expect(new Set(removed)).toEqual(new Set([ids.A, ids.B, ids.C, row.id]));
    expect(store.everyPage().map((p) => p.title)).toEqual(['Keep']);
    expect([...store.reminders.keys()]).toEqual(['r2']);
    expect(store.children(null).map((p) => p.title)).toEqual(['Keep']);
  });

  it('lists pages trashed for longer than the days given', () => {
    const { store, clock } = makeStore(100 * DAY_MS);
    const ids = tree(store, 'Old', 'New');
    clock.t = 100 * DAY_MS;
    store.deletePages([ids.Old]);
    clock.t = 125 * DAY_MS;
    store.deletePages([ids.New]);
    expect(store.expiredTrash(30, 130 * DAY_MS)).toEqual([]);
    clock.t = 130 * DAY_MS + 1;
    expect(store.expiredTrash()).toEqual([ids.Old]);
    expect(new Set(store.expiredTrash(1))).toEqual(new Set([ids.Old, ids.New]));
  });
});

describe('links and reading', () => {
  it('stores links sorted, unique and without the page itself, writing nothing when equal', () => {
    const { store, doc } = makeStore();
    const { A } = tree(store, 'A');
    store.setLinks(A, ['c', A, 'b', 'c', 'a']);
    expect(store.getPage(A)!.links).toEqual(['a', 'b', 'c']);
    const updates = vi.fn();
    doc.on('update', updates);
    store.setLinks(A, ['b', 'a', 'c']);
    store.setLinks('missing', ['x']);
    expect(updates).not.toHaveBeenCalled();
  });

  it('counts backlinks from live pages only, by title', () => {
    const { store } = makeStore();
    const ids = tree(store, 'Target', 'beta', 'Alpha', 'Trashed');
    const template = store.createPage({ title: 'T', templateOf: 'db' });
    for (const from of [ids.beta, ids.Alpha, ids.Trashed, template.id, ids.Target]) store.setLinks(from, [ids.Target]);
    store.deletePages([ids.Trashed]);
    expect(titles(store.backlinks(ids.Target))).toEqual(['Alpha', 'beta']);
  });

  it('follows parents from the top down and never loops on a cycle', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'A>B', 'B>C');
    expect(titles(store.ancestors(ids.C))).toEqual(['A', 'B']);
    expect(store.isDescendant(ids.C, ids.A)).toBe(true);
    // A peer's concurrent moves can leave a cycle behind.
    store.transact(() => store.pages.get(ids.A)!.set('parentId', ids.C));
    expect(titles(store.ancestors(ids.C))).toEqual(['A', 'B']);
    expect(titles(store.ancestors(ids.A))).toEqual(['B', 'C']);
    // Inside the cycle every page is above every other; outside it the walk still ends.
    expect([store.isDescendant(ids.A, ids.C), store.isDescendant(ids.C, ids.B), store.isDescendant(ids.B, 'elsewhere')]).toEqual([true, true, false]);
    // A parent that is not (yet) a page ends the chain: nothing above it counts.
    const orphan = store.createPage({ title: 'Orphan' });
    store.transact(() => store.pages.get(orphan.id)!.set('parentId', 'not-here'));
    expect([store.isDescendant(orphan.id, 'not-here'), store.ancestors(orphan.id)]).toEqual([false, []]);
  });

  it('answers recent, favorites and the name', () => {
    const { store, clock } = makeStore();
    const ids = tree(store, 'A', 'B', 'C');
    clock.t += 5;
    store.touch(ids.A);
    store.touch('missing');
    store.updatePage(ids.C, { favorite: true }, { touch: false });
    store.updatePage(ids.B, { favorite: true }, { touch: false });
    expect(titles(store.recent(2))).toEqual(['A', 'B']);
    expect(titles(store.favorites())).toEqual(['B', 'C']);
    expect(store.name()).toBe('My workspace');
  });

  it.each([1, 2, 3, 4])('lists recent pages as a full sort would, ties included (seed %i)', (seed) => {
    const { store, clock } = makeStore();
    const random = prng(seed);
    const made: string[] = [];
    // Few distinct times, and many parents whose first children share an order key.
    for (let i = 0; i < 200; i++) {
      clock.t = 1_000_000 + Math.floor(random() * 6);
      const parentId = made.length > 0 && random() < 0.7 ? made[Math.floor(random() * made.length)] : null;
      made.push(store.createPage({ title: `p${i}`, parentId }).id);
    }
    for (let i = 0; i < 40; i++) {
      clock.t = 1_000_000 + Math.floor(random() * 6);
      store.touch(made[Math.floor(random() * made.length)]);
    }
    store.deletePages([made[Math.floor(random() * made.length)]]);
    const full = store
      .allPages()
      .sort((a, b) => b.updatedAt - a.updatedAt || (a.order < b.order ? -1 : a.order > b.order ? 1 : a.id < b.id ? -1 : 1));
    for (const count of [0, 1, 8, 50, 199, 500]) expect(store.recent(count).map((p) => p.id)).toEqual(full.slice(0, count).map((p) => p.id));
    expect(store.recent().map((p) => p.id)).toEqual(full.slice(0, 8).map((p) => p.id));
  });

  it('takes in a large batch from a peer (a first sync) with sound sibling lists', () => {
    const { store, doc } = makeStore();
    const ids = tree(store, 'Local');
    store.children(null);
    const peer = new Y.Doc();
    Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc));
    const peerStore = new WorkspaceStore(peer);
    peerStore.transact(() => {
      for (let i = 0; i < 400; i++) peerStore.createPage({ title: `p${i}`, parentId: i % 2 ? ids.Local : null });
    });
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer, Y.encodeStateVector(doc)));
    expect(store.children(ids.Local).map((p) => p.title)).toEqual(peerStore.children(ids.Local).map((p) => p.title));
    expect(store.children(null).length).toBe(201);
    const byKey = (entries: [unknown, readonly Page[]][]) => Object.fromEntries(entries.map(([k, l]) => [String(k), l.map((p) => p.id)]));
    expect(byKey(store.debugCurrentIndex()!)).toEqual(byKey(store.debugRebuiltIndex()));
  });

  it('keeps a peer entry without an id invisible until the id arrives', () => {
    const a = new Y.Doc();
    const b = new Y.Doc();
    const sb = new WorkspaceStore(b);
    const entry = new Y.Map<unknown>();
    a.transact(() => {
      a.getMap('pages').set('pppppppppppp', entry);
      entry.set('title', 'Half');
      entry.set('order', 'a0');
    });
    Y.applyUpdate(b, Y.encodeStateAsUpdate(a));
    expect(sb.getPage('pppppppppppp')).toBeUndefined();
    expect(sb.children(null)).toEqual([]);
    const sv = Y.encodeStateVector(a);
    entry.set('id', 'pppppppppppp');
    Y.applyUpdate(b, Y.encodeStateAsUpdate(a, sv));
    expect(sb.getPage('pppppppppppp')!.title).toBe('Half');
    expect(titles(sb.children(null))).toEqual(['Half']);
  });
});
