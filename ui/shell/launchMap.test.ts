import { describe, expect, it } from 'vitest';
import type { Page } from '../../core/workspace/page';
import { existingLaunchMap, launchMap, startAddress } from './launchMap';

const page = (id: string, over: Partial<Page>): Page => ({ id, kind: null, deletedAt: null, templateOf: null, updatedAt: 0, ...over }) as Page;
const pages: Record<string, Page> = {
  old: page('old', { kind: 'neuralMap', updatedAt: 1 }),
  newer: page('newer', { kind: 'neuralMap', updatedAt: 5 }),
  trashed: page('trashed', { kind: 'neuralMap', updatedAt: 9, deletedAt: 3 }),
  tpl: page('tpl', { kind: 'neuralMap', updatedAt: 8, templateOf: '__workspace__' }),
  doc: page('doc', { updatedAt: 10 }),
};
const store = (ids: string[]) => ({ getPage: (id: string) => (ids.includes(id) ? pages[id] : undefined), everyPage: () => ids.map((id) => pages[id]) });

describe('the map a launch opens', () => {
  it.each([
    ['the last map while it is live', 'old', ['old', 'newer', 'doc'], 'old'],
    ['the newest map when the last one is in Trash', 'trashed', ['old', 'newer', 'trashed'], 'newer'],
    ['the newest map when the last one is a template', 'tpl', ['old', 'tpl'], 'old'],
    ['the newest map when the last one is a plain page', 'doc', ['old', 'doc'], 'old'],
    ['the newest map when the last one is gone', 'missing', ['newer', 'old'], 'newer'],
    ['the newest map when none was shown', null, ['old', 'newer'], 'newer'],
    ['nothing when there are only trashed maps and pages', null, ['trashed', 'tpl', 'doc'], null],
  ])('%s', (_, last, ids, want) => {
    expect(existingLaunchMap(last, store(ids))).toBe(want);
  });

  it('creates "My first map" only when there is none, and falls back to nothing when that fails', async () => {
    const made: string[] = [];
    const create = (title: string) => (made.push(title), Promise.resolve('fresh'));
    expect(await launchMap(null, store(['old']), create)).toBe('old');
    expect(made).toEqual([]);
    expect(await launchMap(null, store(['doc']), create)).toBe('fresh');
    expect(made).toEqual(['My first map']);
    expect(await launchMap(null, store([]), () => Promise.reject(new Error('disk full')))).toBeNull();
  });
});

describe('the start address', () => {
  it.each([
    ['a page link wins over the launch map', '#/page/doc', 'map', 'first', null],
    ['a maps route stays', '#/maps', 'map', null, null],
    ['the launch map first', '', 'map', 'first', '#/page/map'],
    ['the launch map for a bare #', '#', 'map', null, '#/page/map'],
    ['the first page without a launch map', '', null, 'first', '#/page/first'],
    ['home with neither', '', null, null, '#/home'],
  ] as const)('%s', (_, hash, map, first, want) => {
    expect(startAddress(hash, map, first)).toBe(want);
  });
});
