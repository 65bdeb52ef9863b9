import * as Y from 'yjs';
import { ID_ALPHABET } from '../../core/shared/newId';
import { keysAfter } from '../../core/shared/orderKey';
import { seededRandom } from '../../core/shared/seededRandom';
export { seededRandom };

// A seeded workspace for benchmarks: a page tree of any size, up to a given
// depth, with titles made of real words. The same seed gives the same workspace.

export const TITLE_WORDS: readonly string[] = `
project meeting notes budget review plan design team client launch report draft schedule research summary
garden tomato seed water soil harvest compost spring summer autumn winter frost basil pepper onion carrot
recipe flour butter sugar oven bake dough yeast salt olive garlic lemon ginger cardamom saffron risotto
travel flight hotel station ticket passport museum beach mountain river bridge harbour island village market
invoice payment contract tax account balance salary expense quarter revenue forecast margin supplier order
software release bug feature server database query index cache latency deploy build test module interface
reading chapter novel author library poem essay history letter journal archive lecture course exam thesis
weekly monthly yearly ideas goals habits tasks inbox someday reference wiki onboarding roadmap retro`
  .split(/\s+/)
  .filter(Boolean);

export interface GeneratedWorkspace {
  /** The workspace document holding every page. */
  readonly doc: Y.Doc;
  /** Page ids in creation order (parents before children). */
  readonly ids: readonly string[];
  /** Page id to depth (1 for top level). */
  readonly depth: ReadonlyMap<string, number>;
}

export interface WorkspaceShape {
  pages: number;
  /** Deepest level of the tree; 6 unless told. */
  maxDepth?: number;
  seed?: number;
  /** Time stamp of the first page; pages are a minute apart. */
  start?: number;
}

function idFrom(random: () => number): string {
  let id = '';
  for (let i = 0; i < 12; i++) id += ID_ALPHABET[Math.floor(random() * 64)];
  return id;
}

/** A title of one to four words, capitalised. */
export function titleFrom(random: () => number): string {
  const count = 1 + Math.floor(random() * 4);
  const words: string[] = [];
  for (let i = 0; i < count; i++) words.push(TITLE_WORDS[Math.floor(random() * TITLE_WORDS.length)]);
  const text = words.join(' ');
  return text[0].toUpperCase() + text.slice(1);
}

/**
 * Builds the page entries of a workspace document in one transaction, laid out
 * as the workspace store writes them. About a tenth of the pages sit at the top
 * level; the rest go under a random earlier page that is not at the deepest level.
 */
export function generateWorkspace(shape: WorkspaceShape): GeneratedWorkspace {
  const random = seededRandom(shape.seed ?? 1);
  const maxDepth = shape.maxDepth ?? 6;
  const start = shape.start ?? Date.UTC(2026, 0, 1);
  const doc = new Y.Doc();
  const pages = doc.getMap<Y.Map<unknown>>('pages');
  const ids: string[] = [];
  const depth = new Map<string, number>();
  const parents: string[] = [];
  const lastKey = new Map<string | null, string | null>();
  doc.transact(() => {
    for (let i = 0; i < shape.pages; i++) {
      const id = idFrom(random);
      const parentId = parents.length === 0 || random() < 0.1 ? null : parents[Math.floor(random() * parents.length)];
      const level = parentId === null ? 1 : depth.get(parentId)! + 1;
      const [order] = keysAfter(lastKey.get(parentId) ?? null, 1);
      lastKey.set(parentId, order);
      const at = start + i * 60_000;
      const entry = new Y.Map<unknown>();
      for (const [key, value] of Object.entries({
        id,
        title: titleFrom(random),
        icon: null,
        parentId,
        order,
        createdAt: at,
        updatedAt: at,
        createdBy: 'me',
        editedBy: 'me',
      })) {
        entry.set(key, value);
      }
      pages.set(id, entry);
      ids.push(id);
      depth.set(id, level);
      if (level < maxDepth) parents.push(id);
    }
    doc.getMap('info').set('seeded', true);
  });
  return { doc, ids, depth };
}
