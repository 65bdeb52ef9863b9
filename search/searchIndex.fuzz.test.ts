import { afterEach, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { DocRegistry } from '../core/storage/registry';
import { WorkspaceStore } from '../core/workspace/store';
import { SearchIndex } from './searchIndex';
import { seededRandom as rng } from '../core/shared/seededRandom';

// An index kept up to date by many small changes must answer like one built from the final state.


const WORDS = ['apple', 'apricot', 'banana', 'band', 'bandit', 'cherry', 'chess', 'delta', 'deltoid', 'echo', 'eclipse', 'fig', '心脏', '衰竭', 'c++', 'naïve'];
const QUERIES = ['ap', 'apple', 'band', 'ban che', 'delta echo', 'fig', 'eclipse apple', '衰竭', 'c++', 'naive', 'chess x', ''];

const registry = new DocRegistry(() => ({ whenSynced: Promise.resolve(), destroy: async () => {} }), 10);
const made: SearchIndex[] = [];

afterEach(async () => {
  await Promise.all(made.splice(0).map((i) => i.dispose()));
});

function newIndex(store: WorkspaceStore, tag: string): SearchIndex {
  const index = new SearchIndex(store, registry, { dbName: `fuzz-${tag}-${Math.random()}`, now: () => 1 });
  made.push(index);
  return index;
}

describe('incremental index', () => {
  it.each([1, 2, 3, 7, 42, 1234])('equals a rebuilt one (seed %i)', async (seed) => {
    const next = rng(seed);
    const pick = <T,>(list: readonly T[]): T => list[Math.floor(next() * list.length)];
    const phrase = (n: number) => Array.from({ length: n }, () => pick(WORDS)).join(next() < 0.3 ? '\n' : ' ');
    const store = new WorkspaceStore(new Y.Doc(), { now: () => 1 });
    const live = newIndex(store, 'live');
    await live.load();
    const ids: string[] = [];
    for (let step = 0; step < 300; step++) {
      const roll = next();
      const id = ids.length > 0 ? pick(ids) : null;
      const page = id === null ? undefined : store.getPage(id);
      if (roll < 0.2 || page === undefined) {
        ids.push(store.createPage({ title: phrase(1 + Math.floor(next() * 2)), parentId: id !== null && next() < 0.5 ? id : null }).id);
      } else if (roll < 0.45) {
        live.setText(page.id, phrase(Math.floor(next() * 12)));
      } else if (roll < 0.6) {
        store.updatePage(page.id, { title: phrase(1 + Math.floor(next() * 2)) });
      } else if (roll < 0.7) {
        store.deletePages([page.id]);
      } else if (roll < 0.8) {
        store.restorePages([page.id]);
      } else if (roll < 0.85) {
        const removed = store.purgePages([page.id]);
        live.forget(removed);
        for (const gone of removed) ids.splice(ids.indexOf(gone), 1);
      } else {
        // searches in between drive the title updates, as the dialog does
        live.search(pick(QUERIES));
      }
    }
    const rebuilt = newIndex(store, 'rebuilt');
    for (const page of store.everyPage()) rebuilt.setText(page.id, live.textOf(page.id));
    await rebuilt.load();
    for (const query of QUERIES) {
      for (const titleOnly of [false, true]) {
        const a = live.search(query, { titleOnly }, 1000);
        const b = rebuilt.search(query, { titleOnly }, 1000);
        const key = (hits: typeof a) => hits.map((h) => `${h.page.id} ${[...h.terms].sort().join(',')} ${h.snippet}`).sort();
        expect(key(a), `${query} ${titleOnly}`).toEqual(key(b));
      }
    }
  });
});
