import type * as Y from 'yjs';
import type { VersionReason } from './versionStore';

/** While a page is edited, a version is taken at most this often. */
export const EDIT_INTERVAL_MS = 600_000;

/** What the watcher needs from history: whether the page has a version, and a capture. */
export interface VersionWatchTargets {
  hasVersion(): Promise<boolean>;
  capture(reason: VersionReason): Promise<unknown>;
}

/**
 * Captures versions of one open page: a first one when it has none, one
 * `EDIT_INTERVAL_MS` after the first edit not yet captured, and one when
 * watching stops after edits. Capture failures are dropped; editing goes on.
 * The stop function's promise settles once every capture it started has.
 */
export function watchVersions(doc: Y.Doc, targets: VersionWatchTargets): () => Promise<void> {
  let dirty = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const running = new Set<Promise<unknown>>();

  const track = (work: () => Promise<unknown>) => {
    let promise: Promise<unknown>;
    try {
      promise = work();
    } catch (error) {
      promise = Promise.reject(error);
    }
    const settled = promise.then(
      () => undefined,
      (error: unknown) => console.warn('[history] saving a version failed:', error),
    );
    running.add(settled);
    void settled.finally(() => running.delete(settled));
  };

  const captureIfDirty = (reason: 'edit' | 'close') => {
    if (!dirty) return;
    dirty = false;
    track(() => targets.capture(reason));
  };

  const onUpdate = (_update: Uint8Array, _origin: unknown, _doc: Y.Doc, transaction: Y.Transaction) => {
    if (!transaction.local) return;
    dirty = true;
    // Not restarted by later edits, so steady editing still saves every interval.
    timer ??= setTimeout(() => {
      timer = null;
      captureIfDirty('edit');
    }, EDIT_INTERVAL_MS);
  };

  track(async () => {
    if (!(await targets.hasVersion())) await targets.capture('first');
  });
  doc.on('update', onUpdate);

  let stopped = false;
  return async () => {
    if (!stopped) {
      stopped = true;
      doc.off('update', onUpdate);
      if (timer !== null) clearTimeout(timer);
      timer = null;
      captureIfDirty('close');
    }
    await Promise.all([...running]);
  };
}
