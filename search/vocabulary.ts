import { termsOf } from './titleMatch';

/** How long a word may be and still be expanded here rather than by the index's own prefix walk. */
export const SHORT_WORD = 3;

/**
 * Every term the index has been given, with how often it was seen, bucketed by its first one to three
 * letters, so a short typed word expands to its most frequent continuations without walking the whole
 * index. Counts only grow: a term an edit removed matches nothing and costs one slot until the next start.
 */
export class Vocabulary {
  private readonly counts = new Map<string, number>();
  private readonly buckets = new Map<string, string[]>();

  /** Counts one occurrence of a processed term. */
  add(term: string): void {
    this.addCount(term, 1);
  }

  /** Counts `count` occurrences of a processed term at once, as when an index is read back from storage. */
  addCount(term: string, count: number): void {
    const seen = this.counts.get(term);
    if (seen !== undefined) {
      this.counts.set(term, seen + count);
      return;
    }
    this.counts.set(term, count);
    const chars = [...term];
    for (let n = 1; n <= Math.min(SHORT_WORD, chars.length); n++) {
      const key = chars.slice(0, n).join('');
      const bucket = this.buckets.get(key);
      if (bucket === undefined) this.buckets.set(key, [term]);
      else bucket.push(term);
    }
  }

  /** Counts every term of a serialised index, each as often as it occurs in its documents' fields. */
  addIndexCounts(index: readonly [string, Record<string, Record<string, number>>][]): void {
    for (const [term, fields] of index) {
      let count = 0;
      for (const docs of Object.values(fields)) for (const freq of Object.values(docs)) count += freq;
      this.addCount(term, count);
    }
  }

  /** Forgets every term. */
  clear(): void {
    this.counts.clear();
    this.buckets.clear();
  }

  /**
   * The characters most likely to be typed after `prefix`, most likely first: those that continue the known
   * terms beginning with it, weighed by how often each term was seen. For an empty prefix, first characters.
   */
  nextChars(prefix: string, limit: number): string[] {
    const chars = [...prefix];
    const weights = new Map<string, number>();
    const weigh = (ch: string, count: number) => weights.set(ch, (weights.get(ch) ?? 0) + count);
    if (chars.length === 0) {
      for (const [key, bucket] of this.buckets) {
        if ([...key].length !== 1) continue;
        let total = 0;
        for (const term of bucket) total += this.counts.get(term) ?? 0;
        weigh(key, total);
      }
    } else {
      const bucket = this.buckets.get(chars.slice(0, SHORT_WORD).join('')) ?? [];
      for (const term of bucket) {
        if (term.length <= prefix.length || !term.startsWith(prefix)) continue;
        const next = [...term.slice(prefix.length)][0];
        weigh(next, this.counts.get(term) ?? 0);
      }
    }
    return [...weights]
      .sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1))
      .slice(0, Math.max(0, limit))
      .map(([ch]) => ch);
  }

  /** How many distinct terms are known. */
  get size(): number {
    return this.counts.size;
  }

  /**
   * Up to `limit` known terms that begin with `prefix` and are longer than it, most frequent first (shorter,
   * then alphabetical, on ties). `prefix` must be at most `SHORT_WORD` characters. With a `budget`, terms stop
   * once their occurrences together pass it (the first is always kept): each occurrence is work for the query.
   */
  expand(prefix: string, limit: number, budget = Infinity): string[] {
    const bucket = this.buckets.get(prefix);
    if (bucket === undefined || limit <= 0) return [];
    const best: string[] = [];
    const better = (a: string, b: string) => {
      const ca = this.counts.get(a) ?? 0;
      const cb = this.counts.get(b) ?? 0;
      return ca !== cb ? ca > cb : a.length !== b.length ? a.length < b.length : a < b;
    };
    // a bounded insertion: the bucket is walked once and only `limit` terms are kept in order
    for (const term of bucket) {
      if (term === prefix) continue;
      if (best.length === limit && !better(term, best[limit - 1])) continue;
      let at = best.length === limit ? limit - 1 : best.length;
      if (best.length < limit) best.push(term);
      while (at > 0 && better(term, best[at - 1])) {
        best[at] = best[at - 1];
        at--;
      }
      best[at] = term;
    }
    let spent = 0;
    for (let i = 0; i < best.length; i++) {
      spent += this.counts.get(best[i]) ?? 0;
      if (spent > budget && i > 0) return best.slice(0, i);
    }
    return best;
  }
}

/** How many continuations a short word expands to. */
export const EXPANSION_LIMIT = 24;
/** How many occurrences of its continuations a short word may bring in: each is work for the query, so this bounds a keystroke to a few tens of milliseconds however large the workspace. */
export const EXPANSION_BUDGET = 10_000;

/** A MiniSearch query: a word, or words combined. */
export type TermQuery = string | { combineWith: 'AND' | 'OR'; queries: TermQuery[]; prefix?: boolean; fuzzy?: boolean; boostTerm?: () => number };

/**
 * The index query for typed terms. Longer words keep the index's own prefix and fuzzy matching; a word of
 * up to `SHORT_WORD` letters, which could begin thousands of terms, matches itself (with fuzzy matching) or
 * one of its most frequent continuations (at most `EXPANSION_LIMIT`, within `EXPANSION_BUDGET` occurrences), each weighed as the index weighs a prefix match.
 */
export function boundedQuery(terms: readonly string[], vocabulary: Vocabulary, combineWith: 'AND' | 'OR', prefixWeight: number): TermQuery {
  return {
    combineWith,
    queries: terms.map((term): TermQuery => {
      if ([...term].length > SHORT_WORD) return term;
      const continuations = vocabulary.expand(term, EXPANSION_LIMIT, EXPANSION_BUDGET).map(
        (longer): TermQuery => ({
          combineWith: 'OR',
          queries: [longer],
          prefix: false,
          fuzzy: false,
          boostTerm: () => (prefixWeight * longer.length) / (longer.length + 0.3 * (longer.length - term.length)),
        }),
      );
      return { combineWith: 'OR', queries: [{ combineWith: 'OR', queries: [term], prefix: false }, ...continuations] };
    }),
  };
}

/**
 * The queries likely to be asked after `query`: it with one more character, the characters that most often
 * continue its last word (or begin one, after a space or with nothing typed).
 */
export function nextQueries(query: string, vocabulary: Vocabulary, limit: number): string[] {
  const q = query.trimStart();
  const open = q === '' || /\s$/u.test(q);
  const words = termsOf(q);
  const last = open ? '' : (words[words.length - 1] ?? '');
  if (!open && last === '') return [];
  return vocabulary.nextChars(last, limit).map((ch) => `${q}${ch}`);
}
