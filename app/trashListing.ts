import * as Y from 'yjs';
import { relativeTime } from '../core/shared/relativeTime';
import { toast } from '../core/shared/toast';
import { displayTitle, type Page } from '../core/workspace/page';
import type { WorkspaceStore } from '../core/workspace/store';

// What the Trash dialog and a trashed page's banner show, and the one rule by
// which both restore a page.

export const TRASH_FILTER_PLACEHOLDER = 'Search pages in Trash…';
export const TRASH_EMPTY = 'Trash is empty. Deleted pages stay here for 30 days.';
export const TRASH_NO_MATCH = 'No matching pages';
export const TRASH_FOOTER = 'Pages are deleted for good after 30 days in Trash.';
export const TRASH_BANNER = 'This page is in Trash.';
export const BANNER_PURGE_QUESTION = "Delete for good? This can't be undone";
export const RESTORED_TOAST_MS = 4000;

export interface TrashRow {
  readonly page: Page;
  readonly title: string;
  /** "Deleted 5 minutes ago", with " · in {database}" for a row. */
  readonly detail: string;
}

export interface TrashListing {
  readonly rows: readonly TrashRow[];
  /** The text shown instead of rows, or null when there are rows. */
  readonly emptyText: string | null;
  /** The note below a non-empty list, or null. */
  readonly footer: string | null;
}

/** The name of a database as the Trash shows it: its host page's title or its own name. */
export function databaseName(store: WorkspaceStore, databaseId: string): string {
  const host = store.everyPage().find((p) => p.databaseId === databaseId);
  if (host?.title) return host.title;
  const entry = store.databases.get(databaseId);
  const name = entry instanceof Y.Map ? entry.get('name') : undefined;
  return typeof name === 'string' && name !== '' ? name : 'a database';
}

/**
 * Pages in Trash that show on their own: those whose parent is not in Trash or
 * went there at another time (what was trashed together shows under its root).
 */
export function trashRoots(store: WorkspaceStore): Page[] {
  return store.trash().filter((page) => {
    const parent = page.parentId !== null ? store.getPage(page.parentId) : undefined;
    return !parent || parent.deletedAt === null || parent.deletedAt !== page.deletedAt;
  });
}

/** The Trash dialog's rows for a filter typed by the user (case-insensitive, on the shown title). */
export function trashListing(store: WorkspaceStore, filter = '', now: number = store.now()): TrashListing {
  const roots = trashRoots(store);
  const needle = filter.trim().toLocaleLowerCase();
  const rows = roots
    .filter((page) => needle === '' || displayTitle(page).toLocaleLowerCase().includes(needle))
    .map((page) => {
      let detail = `Deleted ${relativeTime(page.deletedAt ?? now, now)}`;
      if (page.rowOf !== null) detail += ` · in ${databaseName(store, page.rowOf)}`;
      return Object.freeze({ page, title: displayTitle(page), detail });
    });
  const emptyText = rows.length > 0 ? null : roots.length === 0 ? TRASH_EMPTY : TRASH_NO_MATCH;
  return Object.freeze({ rows: Object.freeze(rows), emptyText, footer: rows.length > 0 ? TRASH_FOOTER : null });
}

/**
 * Restores a page with what was trashed together with it (same time stamp,
 * inside it). When its parent is still in Trash the page goes to the end of the
 * top level. Returns the restored ids.
 */
export function restoreFromTrash(store: WorkspaceStore, pageId: string): string[] {
  const page = store.getPage(pageId);
  if (!page || page.deletedAt === null) return [];
  const stamp = page.deletedAt;
  const together = store
    .trash()
    .filter((p) => p.id !== pageId && p.deletedAt === stamp && store.isDescendant(p.id, pageId))
    .map((p) => p.id);
  const ids = [pageId, ...together];
  store.transact(() => {
    store.restorePages(ids);
    const parent = page.parentId !== null ? store.getPage(page.parentId) : undefined;
    // A row belongs to its database wherever the host is; only ordinary pages move.
    if (parent && parent.deletedAt !== null && page.rowOf === null && page.templateOf === null) store.movePage(pageId, null);
  });
  return ids;
}

/** Restores from the Trash dialog and offers to open the page. */
export function restoreWithToast(store: WorkspaceStore, pageId: string, open: (pageId: string) => void): string[] {
  const page = store.getPage(pageId);
  const ids = restoreFromTrash(store, pageId);
  if (page && ids.length > 0) {
    toast(`Restored “${displayTitle(page)}”`, { duration: RESTORED_TOAST_MS, action: { label: 'Open', run: () => open(pageId) } });
  }
  return ids;
}

export interface PurgeQuestion {
  readonly title: string;
  readonly body: string;
}

/** The question asked before deleting pages for good. */
export function purgeQuestion(pages: readonly Pick<Page, 'title'>[]): PurgeQuestion {
  if (pages.length === 1) {
    return { title: `Delete “${displayTitle(pages[0])}” for good?`, body: "This can't be undone. Version history for it is deleted too." };
  }
  return { title: `Delete ${pages.length} pages for good?`, body: "This can't be undone. Version history for them is deleted too." };
}

/** The message after deleting pages for good. */
export function purgedMessage(count: number): string {
  return count === 1 ? 'Deleted for good' : `${count} pages deleted for good`;
}

/** Deletes the pages for good (after the user agreed) and says so; a failure shows its message. */
export async function purgeWithToast(app: { purge(ids: readonly string[]): Promise<string[]> }, ids: readonly string[]): Promise<void> {
  try {
    await app.purge(ids);
    toast(purgedMessage(ids.length));
  } catch (error) {
    toast(error instanceof Error && error.message ? error.message : "Couldn't delete the pages");
  }
}

/** The ids "Empty Trash" deletes: every page in Trash. */
export function everythingInTrash(store: WorkspaceStore): string[] {
  return store.trash().map((p) => p.id);
}
