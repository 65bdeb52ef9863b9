import { useMemo, useSyncExternalStore } from 'react';
import type { Versioned } from '../shared/listenable';

/**
 * Reads a store through `select`, recomputed only when the store's version moves
 * (or `deps` change), so the value keeps its identity between unrelated renders.
 * The one way views read stores.
 */
export function useStore<S extends Versioned, T>(store: S, select: (store: S) => T, deps: readonly unknown[] = []): T {
  const version = useSyncExternalStore(
    (l) => store.subscribe(l),
    () => store.getVersion(),
  );
  // eslint-disable-next-line react-hooks/exhaustive-deps
  return useMemo(() => select(store), [store, version, ...deps]);
}

/**
 * Subscribes to a source that is not a store (the window's address) and whose
 * snapshot is an immutable value, the same while nothing changed.
 */
export function useSnapshot<T>(subscribe: (l: () => void) => () => void, get: () => T): T {
  return useSyncExternalStore(subscribe, get, get);
}
