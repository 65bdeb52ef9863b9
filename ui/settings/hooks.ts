import { useMemo, useSyncExternalStore } from 'react';
import type { Prefs, PrefsStore } from '../../core/prefs/prefs';

/** The preferences of a store, redrawn on every write. */
export function usePrefsOf(store: PrefsStore): Prefs {
  return useSyncExternalStore(
    (l) => store.subscribe(l),
    () => store.get(),
  );
}

interface Versioned {
  subscribe(listener: () => void): () => void;
  getVersion(): number;
}

/** A value read from a versioned store, recomputed when its version moves. */
export function useVersioned<S extends Versioned, T>(store: S, read: (store: S) => T): T {
  const version = useSyncExternalStore(
    (l) => store.subscribe(l),
    () => store.getVersion(),
  );
  // eslint-disable-next-line react-hooks/exhaustive-deps
  return useMemo(() => read(store), [store, version]);
}
