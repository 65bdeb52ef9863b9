import { describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { WorkspaceStore } from './store';
import { readPage, type Page } from './page';

/** A store with a host page and `n` rows of database "db", each with props {n: i, tag: "t"}. */
function withRows(n: number) {
  const doc = new Y.Doc();
  const store = new WorkspaceStore(doc, { now: () => 1000 });
  const host = store.createPage({ title: 'Host' }).id;
  const ids = store.transact(() =>
    Array.from({ length: n }, (_, i) => store.createPage({ title: `r${i}`, parentId: host, rowOf: 'db', props: { n: i, tag: 't' } }).id),
  );
  const listener = vi.fn();
  store.subscribe(listener);
  const propsOf = (id: string) => store.pages.get(id)!.get('props') as Y.Map<unknown>;
  return { doc, store, host, ids, listener, propsOf };
}

/** A second document in sync with `doc`, and a function that sends its new changes back. */
function peerOf(doc: Y.Doc) {
  const peer = new Y.Doc();
  Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc));
  const pages = peer.getMap<Y.Map<unknown>>('pages');
  const send = () => Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer, Y.encodeStateVector(doc)), 'remote');
  return { peer, pages, send };
}

/** Every record equals one read afresh, and every list holds the cached records in sibling order. */
function expectSound(store: WorkspaceStore): void {
  for (const page of store.everyPage()) expect(page).toEqual(readPage(page.id, store.pages.get(page.id)));
  const ids = (entries: [unknown, readonly Page[]][]) => Object.fromEntries(entries.map(([k, l]) => [String(k), l.map((p) => p.id)]));
  expect(ids(store.debugCurrentIndex() ?? store.debugRebuiltIndex())).toEqual(ids(store.debugRebuiltIndex()));
  for (const [, list] of store.debugCurrentIndex() ?? []) for (const page of list) expect(store.getPage(page.id)).toBe(page);
}

describe('changes to the props of many rows', () => {
  it.each([
    ['made here in one transaction', false],
    ['arriving from a peer', true],
  ])('patch just those values when %s, in place in the rows list, with one notification', (_label, remote) => {
    const { doc, store, ids, listener, propsOf } = withRows(600);
    const before = store.rows('db');
    const version = store.getVersion();
    const change = (props: (id: string) => Y.Map<unknown>) => {
      ids.forEach((id, i) => {
        if (i % 3 === 0) props(id).set('n', `text ${i}`);
        if (i % 3 === 1) props(id).delete('tag');
      });
    };
    if (remote) {
      const { peer, pages, send } = peerOf(doc);
      peer.transact(() => change((id) => pages.get(id)!.get('props') as Y.Map<unknown>));
      send();
    } else {
      doc.transact(() => change(propsOf));
    }
    expect(listener).toHaveBeenCalledTimes(1);
    expect(store.getVersion()).toBe(version + 1);
    const after = store.rows('db');
    expect(after.map((p) => p.id)).toEqual(before.map((p) => p.id));
    after.forEach((page, i) => {
      expect(store.getPage(page.id)).toBe(page);
      const { props, ...rest } = page;
      const { props: old, ...restBefore } = before[i];
      expect(rest).toEqual(restBefore);
      if (i % 3 === 2) expect(page).toBe(before[i]);
      else expect(props).toEqual(i % 3 === 0 ? { n: `text ${i}`, tag: 't' } : { n: i });
      if (i % 3 !== 2) expect(old).toEqual({ n: i, tag: 't' });
      expect(Object.isFrozen(page) && Object.isFrozen(page.props)).toBe(true);
    });
    expectSound(store);
  });

  it('reads a page whole when a nested value inside its props changes', () => {
    const { store, ids, propsOf } = withRows(3);
    const list = new Y.Array<number>();
    store.transact(() => propsOf(ids[1]).set('list', list));
    expect(store.getPage(ids[1])!.props.list).toEqual([]);
    const untouched = store.getPage(ids[0]);
    list.push([1, 2]);
    expect(store.getPage(ids[1])!.props.list).toEqual([1, 2]);
    expect(store.getPage(ids[0])).toBe(untouched);
    expectSound(store);
  });

  it('moves pages whose parent or order changed in the same transaction as props elsewhere', () => {
    const { doc, store, host, ids, propsOf } = withRows(300);
    const other = store.createPage({ title: 'Other' }).id;
    const child = store.createPage({ title: 'Child', parentId: host }).id;
    expect(store.children(host).map((p) => p.id)).toEqual([child]);
    const { peer, pages, send } = peerOf(doc);
    peer.transact(() => {
      for (const id of ids) (pages.get(id)!.get('props') as Y.Map<unknown>).set('n', 'x');
      pages.get(child)!.set('parentId', other);
      pages.get(ids[5])!.set('order', 'zz');
      (pages.get(ids[5])!.get('props') as Y.Map<unknown>).set('tag', 'last');
    });
    send();
    expect(store.children(host)).toEqual([]);
    expect(store.children(other).map((p) => p.id)).toEqual([child]);
    const rows = store.rows('db');
    expect(rows.at(-1)).toMatchObject({ id: ids[5], order: 'zz', props: { n: 'x', tag: 'last' } });
    expect(rows.every((p) => p.props.n === 'x')).toBe(true);
    expect(propsOf(ids[0]).get('n')).toBe('x');
    expectSound(store);
  });

  it('reads a props map that replaced the one whose values changed in the same transaction', () => {
    const { store, ids, propsOf } = withRows(2);
    const fresh = new Y.Map<unknown>();
    store.transact(() => {
      propsOf(ids[0]).set('n', 'old map');
      store.pages.get(ids[0])!.set('props', fresh);
      fresh.set('only', true);
    });
    expect(store.getPage(ids[0])!.props).toEqual({ only: true });
    // The new map is followed from now on, the old one no more.
    fresh.set('only', false);
    expect(store.getPage(ids[0])!.props).toEqual({ only: false });
    expectSound(store);
  });

  it('follows a page entry a peer replaced', () => {
    const { doc, store, host, ids } = withRows(2);
    const { pages, send } = peerOf(doc);
    const entry = new Y.Map<unknown>();
    const props = new Y.Map<unknown>();
    pages.doc!.transact(() => {
      for (const [k, v] of Object.entries({ id: ids[0], title: 'Again', parentId: host, order: 'a5', rowOf: 'db' })) entry.set(k, v);
      entry.set('props', props);
      props.set('n', 'new');
      pages.set(ids[0], entry);
    });
    send();
    expect(store.getPage(ids[0])).toMatchObject({ title: 'Again', props: { n: 'new' } });
    props.set('n', 'newer');
    send();
    expect(store.getPage(ids[0])!.props).toEqual({ n: 'newer' });
    expectSound(store);
  });
});

describe('a store opened on a document that already holds the pages', () => {
  it('finds the pages of props changes, entry changes and nested changes as they first come, then every time', () => {
    const { doc, host, ids, propsOf } = withRows(300);
    const list = new Y.Array<number>();
    doc.transact(() => propsOf(ids[2]).set('list', list));
    const store = new WorkspaceStore(doc);
    const listener = vi.fn();
    store.subscribe(listener);
    for (const round of [1, 2]) {
      doc.transact(() => {
        for (const id of ids) propsOf(id).set('n', `round ${round}`);
        store.pages.get(ids[1])!.set('title', `renamed ${round}`);
        list.push([round]);
      });
      expect(listener).toHaveBeenCalledTimes(round);
      expect(store.rows('db').every((p) => p.props.n === `round ${round}`)).toBe(true);
      expect(store.getPage(ids[1])!.title).toBe(`renamed ${round}`);
      expect(store.getPage(ids[2])!.props.list).toEqual(round === 1 ? [1] : [1, 2]);
      expectSound(store);
    }
    // A page changed in its own keys alone, never met before.
    store.pages.get(host)!.set('title', 'alone');
    expect(store.getPage(host)!.title).toBe('alone');
    expectSound(store);
  });
});

describe('setPropOnPages', () => {
  it('writes one property on many pages in one quiet transaction, passing over unchanged and missing pages', () => {
    const { doc, store, ids, listener } = withRows(5);
    const before = store.rows('db');
    let updates = 0;
    doc.on('update', () => updates++);
    store.setPropOnPages('n', [
      [ids[0], 'zero'],
      [ids[1], 1],
      [ids[2], null],
      ['missing', 'x'],
      [ids[3], [3]],
    ]);
    expect(updates).toBe(1);
    expect(listener).toHaveBeenCalledTimes(1);
    const after = store.rows('db');
    expect(after.map((p) => p.props.n)).toEqual(['zero', 1, undefined, [3], 4]);
    expect(after[1]).toBe(before[1]);
    expect(after[4]).toBe(before[4]);
    expect(after.every((p) => p.updatedAt === 1000 && p.editedBy === 'me')).toBe(true);
    expect(store.getPage('missing')).toBeUndefined();
    expectSound(store);
  });

  it('is read at once inside a caller transaction, and makes the props map of a page without one', () => {
    const { store, ids } = withRows(2);
    const plain = store.createPage({ title: 'Plain' }).id;
    store.transact(() => {
      store.setPropOnPages('n', [
        [ids[0], 'inside'],
        [plain, 7],
      ]);
      expect(store.getPage(ids[0])!.props.n).toBe('inside');
      expect(store.rows('db')[0].props.n).toBe('inside');
      expect(store.getPage(plain)!.props).toEqual({ n: 7 });
    });
    expect(store.getPage(ids[0])!.props).toEqual({ n: 'inside', tag: 't' });
    store.setPropOnPages('m', [[plain, 'later']]);
    expect(store.getPage(plain)!.props).toEqual({ n: 7, m: 'later' });
    expectSound(store);
  });
});
