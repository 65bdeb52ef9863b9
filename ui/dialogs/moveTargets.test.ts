import { expect, it } from 'vitest';
import { moveTargets, type MovablePage } from './moveTargets';

const page = (id: string, extra: Partial<MovablePage> = {}): MovablePage => ({ id, title: id, rowOf: null, databaseId: null, locked: false, ...extra });
const pages = [page('a'), page('a1'), page('b'), page('row', { rowOf: 'db' }), page('host', { databaseId: 'db' }), page('locked', { locked: true }), page('c')];
const parent: Record<string, string> = { a1: 'a' };
const store = {
  getPage: (id: string) => pages.find((p) => p.id === id),
  isDescendant: (id: string, other: string) => {
    for (let p = parent[id]; p; p = parent[p]) if (p === other) return true;
    return false;
  },
  recent: () => pages,
};
const search = (q: string) => pages.filter((p) => p.id.startsWith(q));

it.each([
  [['a'], '', ['b', 'c']],
  [['b'], '', ['a', 'a1', 'c']],
  [['b'], 'a', ['a', 'a1']],
  [['a', 'c'], '', ['b']],
])('moving %j with query %j offers %j', (moved, query, want) => {
  expect(moveTargets(store, search, moved, query).map((p) => p.id)).toEqual(want);
});
