import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { DocRegistry } from '../core/storage/registry';
import { WorkspaceStore } from '../core/workspace/store';
import { seededRandom } from '../core/shared/seededRandom';
import { randomEdits } from './testing/randomEdits';
import { SearchIndex, type SearchHit } from './searchIndex';
import { TextStore } from './textStore';

// The index as the search worker runs it: texts are read as they are needed, told apart by the versions kept
// beside the stored index.

let store: WorkspaceStore;
let textsDb: string;
let indexDb: string;
const opened: SearchIndex[] = [];
const registry = new DocRegistry(() => ({ whenSynced: Promise.resolve(), destroy: async () => {} }), 10);
let clock = 1_900_000_000_000;

/** A start as the worker makes it (`lazy`), or a fresh build from every text on this thread. */
async function start(kind: 'lazy' | 'fresh' = 'lazy'): Promise<SearchIndex> {
  const index = new SearchIndex(store, registry, {
    dbName: textsDb,
    indexDbName: kind === 'lazy' ? indexDb : undefined,
    lazyTexts: kind === 'lazy',
    now: () => ++clock,
    saveDelayMs: 10,
  });
  opened.push(index);
  await index.load();
  return index;
}

async function stop(index: SearchIndex, storeIt = true): Promise<void> {
  if (storeIt) await index.flush();
  await index.dispose();
}

const row = (h: SearchHit) => `${h.page.title} | ${[...h.terms].sort().join(',')} | ${h.snippet}`;
/** The answer as a set: pages re-indexed over a kept index may tie scores differently from a fresh build. */
const found = async (index: SearchIndex, q: string) => (await index.searchSettled(q, {}, 50)).map(row).sort();

/** Which texts each TextStore read, whole or by page. */
function watchReads() {
  const all = vi.spyOn(TextStore.prototype, 'readAll');
  const many = vi.spyOn(TextStore.prototype, 'readMany');
  return { all: () => all.mock.calls.length, pages: () => many.mock.calls.flatMap(([ids]) => [...ids]).sort() };
}

beforeEach(() => {
  store = new WorkspaceStore(new Y.Doc());
  textsDb = `texts-${Math.random()}`;
  indexDb = `index-${Math.random()}`;
});

afterEach(async () => {
  vi.restoreAllMocks();
  await Promise.all(opened.splice(0).map((i) => i.dispose()));
});

const ROWS: [string, string][] = [
  ['Harbour log', 'boats in the harbour at dawn, the market opens'],
  ['Garden', 'tomato and basil beds, water twice a week'],
  ['Budget', 'quarterly budget review with the team'],
  ['Zephyr notes', 'a light wind over the market square'],
  ['Recipes', 'tomato soup with basil and a little lemon'],
];
const QUERIES = ['harbour', 'tomato basil', 'ha', 'market', 'budget review', 'h', 'riverboat', 'allotment', 'lemon'];

describe('texts read as they are needed', () => {
  it('a start over the stored index reads only the texts changed since, and answers as a fresh build', async () => {
    const ids = ROWS.map(([title]) => store.createPage({ title }).id);
    const first = await start();
    ROWS.forEach(([, body], i) => first.setText(ids[i], body));
    await stop(first);
    // a session that changed a text but closed before storing the index
    const between = await start();
    between.setText(ids[0], 'riverboat engines and ropes at the harbour');
    await stop(between, false);

    const reads = watchReads();
    const again = await start();
    expect(again.startedFrom).toBe('stored');
    expect(reads.all()).toBe(0);
    expect(reads.pages()).toEqual([ids[0]]);
    const fresh = await start('fresh');
    for (const q of QUERIES) expect(await found(again, q), q).toEqual(await found(fresh, q));
    // the snippets' texts were read as results needed them, each once
    expect(reads.pages().length).toBe(new Set(reads.pages()).size);
    expect(reads.all()).toBe(1);
  });

  it('a page retitled before its text was read is found by its new title and still by its words', async () => {
    const ids = ROWS.map(([title]) => store.createPage({ title }).id);
    const first = await start();
    ROWS.forEach(([, body], i) => first.setText(ids[i], body));
    await stop(first);
    const again = await start();
    store.updatePage(ids[1], { title: 'Allotment' });
    const hits = await again.searchSettled('allotment', {}, 50);
    expect(hits.map((h) => h.page.title)).toEqual(['Allotment']);
    expect((await again.searchSettled('twice', {}, 50)).map((h) => [h.page.title, h.snippet])).toEqual([
      ['Allotment', 'tomato and basil beds, water twice a week'],
    ]);
  });

  it('reads every text once where no versions were kept yet, and keeps them for the next start', async () => {
    const ids = ROWS.map(([title]) => store.createPage({ title }).id);
    // texts stored by a build that kept no versions
    const older = new TextStore(textsDb);
    await Promise.all(ROWS.map(([, text], i) => older.put({ id: ids[i], text, at: 5 })));
    await older.close();
    const reads = watchReads();
    const first = await start();
    expect(reads.all()).toBe(1);
    expect(await found(first, 'quarterly')).toEqual(['Budget | quarterly | quarterly budget review with the team']);
    await stop(first);
    const again = await start();
    expect(again.startedFrom).toBe('stored');
    expect(reads.all()).toBe(1);
    expect(reads.pages()).toEqual([]);
  });

  it('stays equal to a fresh build over random sessions of edits (seeded)', async () => {
    for (const seedValue of [3, 11, 29]) {
      store = new WorkspaceStore(new Y.Doc());
      textsDb = `texts-${Math.random()}`;
      indexDb = `index-${Math.random()}`;
      const next = seededRandom(seedValue);
      const { say, edit, queries } = randomEdits(store, next);
      for (let session = 0; session < 5; session++) {
        const index = await start();
        for (let step = 0; step < 8; step++) {
          edit(index, 0.55);
          if (next() < 0.3) await index.searchSettled(say(1));
        }
        // the first session stores the index; later ones may close before their quiet moment
        await stop(index, session === 0 || next() < 0.5);
      }
      const lazy = await start();
      expect(lazy.startedFrom).toBe('stored');
      const fresh = await start('fresh');
      for (const q of queries) expect(await found(lazy, q), `seed ${seedValue}: ${q}`).toEqual(await found(fresh, q));
    }
  });
});
