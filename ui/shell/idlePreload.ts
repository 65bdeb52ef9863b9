/** Runs `task` when the window is idle; returns the function that cancels it. */
export type IdleScheduler = (task: () => void) => () => void;

/** Idle callbacks where the engine has them, else a short timer. */
export const browserIdle: IdleScheduler = (task) => {
  if (typeof requestIdleCallback === 'function') {
    const handle = requestIdleCallback(task, { timeout: 2000 });
    return () => cancelIdleCallback(handle);
  }
  const handle = setTimeout(task, 50);
  return () => clearTimeout(handle);
};

export interface PreloadOptions {
  /** Time after the first paint before the first load, so start-up work finishes first. */
  delayMs: number;
  idle?: IdleScheduler;
  wait?: (ms: number, task: () => void) => () => void;
  /** Called once every load has settled (loaded or failed). */
  onDone?: () => void;
}

const timer = (ms: number, task: () => void) => {
  const handle = setTimeout(task, ms);
  return () => clearTimeout(handle);
};

/**
 * Fetches the lazily loaded views one at a time, each in its own idle moment, so the
 * first use of a dialog or route does not wait for its module. A failed load is left for
 * the view's own loader to retry when it is used. Returns the disposer, which stops what
 * has not started yet.
 */
export function preloadWhenIdle(loads: readonly (() => Promise<unknown>)[], options: PreloadOptions): () => void {
  const idle = options.idle ?? browserIdle;
  const wait = options.wait ?? timer;
  let cancel: () => void = () => {};
  let stopped = false;
  const next = (at: number) => {
    if (stopped) return;
    if (at >= loads.length) {
      options.onDone?.();
      return;
    }
    cancel = idle(() => {
      cancel = () => {};
      loads[at]().then(
        () => next(at + 1),
        () => next(at + 1),
      );
    });
  };
  cancel = wait(options.delayMs, () => next(0));
  return () => {
    stopped = true;
    cancel();
  };
}
