import { useMemo, useSyncExternalStore } from 'react';

/** Anything with a change counter and a subscription, as every store has. */
export interface Versioned {
  subscribe(listener: () => void): () => void;
  getVersion(): number;
}

/**
 * Reads a store through `select`, recomputed only when the store's version moves
 * (or `deps` change). The one way views read stores.
 */
export function useStore<S extends Versioned, T>(store: S, select: (store: S) => T, deps: readonly unknown[] = []): T {
  const version = useSyncExternalStore(
    (l) => store.subscribe(l),
    () => store.getVersion(),
  );
  // eslint-disable-next-line react-hooks/exhaustive-deps
  return useMemo(() => select(store), [store, version, ...deps]);
}

/** Subscribes to a source whose snapshot is an immutable value (toasts, the dialog slot). */
export function useSnapshot<T>(subscribe: (l: () => void) => () => void, get: () => T): T {
  return useSyncExternalStore(subscribe, get, get);
}
