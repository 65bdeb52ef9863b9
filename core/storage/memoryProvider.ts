import * as Y from 'yjs';
import type { PersistenceHandle, StorageProvider, StoredPair } from './provider';

/**
 * Storage kept in memory for the life of the provider: for tests, benchmarks
 * and throwaway workspaces. Each document's updates are merged as they arrive.
 */
export function createMemoryProvider(initial: readonly StoredPair[] = []): StorageProvider & {
  /** The stored state of each document. */
  readonly stored: Map<string, Uint8Array>;
} {
  const stored = new Map<string, Uint8Array>();
  for (const [name, update] of initial) stored.set(name, mergeInto(stored.get(name), update));
  const loadOrigin = { memoryProvider: true };

  const provider = ((name: string, doc: Y.Doc): PersistenceHandle => {
    let destroyed = false;
    const onUpdate = (update: Uint8Array, origin: unknown) => {
      if (destroyed || origin === loadOrigin) return;
      stored.set(name, mergeInto(stored.get(name), update));
    };
    doc.on('update', onUpdate);
    const state = stored.get(name);
    if (state) Y.applyUpdate(doc, state, loadOrigin);
    return {
      whenSynced: Promise.resolve(),
      flush: () => Promise.resolve(),
      destroy: () => {
        destroyed = true;
        doc.off('update', onUpdate);
        return Promise.resolve();
      },
    };
  }) as StorageProvider & { stored: Map<string, Uint8Array> };

  Object.assign(provider, { stored });
  provider.clear = async (names) => {
    for (const name of names) stored.delete(name);
  };
  provider.list = async () => [...stored.keys()];
  provider.replaceAll = async (pairs) => {
    stored.clear();
    for (const [name, update] of pairs) stored.set(name, mergeInto(stored.get(name), update));
  };
  return provider;
}

function mergeInto(previous: Uint8Array | undefined, update: Uint8Array): Uint8Array {
  return previous ? Y.mergeUpdates([previous, update]) : update;
}
