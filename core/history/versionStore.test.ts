import { afterEach, describe, expect, it, vi } from 'vitest';
import { readVersion, VERSION_LIMIT, VersionStore, type NewVersion } from './versionStore';

let n = 0;
const freshStore = () => new VersionStore(`versions-test-${++n}`);
const version = (pageId: string, at: number, extra: Partial<NewVersion> = {}): NewVersion => ({
  pageId,
  at,
  title: `v${at}`,
  state: new Uint8Array([0, 0]),
  chars: 0,
  reason: 'edit',
  ...extra,
});

afterEach(() => vi.restoreAllMocks());

describe('VersionStore', () => {
  it('lists a page\'s versions newest first, and only that page\'s', async () => {
    const store = freshStore();
    await store.add(version('p1', 200));
    await store.add(version('p2', 300));
    const saved = await store.add(version('p1', 100, { reason: 'first', chars: 12 }));
    await store.add(version('p1', 200, { title: 'same time, later id' }));
    expect((await store.list('p1')).map((v) => v.title)).toEqual(['same time, later id', 'v200', 'v100']);
    expect(await store.latest('p1')).toMatchObject({ title: 'same time, later id' });
    expect(await store.latest('none')).toBeNull();
    expect(saved).toMatchObject({ pageId: 'p1', at: 100, reason: 'first', chars: 12 });
    expect(typeof saved.id).toBe('number');
    expect([...(await store.list('p1')).at(-1)!.state]).toEqual([0, 0]);
  });

  it('keeps the newest 100 of a page: the 101st save removes the oldest', async () => {
    const store = freshStore();
    for (let i = 1; i <= VERSION_LIMIT; i++) await store.add(version('p1', i));
    await store.add(version('p2', 1));
    expect(await store.list('p1')).toHaveLength(VERSION_LIMIT);
    await store.add(version('p1', 101));
    const kept = await store.list('p1');
    expect(kept).toHaveLength(VERSION_LIMIT);
    expect(kept[0].at).toBe(101);
    expect(kept.at(-1)!.at).toBe(2);
    expect(await store.list('p2')).toHaveLength(1);
  });

  it('deletes every version of the given pages', async () => {
    const store = freshStore();
    for (const page of ['p1', 'p1', 'p2', 'p3']) await store.add(version(page, 1));
    await store.deleteFor(['p1', 'p2']);
    expect(await store.list('p1')).toEqual([]);
    expect(await store.list('p2')).toEqual([]);
    expect(await store.list('p3')).toHaveLength(1);
  });

  it('reads the list of an unavailable database as empty, but refuses to answer the latest', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(indexedDB, 'open').mockImplementation(() => {
      throw new Error('IndexedDB is unavailable');
    });
    const store = freshStore();
    expect(await store.list('p1')).toEqual([]);
    await expect(store.latest('p1')).rejects.toThrow('unavailable');
  });
});

describe('readVersion', () => {
  it.each([
    ['not an object', 'x', null],
    ['no id', { pageId: 'p' }, null],
    ['no page', { id: 1 }, null],
  ])('drops a record with %s', (_what, raw, expected) => {
    expect(readVersion(raw)).toBe(expected);
  });

  it('fills damaged fields with safe values', () => {
    expect(readVersion({ id: 3, pageId: 'p', at: 'soon', title: 7, state: 'bytes', chars: Number.NaN, reason: 'whim' })).toEqual({
      id: 3,
      pageId: 'p',
      at: 0,
      title: '',
      state: new Uint8Array(),
      chars: 0,
      reason: 'edit',
    });
    expect([...readVersion({ id: 1, pageId: 'p', state: new Uint8Array([1, 2]).buffer })!.state]).toEqual([1, 2]);
  });
});
