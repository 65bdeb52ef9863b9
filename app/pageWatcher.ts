import type * as Y from 'yjs';
import { contentFragment, pageText, scanContent } from '../editor/content/blocks';
import type { WorkspaceStore } from '../core/workspace/store';

/** A content update touches the page at most this often. */
export const TOUCH_EVERY_MS = 2000;
/** The scan runs this long after the last content update. */
export const SCAN_DELAY_MS = 400;
/** How long the scan may then wait for an idle moment. */
const IDLE_TIMEOUT_MS = 1000;

/** Stops a page watcher; `flush` runs a waiting scan at once. */
export type StopWatching = (() => void) & { flush(): void };

/** What the watcher writes to besides the store; each part is optional until it exists. */
export interface WatcherTargets {
  store: WorkspaceStore;
  setText?(pageId: string, text: string): void;
  syncInlinePresence?(pageId: string, databaseIds: string[]): void;
}

/**
 * Keeps the store in step with one open page's content: touches the page while
 * it is edited here, and after a pause stores its links, gives the search index
 * its text and tells the databases which inline ones are still on the page.
 * Returns the stop function, which runs a scan still waiting; its `flush` runs
 * that scan now and keeps watching.
 */
export function startPageWatcher(targets: WatcherTargets, pageId: string, doc: Y.Doc): StopWatching {
  const { store } = targets;
  let lastTouch = Number.NEGATIVE_INFINITY;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const scan = () => {
    if (!store.getPage(pageId) || doc.isDestroyed) return;
    try {
      const fragment = contentFragment(doc);
      targets.setText?.(pageId, pageText(fragment));
      const refs = scanContent(fragment);
      // One transaction, so peers see links, reminders and database presence change together.
      store.transact(() => {
        store.setLinks(pageId, refs.links);
        store.syncReminders(pageId, refs.reminders);
        // A synced block's databases live in its own document; absence here proves nothing.
        if (refs.syncedIds.length === 0) targets.syncInlinePresence?.(pageId, refs.databaseIds);
      });
    } catch (error) {
      console.warn(`[workspace] couldn't scan page ${pageId}:`, error);
    }
  };

  const onUpdate = (_update: Uint8Array, _origin: unknown, _doc: Y.Doc, transaction: Y.Transaction) => {
    if (transaction.local) {
      const now = store.now();
      if (now - lastTouch > TOUCH_EVERY_MS) {
        lastTouch = now;
        store.touch(pageId);
      }
    }
    if (timer !== null) clearTimeout(timer);
    cancelIdle();
    timer = setTimeout(() => {
      timer = null;
      // The scan reads the whole page: on a long one it waits for a moment when no input is waiting.
      if (typeof requestIdleCallback === 'function') idle = requestIdleCallback(runIdle, { timeout: IDLE_TIMEOUT_MS });
      else scan();
    }, SCAN_DELAY_MS);
  };

  let idle: number | null = null;
  const runIdle = () => {
    idle = null;
    scan();
  };
  const cancelIdle = () => {
    if (idle === null) return;
    cancelIdleCallback(idle);
    idle = null;
  };

  const flush = () => {
    if (timer === null && idle === null) return;
    if (timer !== null) clearTimeout(timer);
    timer = null;
    cancelIdle();
    scan();
  };

  doc.on('update', onUpdate);
  scan();

  const stop = () => {
    doc.off('update', onUpdate);
    flush();
  };
  return Object.assign(stop, { flush });
}
