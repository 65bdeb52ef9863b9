import type { AppCore } from '../../core/app/appCore';
import { navigate, pageAddress, pageLink } from '../../core/prefs/routes';
import { dialogs } from '../../core/shared/dialog';
import { toast } from '../../core/shared/toast';
import type { Page } from '../../core/workspace/page';
import { currentRoute } from '../../core/prefs/routes';

const title = (page: Pick<Page, 'title'> | undefined) => page?.title || 'Untitled';
const message = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

/** The page shown now, if the route is a page. */
function shownPageId(): string | null {
  const route = currentRoute();
  return route.kind === 'page' ? route.id : null;
}

/**
 * Move to Trash with Undo. When the page on screen went too, go to the trashed
 * page's parent if that stayed, else home.
 */
export function trashPage(app: AppCore, id: string): void {
  const page = app.store.getPage(id);
  if (!page || page.deletedAt !== null) return;
  const ids = app.trashPages([id]);
  const shown = shownPageId();
  if (shown && ids.includes(shown)) {
    const parent = page.parentId ? app.store.getPage(page.parentId) : undefined;
    navigate(parent && parent.deletedAt === null ? pageAddress(parent.id) : '#/home');
  }
  toast(`Moved “${title(page)}” to Trash`, {
    duration: 6000,
    action: {
      label: 'Undo',
      run: () => {
        app.store.restorePages(ids);
        navigate(pageAddress(id));
      },
    },
  });
}

/**
 * Restores a page with what was trashed together with it (same time stamp, below it);
 * a page whose parent stays in Trash goes to the end of the top level.
 */
export function restorePage(app: AppCore, id: string): void {
  const page = app.store.getPage(id);
  if (!page || page.deletedAt === null) return;
  const together = app.store
    .trash()
    .filter((p) => p.id !== id && p.deletedAt === page.deletedAt && app.store.isDescendant(p.id, id))
    .map((p) => p.id);
  app.store.restorePages([id, ...together]);
  const parent = page.parentId ? app.store.getPage(page.parentId) : undefined;
  if (parent && parent.deletedAt !== null) app.store.movePage(id, null);
}

/** Deletes pages for good, reporting how many the user asked about (`shown`, else the ids). */
export async function purgeForGood(app: AppCore, ids: readonly string[], shown: number = ids.length): Promise<boolean> {
  try {
    await app.purge([...ids]);
    toast(shown === 1 ? 'Deleted for good' : `${shown} pages deleted for good`);
    return true;
  } catch (error) {
    toast(message(error, 'Couldn’t delete the page'));
    return false;
  }
}

export function toggleFavorite(app: AppCore, page: Page): void {
  app.store.updatePage(page.id, { favorite: !page.favorite }, { touch: false });
}

export function toggleLock(app: AppCore, page: Page): void {
  app.store.updatePage(page.id, { locked: !page.locked }, { touch: false });
  toast(page.locked ? 'Page unlocked' : 'Page locked. Unlock it from the page menu to edit.');
}

export async function copyLink(pageId: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(pageLink(pageId));
    toast('Link copied');
  } catch {
    toast('Couldn’t access the clipboard');
  }
}

export async function duplicate(app: AppCore, pageId: string): Promise<void> {
  try {
    const withDuplicate = app as AppCore & { duplicatePage?: (id: string) => Promise<string> | string };
    if (typeof withDuplicate.duplicatePage !== 'function') throw new Error('Couldn’t duplicate the page');
    const copy = await withDuplicate.duplicatePage(pageId);
    navigate(pageAddress(copy));
    toast('Page duplicated');
  } catch (error) {
    toast(message(error, 'Couldn’t duplicate the page'));
  }
}

export function moveTo(pageId: string): void {
  dialogs.open({ kind: 'move', pageIds: [pageId] });
}
