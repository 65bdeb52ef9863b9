import type { WorkspaceStore } from '../../core/workspace/store';
import type { SearchIndex } from '../searchIndex';

const WORDS = 'harbour market tomato basil budget review zephyr river lemon garden wind boats'.split(' ');

/**
 * Seeded edits for comparing a stored or lazily read index with a fresh
 * build: 30 pages with random titles, then random texts, retitles, deletes
 * and restores. The same `next` gives the same workspace.
 */
export function randomEdits(store: WorkspaceStore, next: () => number) {
  const say = (n: number) => Array.from({ length: n }, () => WORDS[Math.floor(next() * WORDS.length)]).join(' ');
  const ids = Array.from({ length: 30 }, () => store.createPage({ title: say(2) }).id);
  /** One edit; `textShare` of them set a page's text. */
  const edit = (index: SearchIndex, textShare: number) => {
    const id = ids[Math.floor(next() * ids.length)];
    const roll = next();
    if (roll < textShare) index.setText(id, say(12));
    else if (roll < 0.85) store.updatePage(id, { title: say(2) });
    else if (store.getPage(id)?.deletedAt === null) store.deletePages([id]);
    else store.restorePages([id]);
  };
  return { words: WORDS, say, edit, queries: [...WORDS, 'ha', 'r', 'market basil'] };
}
