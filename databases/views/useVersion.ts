import { useSyncExternalStore } from 'react';

/** Anything with a change counter and a subscription. */
export interface Versioned {
  subscribe(listener: () => void): () => void;
  getVersion(): number;
}

/** Re-renders the caller when the source's version moves; returns the version. */
export function useVersion(source: Versioned): number {
  return useSyncExternalStore(
    (listener) => source.subscribe(listener),
    () => source.getVersion(),
  );
}
