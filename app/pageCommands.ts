import { currentRoute, navigate, pageAddress, pageLink } from '../core/prefs/routes';
import { dialogs } from '../core/shared/dialog';
import { toast } from '../core/shared/toast';
import { displayTitle } from '../core/workspace/page';
import type { WorkspaceStore } from '../core/workspace/store';

// The commands offered on a page (the top bar's page menu and each page's menu
// in the sidebar), as plain functions over the application so views stay thin.

export const UNDO_TRASH_MS = 6000;
export const REFUSED_MOVE = "A page can't be moved inside itself";
export const ROWS_STAY = 'Pages in a database stay in it. Duplicate the page to copy it elsewhere.';
export const TOP_LEVEL_LABEL = 'Top level (Private)';

/** What the commands need of the application. */
export interface CommandApp {
  readonly store: WorkspaceStore;
  trashPages(ids: readonly string[]): string[];
}

export interface TrashOptions {
  /** The page the window shows now; read from the address unless told. */
  shownPageId?: string | null;
  go?: (address: string) => void;
}

function shownPage(): string | null {
  const route = currentRoute();
  return route.kind === 'page' ? route.id : null;
}

/** Whether Move to Trash is offered: not for a missing page or one already in Trash. */
export function canTrash(store: WorkspaceStore, pageId: string): boolean {
  const page = store.getPage(pageId);
  return page !== undefined && page.deletedAt === null;
}

/**
 * Moves a page (with what depends on it) to Trash, leaves it when it is shown,
 * and offers Undo, which restores exactly the pages trashed here. Returns those ids.
 */
export function moveToTrash(app: CommandApp, pageId: string, options: TrashOptions = {}): string[] {
  const { store } = app;
  const page = store.getPage(pageId);
  if (!page || !canTrash(store, pageId)) return [];
  const go = options.go ?? navigate;
  const ids = app.trashPages([pageId]);
  const trashed = new Set(ids);
  const shown = options.shownPageId === undefined ? shownPage() : options.shownPageId;
  if (shown !== null && trashed.has(shown)) {
    const parent = page.parentId !== null ? store.getPage(page.parentId) : undefined;
    go(parent && !trashed.has(parent.id) && parent.deletedAt === null ? pageAddress(parent.id) : '#/home');
  }
  toast(`Moved “${displayTitle(page)}” to Trash`, {
    duration: UNDO_TRASH_MS,
    action: {
      label: 'Undo',
      run: () => {
        store.restorePages(ids);
        go(pageAddress(pageId));
      },
    },
  });
  return ids;
}

/** Locks or unlocks a page; not an edit. */
export function toggleLock(store: WorkspaceStore, pageId: string): void {
  const page = store.getPage(pageId);
  if (!page) return;
  store.updatePage(pageId, { locked: !page.locked }, { touch: false });
  toast(page.locked ? 'Page unlocked' : 'Page locked. Unlock it from the page menu to edit.');
}

/** Adds a page to Favorites or removes it; not an edit. */
export function toggleFavorite(store: WorkspaceStore, pageId: string): void {
  const page = store.getPage(pageId);
  if (page) store.updatePage(pageId, { favorite: !page.favorite }, { touch: false });
}

/** The label of the favourite command for a page. */
export function favoriteLabel(store: WorkspaceStore, pageId: string): string {
  return store.getPage(pageId)?.favorite ? 'Remove from Favorites' : 'Add to Favorites';
}

/** The label of the lock command for a page. */
export function lockLabel(store: WorkspaceStore, pageId: string): string {
  return store.getPage(pageId)?.locked ? 'Unlock page' : 'Lock page';
}

/** Copies the page's address to the clipboard. */
export async function copyLink(
  pageId: string,
  clipboard: Pick<Clipboard, 'writeText'> | undefined = globalThis.navigator?.clipboard,
): Promise<boolean> {
  try {
    if (!clipboard) throw new Error('no clipboard');
    await clipboard.writeText(pageLink(pageId));
    toast('Link copied');
    return true;
  } catch {
    toast("Couldn't access the clipboard");
    return false;
  }
}

/** Whether Move to is offered: not for rows. */
export function canMove(store: WorkspaceStore, pageId: string): boolean {
  const page = store.getPage(pageId);
  return page !== undefined && page.rowOf === null;
}

/** Opens the move dialog for the pages. */
export function openMoveDialog(pageIds: string[]): void {
  dialogs.open({ kind: 'move', pageIds });
}

/**
 * Moves each page last under the destination (null for the top level) and says
 * where they went; refuses rows and moves into the pages themselves.
 */
export function moveTo(store: WorkspaceStore, pageIds: readonly string[], destinationId: string | null): boolean {
  if (pageIds.some((id) => store.getPage(id)?.rowOf != null)) {
    toast(ROWS_STAY);
    return false;
  }
  // Checked for every page first, so a refused move leaves all of them where they were.
  const refused =
    destinationId !== null &&
    (!store.getPage(destinationId) || pageIds.some((id) => id === destinationId || store.isDescendant(destinationId, id)));
  if (refused) {
    toast(REFUSED_MOVE);
    return false;
  }
  store.transact(() => {
    for (const id of pageIds) store.movePage(id, destinationId);
  });
  const destination = destinationId === null ? TOP_LEVEL_LABEL : displayTitle(store.getPage(destinationId));
  toast(`Moved to ${destination}`);
  return true;
}

export type DropPosition = 'before' | 'after' | 'inside';

/** Where a page dragged over a sidebar row lands: top 28 % before, past 72 % after, else inside. */
export function dropPosition(offsetY: number, rowHeight: number): DropPosition {
  if (rowHeight <= 0) return 'inside';
  const ratio = offsetY / rowHeight;
  if (ratio < 0.28) return 'before';
  if (ratio > 0.72) return 'after';
  return 'inside';
}

/**
 * Drops a dragged page next to or inside a row's page. "Inside" moves it last
 * under that page; the caller expands the row. A refused move says why.
 */
export function dropPage(store: WorkspaceStore, draggedId: string, targetId: string, position: DropPosition): boolean {
  const target = store.getPage(targetId);
  // Dropping a page just before or after itself leaves it where it is.
  if (draggedId === targetId && position !== 'inside') return false;
  let ok = false;
  if (target && draggedId !== targetId) {
    if (position === 'inside') ok = store.movePage(draggedId, targetId);
    else if (position === 'before') ok = store.movePage(draggedId, target.parentId, { beforeId: targetId });
    else ok = store.movePage(draggedId, target.parentId, { afterId: targetId });
  }
  if (!ok) toast(REFUSED_MOVE);
  return ok;
}
