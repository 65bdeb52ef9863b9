/**
 * Runs a job in one window of the app at a time: the window that holds the
 * named lock runs it until the job is stopped or the window goes, and then the
 * next window waiting for the lock takes over. Two windows of one shared
 * workspace thus never check (and fire) the same reminders together.
 */

/** What is used of the web view's lock manager (Web Locks). */
export interface LockManagerLike {
  request(name: string, options: { signal?: AbortSignal }, callback: () => Promise<void>): Promise<unknown>;
}

function windowLocks(): LockManagerLike | null {
  const nav = (globalThis as { navigator?: { locks?: LockManagerLike } }).navigator;
  return nav?.locks && typeof nav.locks.request === 'function' ? nav.locks : null;
}

/**
 * Starts `start` once this window holds `name`; returns the stop function,
 * which stops the job (or gives up waiting) and lets the lock go. Without a
 * lock manager the job starts here at once.
 */
export function inOneWindow(name: string, start: () => () => void, locks: LockManagerLike | null = windowLocks()): () => void {
  if (!locks) return start();
  let stopJob: (() => void) | null = null;
  let stopped = false;
  let release = () => {};
  const held = new Promise<void>((resolve) => (release = resolve));
  const waiting = new AbortController();
  locks
    .request(name, { signal: waiting.signal }, () => {
      if (stopped) return Promise.resolve();
      stopJob = start();
      return held;
    })
    .catch((error: unknown) => {
      if (stopped) return;
      // A lock manager that fails must not cost the user their reminders.
      console.warn('[reminders] could not take the reminder lock; checking in this window:', error);
      if (!stopJob) stopJob = start();
    });
  return () => {
    if (stopped) return;
    stopped = true;
    waiting.abort();
    stopJob?.();
    release();
  };
}
