import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import MiniSearch from 'minisearch';
import { DocRegistry } from '../core/storage/registry';
import { WorkspaceStore } from '../core/workspace/store';
import { appendBlocks, contentFragment } from '../editor/content/blocks';
import type { SearchFilters } from './filters';
import { OffThreadIndex } from './offThreadIndex';
import type { FromSearchWorker, SearchPort, ToSearchWorker } from './searchProtocol';
import { SearchIndex, type SearchHit } from './searchIndex';
import { SearchWorkerHost } from './searchWorkerHost';
import { TextStore } from './textStore';

/**
 * A worker on this thread: messages cross as structured clones, each in a task of its own, as they would
 * between threads. `deaf` makes it swallow everything (a worker that never answers).
 */
function inThreadWorker(options: { deaf?: boolean } = {}) {
  const sent: ToSearchWorker[] = [];
  let ended = false;
  const port: SearchPort = {
    onmessage: null,
    onerror: null,
    postMessage(message) {
      sent.push(message);
      if (!options.deaf) setTimeout(() => !ended && host.receive(structuredClone(message)), 0);
    },
    terminate: vi.fn(() => {
      ended = true;
      void host.dispose();
    }),
  };
  const host = new SearchWorkerHost((message: FromSearchWorker) =>
    setTimeout(() => !ended && port.onmessage?.({ data: structuredClone(message) } as MessageEvent<FromSearchWorker>), 0),
  );
  return { port, sent };
}

let store: WorkspaceStore;
let textsDb: string;
let indexDb: string;
const registry = new DocRegistry(() => ({ whenSynced: Promise.resolve(), destroy: async () => {} }), 10);
const opened: OffThreadIndex[] = [];

function make(port: SearchPort): OffThreadIndex {
  const index = new OffThreadIndex(store, registry, { connect: () => port, dbName: textsDb, indexDbName: indexDb, idle: () => Promise.resolve() });
  opened.push(index);
  return index;
}

/** The answer to one request, or null when none came within a few tasks. */
function ask(index: OffThreadIndex, query: string, filters: SearchFilters = {}): Promise<SearchHit[] | null> {
  return new Promise((resolve) => {
    index.request(query, filters, 30, resolve);
    setTimeout(() => resolve(null), 200);
  });
}
const titles = (hits: SearchHit[] | null) => hits?.map((h) => h.page.title) ?? null;

beforeEach(() => {
  store = new WorkspaceStore(new Y.Doc());
  textsDb = `texts-${Math.random()}`;
  indexDb = `index-${Math.random()}`;
});

afterEach(async () => {
  vi.restoreAllMocks();
  await Promise.all(opened.splice(0).map((i) => i.dispose()));
});

describe('the index in a worker', () => {
  it('answers only the newest of requests made in a row, and runs only that one', async () => {
    store.createPage({ title: 'Heart clinic' });
    store.createPage({ title: 'Harvest' });
    const index = make(inThreadWorker().port);
    await index.load();
    const ran = vi.spyOn(SearchIndex.prototype, 'search');
    const answers: string[] = [];
    for (const q of ['h', 'he', 'hea']) index.request(q, {}, 30, () => answers.push(q));
    await expect.poll(() => answers).toEqual(['hea']);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(answers).toEqual(['hea']);
    expect(ran.mock.calls.map(([q]) => q)).toEqual(['hea']);
    // a cancelled request gets nothing
    const cancel = index.request('harvest', {}, 30, () => answers.push('harvest'));
    cancel();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(answers).toEqual(['hea']);
  });

  it('finds texts set on the window, follows titles and the trash at once, with filters and snippets', async () => {
    const trip = store.createPage({ title: 'Trip' });
    const stove = store.createPage({ title: 'Stove manual', parentId: trip.id });
    const index = make(inThreadWorker().port);
    await index.load();
    index.setText(stove.id, 'Light the burner, then open the valve slowly.');
    expect(index.textOf(stove.id)).toBe('Light the burner, then open the valve slowly.');
    const hits = await ask(index, 'valve');
    expect(titles(hits)).toEqual(['Stove manual']);
    expect(hits?.[0].snippet).toBe('Light the burner, then open the valve slowly.');
    expect(hits?.[0].page).toBe(store.getPage(stove.id));
    // the rename reaches the worker with the search, without waiting for the title timer
    store.updatePage(stove.id, { title: 'Camping stove' });
    expect(titles(await ask(index, 'camping'))).toEqual(['Camping stove']);
    expect(titles(await ask(index, 'valve', { inPage: trip.id }))).toEqual(['Camping stove']);
    expect(titles(await ask(index, 'valve', { inPage: stove.id }))).toEqual([]);
    store.deletePages([stove.id]);
    expect(titles(await ask(index, 'valve'))).toEqual([]);
    store.restorePages([stove.id]);
    expect(titles(await ask(index, 'valve'))).toEqual(['Camping stove']);
    index.forget(store.purgePages([stove.id]));
    expect(index.textOf(stove.id)).toBe('');
    expect(titles(await ask(index, 'valve'))).toEqual([]);
  });

  it('reads its stored index back at the next start, with a page edited just before', async () => {
    const log = store.createPage({ title: 'Log' });
    const first = make(inThreadWorker().port);
    await first.load();
    expect(first.startedFrom).toBe('fresh');
    first.setText(log.id, 'anchor chain');
    await first.flush();
    first.setText(log.id, 'mooring rope');
    await first.dispose();
    const again = make(inThreadWorker().port);
    await again.load();
    expect(again.startedFrom).toBe('stored');
    expect(titles(await ask(again, 'mooring'))).toEqual(['Log']);
    expect(titles(await ask(again, 'anchor'))).toEqual([]);
  });

  it('takes the texts of stale pages in idle moments and hands them to the worker', async () => {
    const page = store.createPage({ title: 'Notes' });
    // held open, as the page view would, so the in-memory document stays for the backfill to read
    const held = registry.acquire(`page:${page.id}`);
    appendBlocks(contentFragment(await held.ready), [{ type: 'paragraph', content: [{ type: 'text', text: 'kestrel sighting' }] }]);
    const index = make(inThreadWorker().port);
    await index.load();
    await index.backfill();
    expect(index.pending()).toBe(0);
    expect(titles(await ask(index, 'kestrel'))).toEqual(['Notes']);
    held.release();
  });

  it('reads no texts in the window at start: the backfill goes by the times the worker sent, a text asked for arrives later', async () => {
    const log = store.createPage({ title: 'Log' });
    const first = make(inThreadWorker().port);
    await first.load();
    first.setText(log.id, 'anchor chain and mooring rope');
    await first.flush();
    await first.dispose();

    const windowReads: string[] = [];
    const readAll = TextStore.prototype.readAll;
    const readMany = TextStore.prototype.readMany;
    const again = make(inThreadWorker().port);
    const windowStore = (again as unknown as { db: TextStore }).db;
    vi.spyOn(TextStore.prototype, 'readAll').mockImplementation(function (this: TextStore) {
      if (this === windowStore) windowReads.push('all');
      return readAll.call(this);
    });
    vi.spyOn(TextStore.prototype, 'readMany').mockImplementation(function (this: TextStore, ids: readonly string[]) {
      if (this === windowStore) windowReads.push(...ids);
      return readMany.call(this, ids);
    });
    const opening = vi.spyOn(registry, 'with');
    await again.load();
    expect(windowReads).toEqual([]);
    // the stored text is as new as the page: nothing to open
    await again.backfill();
    expect(opening).not.toHaveBeenCalled();
    const hits = await ask(again, 'mooring');
    expect(hits?.map((h) => h.snippet)).toEqual(['anchor chain and mooring rope']);
    expect(windowReads).toEqual([]);

    let heard = 0;
    const stop = again.subscribe(() => heard++);
    expect(again.textOf(log.id)).toBe('');
    await expect.poll(() => again.textOf(log.id)).toBe('anchor chain and mooring rope');
    expect(heard).toBeGreaterThan(0);
    expect(again.textsArrived()).toBe(1);
    expect(windowReads).toEqual([log.id]);
    stop();
  });

  it('asks ahead for the likely next keys while idle, so the next key finds its word already asked', async () => {
    for (const title of ['Harbour log', 'Harvest notes', 'Hardware list', 'Heron', 'Tomato beds']) store.createPage({ title });
    const index = make(inThreadWorker().port);
    await index.load();
    const prepared = vi.spyOn(SearchIndex.prototype, 'prepare');
    expect(titles(await ask(index, 'ha'))).toHaveLength(3);
    await expect.poll(() => prepared.mock.calls.map(([q]) => q)).toContain('har');
    const asked = vi.spyOn(MiniSearch.prototype, 'search');
    expect(titles(await ask(index, 'har'))?.sort()).toEqual(['Hardware list', 'Harvest notes', 'Harbour log'].sort());
    // the index was asked again only ahead of the keys after it, never for the word "har" itself
    expect(asked.mock.calls.filter(([query]) => JSON.stringify(query).includes('"har"'))).toEqual([]);
  });

  it('answers on this thread when a search fails in the worker, the failed request included', async () => {
    store.createPage({ title: 'Harbour log' });
    const index = make(inThreadWorker().port);
    await index.load();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(SearchIndex.prototype, 'searchSettled').mockRejectedValueOnce(new Error('index broke'));
    const hits = new Promise<SearchHit[]>((resolve) => index.request('harbour', {}, 30, resolve));
    expect(titles(await hits)).toEqual(['Harbour log']);
    expect(index.runsOffThread).toBe(false);
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('[search]'), 'index broke');
  });

  it('searches on this thread when the worker fails, from the texts it has', async () => {
    const page = store.createPage({ title: 'Harbour log' });
    const { port } = inThreadWorker({ deaf: true });
    const index = make(port);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const loading = index.load();
    index.setText(page.id, 'boats at dawn');
    const waiting = ask(index, 'dawn');
    port.onerror?.({ message: 'boom', preventDefault() {} } as ErrorEvent);
    await loading;
    expect(index.runsOffThread).toBe(false);
    expect(port.terminate).toHaveBeenCalled();
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('[search]'), 'boom');
    // the request made before the failure is answered too
    expect(titles(await waiting)).toEqual(['Harbour log']);
    expect(titles(await ask(index, 'boats'))).toEqual(['Harbour log']);
  });
});
