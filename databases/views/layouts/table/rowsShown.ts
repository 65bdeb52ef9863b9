// How many rows an ungrouped table draws: 50 at first, 100 more per "Load more".
import type { Row } from '../../../model/types';

export const FIRST_ROWS = 50;
export const MORE_ROWS = 100;

export interface ShownRows {
  readonly rows: readonly Row[];
  /** Rows not drawn yet; 0 when all are. */
  readonly more: number;
}

/** The rows drawn under a limit; grouped tables draw every row. */
export function shownRows(rows: readonly Row[], limit: number, grouped: boolean): ShownRows {
  if (grouped || rows.length <= limit) return { rows, more: 0 };
  const n = Math.max(0, Math.floor(limit));
  return { rows: rows.slice(0, n), more: rows.length - n };
}

/** The limit after one "Load more". */
export function loadMore(limit: number): number {
  return limit + MORE_ROWS;
}

export function loadMoreLabel(more: number): string {
  return `Load more (${more} more)`;
}
