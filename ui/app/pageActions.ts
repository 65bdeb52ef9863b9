import type { AppCore } from '../../app/appCore';
import { moveToTrash, openMoveDialog } from '../../app/pageCommands';
import { purgedMessage, restoreFromTrash } from '../../app/trashListing';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { toast } from '../../core/shared/toast';

export { copyLink, toggleFavorite, toggleLock } from '../../app/pageCommands';

const message = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

/** Move to Trash with Undo; leaves the page when it is on screen. */
export function trashPage(app: AppCore, id: string): void {
  moveToTrash(app, id);
}

/** Restores a page by the one restore rule of Trash and the banner. */
export function restorePage(app: AppCore, id: string): void {
  restoreFromTrash(app.store, id);
}

/** Deletes pages for good, reporting how many the user asked about (`shown`, else the ids). */
export async function purgeForGood(app: AppCore, ids: readonly string[], shown: number = ids.length): Promise<boolean> {
  try {
    await app.purge([...ids]);
    toast(purgedMessage(shown));
    return true;
  } catch (error) {
    toast(message(error, "Couldn't delete the pages"));
    return false;
  }
}

/** Duplicates a page (with its subtree) and opens the copy. */
export async function duplicate(app: AppCore, pageId: string): Promise<void> {
  try {
    navigate(pageAddress(await app.duplicatePage(pageId)));
    toast('Page duplicated');
  } catch (error) {
    toast(message(error, "Couldn't duplicate the page"));
  }
}

/** Opens the move dialog for one page. */
export function moveTo(pageId: string): void {
  openMoveDialog([pageId]);
}
