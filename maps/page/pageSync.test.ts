import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { makeStore, tree } from '../store/testing';
import { MapPageSync, SAVE_RETRY_MS, type PageSyncDeps } from './pageSync';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function setup(readOnly = false, flush: () => Promise<void> = () => Promise.resolve()) {
  const { store } = makeStore();
  const ids = tree(store, 'C>Alpha');
  const page = { links: [] as readonly string[], text: [] as string[], touches: 0, flushes: 0 };
  const deps: PageSyncDeps = {
    store,
    readOnly,
    links: () => page.links,
    setLinks: (l) => {
      page.links = l;
    },
    setText: (t) => page.text.push(t),
    touch: () => page.touches++,
    flush: () => {
      page.flushes++;
      return flush();
    },
    now: () => Date.now(),
  };
  const sync = new MapPageSync(deps);
  return { store, ids, page, sync };
}

it('keeps the page links equal to the pages the ideas link to', () => {
  const { store, ids, page, sync } = setup();
  const stop = sync.start();
  store.updateNode(ids.Alpha, { linkedPageIds: ['p2', 'p1'] });
  expect(page.links).toEqual(['p1', 'p2']);
  store.updateNode(ids.Alpha, { linkedPageIds: [] });
  expect(page.links).toEqual([]);
  stop();
});

it('sets the search text at once, again after edits settle, and on close when pending', async () => {
  const { store, ids, page, sync } = setup();
  const stop = sync.start();
  expect(page.text).toEqual(['C\nAlpha']);
  store.updateNode(ids.Alpha, { title: 'Beta' });
  store.updateNode(ids.Alpha, { title: 'Gamma' });
  expect(sync.saveStatus).toBe('saving');
  await vi.advanceTimersByTimeAsync(1000);
  expect(page.text).toEqual(['C\nAlpha', 'C\nGamma']);
  expect(page.flushes).toBe(1);
  expect(sync.saveStatus).toBe('saved');
  expect(page.touches).toBe(1);
  store.updateNode(ids.Alpha, { title: 'Delta' });
  stop();
  expect(page.text.at(-1)).toBe('C\nDelta');
  expect(page.flushes).toBe(2);
});

it('retries a failed save and says so', async () => {
  let fail = true;
  const { store, ids, page, sync } = setup(false, () => (fail ? Promise.reject(new Error('disk')) : Promise.resolve()));
  const stop = sync.start();
  store.updateNode(ids.Alpha, { title: 'x' });
  await vi.advanceTimersByTimeAsync(600);
  expect(sync.saveStatus).toBe('error');
  fail = false;
  await vi.advanceTimersByTimeAsync(SAVE_RETRY_MS);
  expect(sync.saveStatus).toBe('saved');
  expect(page.flushes).toBe(2);
  stop();
});

it('never writes the page of a read-only map, but still gives its text', async () => {
  const { store, ids, page, sync } = setup(true);
  const stop = sync.start();
  store.updateNode(ids.Alpha, { linkedPageIds: ['p1'] });
  await vi.advanceTimersByTimeAsync(3000);
  expect(page).toMatchObject({ links: [], touches: 0, flushes: 0, text: ['C\nAlpha'] });
  stop();
});

it('saves at once when the window is about to close', async () => {
  const { store, ids, page, sync } = setup();
  const stop = sync.start();
  store.updateNode(ids.Alpha, { title: 'Now' });
  sync.flushNow();
  await vi.advanceTimersByTimeAsync(0);
  expect(page.flushes).toBe(1);
  expect(page.text.at(-1)).toBe('C\nNow');
  expect(sync.saveStatus).toBe('saved');
  stop();
  expect(page.flushes).toBe(1);
});
