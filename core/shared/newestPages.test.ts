import { describe, expect, it } from 'vitest';
import { seededRandom } from './seededRandom';
import { newestPages } from './newestPages';

const page = (id: string, updatedAt: number, order = id) => ({ id, order, updatedAt });
const ids = (list: readonly { id: string }[]) => list.map((p) => p.id);

// What sorting every page and taking the head gives.
const sortedHead = (pages: ReturnType<typeof page>[], count: number) =>
  [...pages].sort((a, b) => b.updatedAt - a.updatedAt || (a.order < b.order ? -1 : a.order > b.order ? 1 : a.id < b.id ? -1 : a.id > b.id ? 1 : 0)).slice(0, Math.max(0, count));

describe('newestPages', () => {
  it.each<[string, ReturnType<typeof page>[], number, string[]]>([
    ['newest first', [page('a', 1), page('b', 3), page('c', 2)], 8, ['b', 'c', 'a']],
    ['cut to the count', [page('a', 1), page('b', 3), page('c', 2), page('d', 5)], 2, ['d', 'b']],
    ['equal times in sibling order', [page('z', 4, 'b'), page('y', 4, 'a'), page('x', 9)], 3, ['x', 'y', 'z']],
    ['an older page after the list is full is left out', [page('a', 5), page('b', 6), page('c', 1)], 2, ['b', 'a']],
    ['a count of zero', [page('a', 1)], 0, []],
    ['a negative count', [page('a', 1)], -3, []],
    ['no pages', [], 8, []],
    ['a fractional count rounds down', [page('a', 1), page('b', 2)], 1.7, ['b']],
    ['a count that is not a number', [page('a', 1)], Number.NaN, []],
    ['an endless count keeps every page', [page('a', 1), page('b', 2)], Infinity, ['b', 'a']],
    ['all times equal: sibling order, then id', [page('c', 3, 'a1'), page('b', 3, 'a0'), page('a', 3, 'a1')], 3, ['b', 'a', 'c']],
  ])('%s', (_name, pages, count, expected) => {
    expect(ids(newestPages(pages, count))).toEqual(expected);
  });

  it.each([1, 2, 3, 4, 5])('matches the head of the sorted list (seed %i)', (seed) => {
    const random = seededRandom(seed);
    // Few distinct times and orders, so ties are common.
    const pages = Array.from({ length: 300 }, (_, i) => page(`p${i}`, Math.floor(random() * 20), `k${Math.floor(random() * 10)}`));
    for (const count of [1, 8, 40, 300, 400]) expect(ids(newestPages(pages, count))).toEqual(ids(sortedHead(pages, count)));
  });
});
