import { useMemo, useSyncExternalStore } from 'react';

/** Anything with a change counter and a subscription, as the map store and scene have. */
export interface VersionedSource {
  subscribe(listener: () => void): () => void;
  getVersion(): number;
}

/** Reads a value from a store, recomputed only when the store's version moves. */
export function useStoreValue<T>(source: VersionedSource, read: () => T): T {
  const version = useSyncExternalStore(
    (l) => source.subscribe(l),
    () => source.getVersion(),
  );
  // eslint-disable-next-line react-hooks/exhaustive-deps
  return useMemo(read, [source, version]);
}
