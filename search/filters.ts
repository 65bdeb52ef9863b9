import type { Page } from '../core/workspace/page';
import type { SearchPage } from './pageFacts';

const DAY = 86_400_000;

/** How results are ordered. */
export type SearchSort = 'relevance' | 'edited_desc' | 'edited_asc' | 'created_desc';

/** The dialog's filters; each applies only when set. */
export interface SearchFilters {
  /** Match titles only, and show no snippets. */
  titleOnly?: boolean;
  /** Only pages created by this actor. */
  createdBy?: string | null;
  /** Only pages edited within this many days. */
  editedWithin?: number | null;
  /** Only pages strictly below this page. */
  inPage?: string | null;
  sort?: SearchSort;
}

/** What the filters need to know about the page tree. */
export interface FilterContext {
  now: number;
  isDescendant(pageId: string, ancestorId: string): boolean;
}

/** A test of one page against every set filter, made once per search. */
export function filterTest(filters: SearchFilters, ctx: FilterContext): (page: SearchPage) => boolean {
  const { createdBy, editedWithin, inPage } = filters;
  const since = editedWithin != null ? ctx.now - editedWithin * DAY : null;
  return (page) => {
    if (createdBy != null && page.createdBy !== createdBy) return false;
    if (since !== null && page.updatedAt < since) return false;
    if (inPage != null && (page.id === inPage || !ctx.isDescendant(page.id, inPage))) return false;
    return true;
  };
}

/** Keeps the entries whose page passes every set filter, in their order. */
export function applyFilters<T extends { page: SearchPage }>(entries: readonly T[], filters: SearchFilters, ctx: FilterContext): T[] {
  const passes = filterTest(filters, ctx);
  return entries.filter(({ page }) => passes(page));
}

/** Orders the entries as asked; "relevance" keeps the order they came in. Sorting is stable. */
export function sortEntries<T extends { page: SearchPage }>(entries: readonly T[], sort: SearchSort = 'relevance'): T[] {
  const list = [...entries];
  switch (sort) {
    case 'edited_desc':
      return list.sort((a, b) => b.page.updatedAt - a.page.updatedAt);
    case 'edited_asc':
      return list.sort((a, b) => a.page.updatedAt - b.page.updatedAt);
    case 'created_desc':
      return list.sort((a, b) => b.page.createdAt - a.page.createdAt);
    default:
      return list;
  }
}

/** True when a filter the "Clear filters" button resets is set. */
export function hasNarrowingFilters(filters: SearchFilters): boolean {
  return filters.createdBy != null || filters.editedWithin != null || filters.inPage != null;
}

/**
 * Whether "Created by" can narrow anything: only when pages were made by more than one
 * person (a workspace of one has nobody else to tell apart).
 */
export function hasSeveralCreators(pages: readonly Pick<Page, 'createdBy'>[], actor: string): boolean {
  for (const p of pages) if (p.createdBy !== null && p.createdBy !== actor) return true;
  return false;
}
