import { expect, it } from 'vitest';
import { purgeQuestion, trashListing, type TrashedPage } from './trashList';

const pages: Record<string, TrashedPage> = {
  root: { id: 'root', title: 'Root', parentId: null, deletedAt: 10 },
  child: { id: 'child', title: 'Child', parentId: 'root', deletedAt: 10 },
  early: { id: 'early', title: '', parentId: 'root', deletedAt: 5 },
  orphan: { id: 'orphan', title: 'Orphan', parentId: 'live', deletedAt: 7 },
  live: { id: 'live', title: 'Live', parentId: null, deletedAt: null },
};
const trash = [pages.root, pages.child, pages.orphan, pages.early];
const get = (id: string) => pages[id];

it.each([
  ['', ['root', 'orphan', 'early']],
  ['ro', ['root']],
  ['UNTIT', ['early']],
  ['child', []],
  ['zzz', []],
])('the filter %j lists %j', (filter, want) => {
  expect(trashListing(trash, get, filter).map((p) => p.id)).toEqual(want);
});

it.each([
  [['Plans'], 'Delete “Plans” for good?', 'for it'],
  [[''], 'Delete “Untitled” for good?', 'for it'],
  [['a', 'b', 'c'], 'Delete 3 pages for good?', 'for them'],
])('asks about %j', (titles, title, text) => {
  const q = purgeQuestion(titles);
  expect(q.title).toBe(title);
  expect(q.text).toContain(text);
});
