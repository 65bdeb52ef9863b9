import type MiniSearch from 'minisearch';
import type { Query, SearchOptions, SearchResult } from 'minisearch';
import type { IndexedDoc } from './options';

/** One page's match for a whole query: its score and the index terms that matched. */
export interface QueryMatch {
  id: string;
  score: number;
  terms: string[];
}

/** How many typed words' results are kept: a few queries' worth while typing. */
const KEPT = 12;

/**
 * Each typed word's results, kept until the index changes. Typing a query runs every word again on each key,
 * though only the last one changed; and a query whose words are found in no page together is answered from
 * the same parts combined with OR, without asking the index again.
 */
export class TermResults {
  private readonly kept = new Map<string, SearchResult[]>();

  /** Forgets everything; called on every change to the index. */
  clear(): void {
    this.kept.clear();
  }

  /** The results of one word's query, from the index or kept from an earlier key. */
  of(mini: MiniSearch<IndexedDoc>, key: string, query: Query, options: SearchOptions): SearchResult[] {
    let results = this.kept.get(key);
    if (results !== undefined) {
      // most recently used last
      this.kept.delete(key);
    } else {
      results = mini.search(query, options);
      if (this.kept.size >= KEPT) this.kept.delete(this.kept.keys().next().value as string);
    }
    this.kept.set(key, results);
    return results;
  }
}

/**
 * Combines the words' results as the engine combines the parts of one query: a page's raw score is the sum
 * of its parts' raw scores, multiplied by how many distinct query terms it matched; AND keeps the pages every
 * part found, OR every page any part found. Best first.
 */
export function combineParts(parts: readonly SearchResult[][], combineWith: 'AND' | 'OR'): QueryMatch[] {
  if (parts.length === 0) return [];
  // one word: the engine's own answer, already combined and sorted
  if (parts.length === 1) return parts[0].map((result) => ({ id: String(result.id), score: result.score, terms: result.terms }));
  // a word's query terms and matched terms are a handful: arrays with a membership check beat sets here
  type Entry = { raw: number; queryTerms: string[]; terms: string[] };
  const addUnique = (into: string[], from: readonly string[]) => {
    for (const term of from) if (!into.includes(term)) into.push(term);
  };
  let combined = new Map<string, Entry>();
  const entryOf = (result: SearchResult): Entry => ({
    raw: result.score / Math.max(1, result.queryTerms.length),
    queryTerms: [...result.queryTerms],
    terms: [...result.terms],
  });
  for (const result of parts[0]) combined.set(String(result.id), entryOf(result));
  for (let i = 1; i < parts.length; i++) {
    const next = combineWith === 'AND' ? new Map<string, Entry>() : combined;
    for (const result of parts[i]) {
      const id = String(result.id);
      const entry = combined.get(id);
      if (entry === undefined) {
        if (combineWith === 'OR') next.set(id, entryOf(result));
        continue;
      }
      entry.raw += result.score / Math.max(1, result.queryTerms.length);
      addUnique(entry.queryTerms, result.queryTerms);
      addUnique(entry.terms, result.terms);
      next.set(id, entry);
    }
    combined = next;
  }
  const matches: QueryMatch[] = [];
  for (const [id, entry] of combined) matches.push({ id, score: entry.raw * Math.max(1, entry.queryTerms.length), terms: entry.terms });
  return matches.sort((a, b) => b.score - a.score);
}
