import type MiniSearch from 'minisearch';
import type { Query, SearchOptions, SearchResult } from 'minisearch';
import type { IndexedDoc } from './options';

/** One page's match for a whole query: its score and the index terms that matched. */
export interface QueryMatch {
  id: string;
  score: number;
  terms: string[];
}

/** How many typed words' results are kept: a few queries' worth while typing, and the keys guessed ahead. */
const KEPT = 32;

/** Kept results carry no per-field match details: nothing here reads them, and they are most of a result's size. */
const NO_MATCH: SearchResult['match'] = Object.freeze({}) as SearchResult['match'];

/** A word's results as kept: the same ids, scores and terms, with equal term lists shared between pages. */
function compact(results: readonly SearchResult[]): SearchResult[] {
  const lists = new Map<string, string[]>();
  const shared = (terms: string[]) => {
    const key = terms.join('\u0000');
    const known = lists.get(key);
    if (known !== undefined) return known;
    lists.set(key, terms);
    return terms;
  };
  return results.map((r) => ({ id: r.id, score: r.score, terms: shared(r.terms), queryTerms: shared(r.queryTerms), match: NO_MATCH }));
}

/**
 * Each typed word's results, kept until the index changes. Typing a query runs every word again on each key,
 * though only the last one changed; and a query whose words are found in no page together is answered from
 * the same parts combined with OR, without asking the index again.
 */
export class TermResults {
  private readonly kept = new Map<string, SearchResult[]>();
  private ids = new WeakMap<SearchResult[], ReadonlySet<string>>();

  /** Forgets everything; called on every change to the index. */
  clear(): void {
    this.kept.clear();
    this.ids = new WeakMap();
  }

  /** Whether a word's results are kept. */
  has(key: string): boolean {
    return this.kept.has(key);
  }

  /** The pages a word's results found, made once per kept result. */
  idsOf(results: SearchResult[]): ReadonlySet<string> {
    let ids = this.ids.get(results);
    if (ids === undefined) {
      ids = new Set(results.map((result) => String(result.id)));
      this.ids.set(results, ids);
    }
    return ids;
  }

  /** The results of one word's query, from the index or kept from an earlier key. */
  of(mini: MiniSearch<IndexedDoc>, key: string, query: Query, options: SearchOptions): SearchResult[] {
    let results = this.kept.get(key);
    if (results !== undefined) {
      // most recently used last
      this.kept.delete(key);
    } else {
      results = compact(mini.search(query, options));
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
  return matchParts(parts, combineWith).sort((a, b) => b.score - a.score);
}

/** One page's running total while the parts are combined; its arrays are the first part's until a second adds to them. */
interface Entry {
  raw: number;
  queryTerms: readonly string[];
  terms: readonly string[];
  /** How many parts found the page. */
  seen: number;
  owned: boolean;
}

/**
 * `combineParts` without the final sort: the caller takes the best few. For AND the smallest part leads, so
 * a word that matches most of the workspace costs one lookup per page instead of an entry per page.
 */
export function matchParts(parts: readonly SearchResult[][], combineWith: 'AND' | 'OR'): QueryMatch[] {
  if (parts.length === 0) return [];
  // one word: the engine's own answer, already combined
  if (parts.length === 1) return parts[0].map((result) => ({ id: String(result.id), score: result.score, terms: result.terms }));
  const order = parts.map((_, i) => i);
  if (combineWith === 'AND') order.sort((a, b) => parts[a].length - parts[b].length);
  const combined = new Map<string, Entry>();
  // a word's query terms and matched terms are a handful: arrays with a membership check beat sets here
  const merge = (entry: Entry, result: SearchResult) => {
    if (!entry.owned) {
      entry.queryTerms = [...entry.queryTerms];
      entry.terms = [...entry.terms];
      entry.owned = true;
    }
    const queryTerms = entry.queryTerms as string[];
    const terms = entry.terms as string[];
    for (const term of result.queryTerms) if (!queryTerms.includes(term)) queryTerms.push(term);
    for (const term of result.terms) if (!terms.includes(term)) terms.push(term);
  };
  for (const result of parts[order[0]]) {
    combined.set(String(result.id), {
      raw: result.score / Math.max(1, result.queryTerms.length),
      queryTerms: result.queryTerms,
      terms: result.terms,
      seen: 1,
      owned: false,
    });
  }
  for (let n = 1; n < order.length; n++) {
    for (const result of parts[order[n]]) {
      const id = String(result.id);
      const entry = combined.get(id);
      const raw = result.score / Math.max(1, result.queryTerms.length);
      if (entry === undefined) {
        if (combineWith === 'OR') combined.set(id, { raw, queryTerms: result.queryTerms, terms: result.terms, seen: 1, owned: false });
        continue;
      }
      // AND: a page a smaller part missed is already out
      if (combineWith === 'AND' && entry.seen !== n) continue;
      entry.raw += raw;
      entry.seen++;
      merge(entry, result);
    }
  }
  const matches: QueryMatch[] = [];
  for (const [id, entry] of combined) {
    if (combineWith === 'AND' && entry.seen !== order.length) continue;
    matches.push({ id, score: entry.raw * Math.max(1, entry.queryTerms.length), terms: entry.terms as string[] });
  }
  return matches;
}

/** The first `limit` matches, in their (best-first) order, that `pick` keeps. */
export function firstPassing<T>(matches: readonly QueryMatch[], limit: number, pick: (match: QueryMatch) => T | null): T[] {
  const out: T[] = [];
  for (const match of matches) {
    if (out.length >= limit) break;
    const kept = pick(match);
    if (kept !== null) out.push(kept);
  }
  return out;
}

/**
 * The best `limit` of unsorted matches that `pick` keeps, best first; ties keep the order they came in, as a
 * stable sort would. Only the kept few are ordered, so a word found on most pages costs no sort of them all.
 */
export function bestPassing<T extends { score: number }>(matches: readonly QueryMatch[], limit: number, pick: (match: QueryMatch) => T | null): T[] {
  const best: T[] = [];
  if (!(limit > 0)) return best;
  for (const match of matches) {
    if (best.length >= limit && match.score <= best[best.length - 1].score) continue;
    const kept = pick(match);
    if (kept === null) continue;
    if (limit === Infinity) {
      best.push(kept);
      continue;
    }
    // insertion after every equal score keeps the arrival order of ties
    let at = best.length;
    while (at > 0 && best[at - 1].score < kept.score) at--;
    best.splice(at, 0, kept);
    if (best.length > limit) best.pop();
  }
  if (limit === Infinity) best.sort((a, b) => b.score - a.score);
  return best;
}
