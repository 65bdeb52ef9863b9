import { processTerm, tokenize } from './tokenize';

/** Terms of a text as the index makes them. */
export function termsOf(text: string): string[] {
  return tokenize(text)
    .map(processTerm)
    .filter((term) => term !== '');
}

/** One title match: the page id, a score and the title terms that matched. */
export interface TitleMatch {
  id: string;
  score: number;
  terms: string[];
}

/** Weight of a title term that only begins with the typed word, as the full index weighs a prefix match. */
const PREFIX_WEIGHT = 0.375;

/**
 * Matches a query against page titles alone, for the moments before the full-text index is built: every
 * query term must begin a title term (all terms required, then any term when nothing has them all), exact
 * words weighing more than prefixes and shorter titles more than longer ones. Best first.
 */
export function matchTitles(titles: Iterable<{ id: string; terms: readonly string[] }>, query: string): TitleMatch[] {
  const wanted = termsOf(query);
  if (wanted.length === 0) return [];
  const all: TitleMatch[] = [];
  const some: TitleMatch[] = [];
  for (const { id, terms } of titles) {
    let found = 0;
    let score = 0;
    const matched = new Set<string>();
    for (const word of wanted) {
      let best = 0;
      for (const term of terms) {
        const weight = term === word ? 1 : term.startsWith(word) ? PREFIX_WEIGHT : 0;
        if (weight > 0) matched.add(term);
        if (weight > best) best = weight;
      }
      if (best > 0) found++;
      score += best;
    }
    if (found === 0) continue;
    const match = { id, score: score / Math.sqrt(terms.length), terms: [...matched] };
    (found === wanted.length ? all : some).push(match);
  }
  const out = all.length > 0 ? all : some;
  return out.sort((a, b) => b.score - a.score || (a.id < b.id ? -1 : 1));
}
