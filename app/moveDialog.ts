import type { Page } from '../core/workspace/page';
import type { WorkspaceStore } from '../core/workspace/store';
import { ROWS_STAY, TOP_LEVEL_LABEL } from './pageCommands';

/** How many pages the move dialog offers. */
export const MOVE_CANDIDATES = 40;

export interface MoveChoices {
  /** Shown alone when the request holds a row, which cannot leave its database. */
  readonly refusal: string | null;
  /** The label of the first choice, the top level; null when refused. */
  readonly topLevel: string | null;
  readonly pages: readonly Page[];
}

/**
 * Where the pages may go: the top level, then matching pages (or the most
 * recently edited) that are not the pages or inside them, not rows, not
 * database hosts and not locked.
 */
export function moveChoices(
  app: { store: WorkspaceStore; search(query: string, count?: number): Page[] },
  pageIds: readonly string[],
  query = '',
): MoveChoices {
  const { store } = app;
  if (pageIds.some((id) => store.getPage(id)?.rowOf != null)) return { refusal: ROWS_STAY, topLevel: null, pages: [] };
  const moving = new Set(pageIds);
  const pages = app.search(query, MOVE_CANDIDATES).filter(
    (page) =>
      !moving.has(page.id) &&
      !pageIds.some((id) => store.isDescendant(page.id, id)) &&
      page.rowOf === null &&
      page.databaseId === null &&
      !page.locked,
  );
  return { refusal: null, topLevel: TOP_LEVEL_LABEL, pages };
}
