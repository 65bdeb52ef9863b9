import type { Page } from '../core/workspace/page';
import { applyFilters, sortEntries, type SearchFilters, type SearchSort } from './filters';
import type { IndexingProgress, SearchHit } from './searchIndex';
import type { SearchDialogServices } from './searchDialogServices';

/** The dialog's two modes: full text, or titles only. */
export type SearchMode = 'search' | 'quick';

/** Results the dialog asks for; exactly this many reads as "30+". */
export const DIALOG_LIMIT = 30;
/** How many result rows a new answer draws at once; the rest follow in a drawing of their own. */
export const FIRST_SCREEN = 12;
/** How long a query ending in a one-letter word waits for the next key before it runs. */
export const SHORT_WORD_WAIT_MS = 150;
/** How often the dialog refreshes while the backfill is still reading pages. */
export const INDEXING_REFRESH_MS = 500;

export const EDITED_CHOICES: readonly { label: string; days: number | null }[] = [
  { label: 'Edited any time', days: null },
  { label: 'Edited today', days: 1 },
  { label: 'Past week', days: 7 },
  { label: 'Past month', days: 30 },
  { label: 'Past year', days: 365 },
];

export const SORT_CHOICES: readonly { label: string; sort: SearchSort }[] = [
  { label: 'Best match', sort: 'relevance' },
  { label: 'Last edited: newest', sort: 'edited_desc' },
  { label: 'Last edited: oldest', sort: 'edited_asc' },
  { label: 'Created: newest', sort: 'created_desc' },
];

/** The filters a dialog opens with. */
export function initialFilters(mode: SearchMode): SearchFilters {
  return { titleOnly: mode === 'quick', createdBy: null, editedWithin: null, inPage: null, sort: 'relevance' };
}

/** The filters after "Clear filters": titles only and the sort stay. */
export function clearedFilters(filters: SearchFilters): SearchFilters {
  return { ...filters, createdBy: null, editedWithin: null, inPage: null };
}

export function dialogLabel(mode: SearchMode): string {
  return mode === 'quick' ? 'Quick find' : 'Search';
}

export function placeholder(titleOnly: boolean, workspaceName: string): string {
  return titleOnly ? `Find a page in ${workspaceName}…` : `Search ${workspaceName}…`;
}

export function titleText(page: Page): string {
  return page.title === '' ? 'Untitled' : page.title;
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** The line above the results: "Recent", "3 results", "30+ results", with the backfill's progress. */
export function headerText(query: string, count: number, pending: number, titleOnly: boolean): string {
  let text: string;
  if (query.trim() === '') text = 'Recent';
  else if (count === DIALOG_LIMIT) text = `${DIALOG_LIMIT}+ results`;
  else text = plural(count, 'result', 'results');
  if (pending > 0 && !titleOnly) text += ` · Indexing ${plural(pending, 'page', 'pages')}…`;
  return text;
}

/** The quiet line shown while the full-text index is being built. */
export function indexingText(progress: IndexingProgress): string {
  return `Indexing… ${progress.done} of ${progress.total}`;
}

/** "In page" choices: the ancestors of the page being viewed, that page, then the top-level pages, each once. */
export function inPageChoices(
  store: SearchDialogServices['store'],
  currentPageId: string | null | undefined,
): { id: string; label: string }[] {
  const seen = new Set<string>();
  const out: { id: string; label: string }[] = [];
  const add = (page: Page | undefined) => {
    if (page === undefined || seen.has(page.id) || page.deletedAt !== null) return;
    seen.add(page.id);
    out.push({ id: page.id, label: `In ${titleText(page)}` });
  };
  const current = store.getPage(currentPageId ?? null);
  if (current !== undefined) {
    for (const ancestor of store.ancestors(current.id)) add(ancestor);
    add(current);
  }
  for (const top of store.children(null)) add(top);
  return out;
}

/** The titles of a page's ancestors, top first, joined by " / ". */
export function pathText(store: SearchDialogServices['store'], pageId: string): string {
  return store
    .ancestors(pageId)
    .map(titleText)
    .join(' / ');
}

/**
 * Asks for the dialog's results; `onAnswer` gets them unless a newer request came first. Titles-only
 * searches that the index cannot answer (nothing matched, or it has not loaded yet) fall back to the fuzzy
 * title search, narrowed by the same filters. Returns the function that cancels the wait.
 */
export function requestResults(services: SearchDialogServices, query: string, filters: SearchFilters, onAnswer: (hits: SearchHit[]) => void): () => void {
  return services.index.request(query, filters, DIALOG_LIMIT, (hits) => {
    if (hits.length > 0 || !filters.titleOnly || query.trim() === '' || services.search === undefined) return onAnswer(hits);
    const store = services.store;
    const matches = services
      .search(query.trim(), DIALOG_LIMIT)
      .map((page): SearchHit => ({ page, score: 0, terms: [], snippet: null }));
    const isDescendant = (pageId: string, otherId: string) => store.ancestors(pageId).some((p) => p.id === otherId);
    onAnswer(sortEntries(applyFilters(matches, filters, { now: Date.now(), isDescendant }), filters.sort).slice(0, DIALOG_LIMIT));
  });
}

/** Terms to mark in a fallback title match: the typed words. */
export function markTerms(hit: SearchHit, query: string): string[] {
  if (hit.terms.length > 0) return hit.terms;
  return query
    .trim()
    .split(/\s+/)
    .filter((w) => w !== '');
}

/** The next active row for Up (-1) and Down (+1), wrapping around; -1 when there are no rows. */
export function moveActive(active: number, count: number, delta: 1 | -1): number {
  if (count === 0) return -1;
  if (active < 0 || active >= count) return delta === 1 ? 0 : count - 1;
  return (active + delta + count) % count;
}

/** True when the query's last word is a single character, the costliest prefix to expand. */
export function endsInOneLetter(query: string): boolean {
  const words = query.trim().split(/\s+/);
  return [...(words[words.length - 1] ?? '')].length === 1;
}
