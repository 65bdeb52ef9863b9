import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { openDB } from 'idb';
import { DocRegistry } from '../core/storage/registry';
import { WorkspaceStore } from '../core/workspace/store';
import { seededRandom } from '../core/shared/seededRandom';
import { randomEdits } from './testing/randomEdits';
import { SearchIndex } from './searchIndex';
import { INDEX_FORMAT, indexChecksum, type StoredIndex } from './storedIndex';

let store: WorkspaceStore;
let textsDb: string;
let indexDb: string;
const opened: SearchIndex[] = [];
const registry = new DocRegistry(() => ({ whenSynced: Promise.resolve(), destroy: async () => {} }), 10);
let clock = 1_800_000_000_000;

/** A new start of the index over the same store and databases; `stored` false builds it without the kept index. */
async function start(stored = true): Promise<SearchIndex> {
  const index = new SearchIndex(store, registry, { dbName: textsDb, indexDbName: stored ? indexDb : undefined, now: () => ++clock, saveDelayMs: 10 });
  opened.push(index);
  await index.load();
  return index;
}

/** Closes an index after storing it, as a window going away a while after the last edit would have. */
async function stop(index: SearchIndex): Promise<void> {
  await index.flush();
  await index.dispose();
}

const answer = (index: SearchIndex, q: string) => index.search(q, {}, 50).map((h) => [h.page.title, h.terms.slice().sort().join(','), h.snippet]);
/** The same answer as a set: pages re-indexed over a kept index leave term statistics that may tie scores differently. */
const found = (index: SearchIndex, q: string) => answer(index, q).map((row) => row.join(' | ')).sort();

const QUERIES = ['harbour', 'tomato basil', 'ha', 'zephyr', 'market', 'budget review', 'h', 'riverboat'];

beforeEach(() => {
  store = new WorkspaceStore(new Y.Doc());
  textsDb = `texts-${Math.random()}`;
  indexDb = `index-${Math.random()}`;
});

afterEach(async () => {
  await Promise.all(opened.splice(0).map((i) => i.dispose()));
});

/** Pages with texts, given as [title, body] rows; returns their ids. */
async function seed(rows: [string, string][]): Promise<string[]> {
  const ids = rows.map(([title]) => store.createPage({ title }).id);
  const first = await start();
  rows.forEach(([, body], i) => first.setText(ids[i], body));
  await stop(first);
  return ids;
}

const ROWS: [string, string][] = [
  ['Harbour log', 'boats in the harbour at dawn, the market opens'],
  ['Garden', 'tomato and basil beds, water twice a week'],
  ['Budget', 'quarterly budget review with the team'],
  ['Zephyr notes', 'a light wind over the market square'],
  ['Recipes', 'tomato soup with basil and a little lemon'],
];

describe('the stored index', () => {
  it('is read back at the next start and answers exactly as a fresh build', async () => {
    await seed(ROWS);
    const again = await start();
    expect(again.startedFrom).toBe('stored');
    const fresh = await start(false);
    expect(fresh.startedFrom).toBe('fresh');
    for (const q of QUERIES) expect(answer(again, q), q).toEqual(answer(fresh, q));
  });

  it('catches up with texts, titles and the trash changed after it was stored', async () => {
    const [harbour, garden, budget] = await seed(ROWS);
    // a session that changed things but never stored the index (it closed before its quiet moment)
    const between = await start(false);
    between.setText(harbour, 'riverboat engines and ropes');
    store.updatePage(garden, { title: 'Allotment' });
    store.deletePages([budget]);
    await between.dispose();

    const again = await start();
    expect(again.startedFrom).toBe('stored');
    expect(answer(again, 'riverboat').map(([title]) => title)).toEqual(['Harbour log']);
    expect(answer(again, 'dawn')).toEqual([]);
    expect(answer(again, 'allotment').map(([title]) => title)).toEqual(['Allotment']);
    expect(answer(again, 'quarterly')).toEqual([]);
    const fresh = await start(false);
    for (const q of [...QUERIES, 'allotment', 'garden', 'quarterly']) expect(found(again, q), q).toEqual(found(fresh, q));
  });

  it('is rebuilt from the texts when most pages changed since it was stored', async () => {
    const rows = Array.from({ length: 240 }, (_, i): [string, string] => [`Page ${i}`, `words of page ${i}`]);
    const ids = await seed(rows);
    const between = await start(false);
    ids.slice(0, 130).forEach((id, i) => between.setText(id, `rewritten page ${i} about riverboats`));
    await between.dispose();
    const again = await start();
    expect(again.startedFrom).toBe('fresh');
    expect(answer(again, 'riverboats')).toHaveLength(50);
    expect(again.search('riverboats', {}, 1000)).toHaveLength(130);
  });

  /** Overwrites the stored record with what `damage` makes of it. */
  async function damageRecord(damage: (record: StoredIndex) => unknown): Promise<void> {
    const db = await openDB(indexDb);
    const record = (await db.get('indexes', 'workspace')) as StoredIndex;
    await db.put('indexes', damage(record) as StoredIndex);
    db.close();
  }
  const resealed = (record: StoredIndex): StoredIndex => ({
    ...record,
    checksum: indexChecksum(record.format, record.versions, record.titles, record.index.size),
  });

  it.each<[string, (record: StoredIndex) => unknown]>([
    ['not a record at all', (r) => ({ key: r.key, junk: true })],
    ['of an older format', (r) => resealed({ ...r, format: INDEX_FORMAT + 1 })],
    ['with a checksum that does not hold', (r) => ({ ...r, titles: r.titles.map(([id], i) => [id, i === 0 ? 'Changed on disk' : r.titles[i][1]]) })],
    ['cut short', (r) => ({ ...r, index: r.index.slice(0, r.index.size / 2) })],
    ['cut short and resealed', (r) => resealed({ ...r, index: r.index.slice(0, r.index.size / 2) })],
    ['holding its index as text', (r) => ({ ...r, index: 'not a blob' })],
    ['naming pages its index lacks', (r) => resealed({ ...r, titles: [...r.titles, ['ghost', 'Ghost']], versions: [...r.versions, ['ghost', 0]] })],
    ['whose index is of an unknown layout', (r) => resealed({ ...r, index: new Blob([JSON.stringify({ serializationVersion: 99 })]) })],
    ['whose index is not JSON', (r) => resealed({ ...r, index: new Blob(['{"documentCount": 5, "ind']) })],
    ['with versions of the wrong kind', (r) => ({ ...r, versions: 'many' })],
  ])('is rebuilt when the record is %s, and start-up goes on', async (_name, damage) => {
    await seed(ROWS);
    await damageRecord(damage);
    const again = await start();
    expect(again.isReady).toBe(true);
    expect(again.startedFrom).toBe('fresh');
    const fresh = await start(false);
    for (const q of QUERIES) expect(answer(again, q), q).toEqual(answer(fresh, q));
    // and the rebuilt index is stored again, sound
    await stop(again);
    expect((await start()).startedFrom).toBe('stored');
  });

  it('stays equal to a fresh build over random sessions of edits (seeded)', async () => {
    for (const seedValue of [1, 7, 42]) {
      store = new WorkspaceStore(new Y.Doc());
      textsDb = `texts-${Math.random()}`;
      indexDb = `index-${Math.random()}`;
      const next = seededRandom(seedValue);
      const { edit, queries } = randomEdits(store, next);
      for (let session = 0; session < 4; session++) {
        const index = await start();
        for (let step = 0; step < 8; step++) {
          edit(index, 0.6);
        }
        index.search('x');
        // some sessions store the index at their end, others close before their quiet moment
        if (next() < 0.5) await stop(index);
        else await index.dispose();
      }
      const stored = await start();
      expect(stored.startedFrom).toBe('stored');
      const fresh = await start(false);
      for (const q of queries)
        expect(found(stored, q), `seed ${seedValue}: ${q}`).toEqual(found(fresh, q));
    }
  });
});
