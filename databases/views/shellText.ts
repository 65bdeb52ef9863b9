// Texts of the database view shell that depend on counts and state.
import type { Page } from '../../core/workspace/page';

const plural = (n: number, one: string, many: string): string => `${n} ${n === 1 ? one : many}`;

/** The Filter button's accessible label. */
export function filterButtonLabel(rules: number): string {
  return rules > 0 ? `Filter, ${plural(rules, 'rule', 'rules')}` : 'Filter';
}

/** The chip that opens the filters panel. */
export function filterChipLabel(rules: number): string {
  return plural(rules, 'filter', 'filters');
}

/** What an empty result says: the search first, then the filters. */
export function emptyResultText(search: string, hasFilter: boolean): string {
  if (search.trim() !== '') return `No pages match “${search}”.`;
  if (hasFilter) return 'No pages match the filters.';
  return 'No pages yet.';
}

/** Layouts that draw their own empty state. */
export function showsEmptyText(type: string): boolean {
  return type !== 'calendar' && type !== 'chart' && type !== 'board';
}

/** The source button of a linked view: where the source database lives. */
export function sourceButtonLabel(host: Pick<Page, 'title'> | null | undefined): string {
  return host ? `Open the source database, on ${host.title || 'Untitled'}` : 'Open the source database';
}

/** The toast after deleting rows. */
export function deletedRowsText(n: number): string {
  return n === 1 ? 'Page deleted' : `${n} pages deleted`;
}

/** The number of hidden groups. */
export function hiddenGroupsText(n: number): string {
  return plural(n, 'hidden group', 'hidden groups');
}
