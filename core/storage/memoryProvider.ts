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
  const stored = new MergingMap();
  for (const [name, update] of initial) stored.append(name, update);
  const loadOrigin = { memoryProvider: true };

  const provider = ((name: string, doc: Y.Doc): PersistenceHandle => {
    let destroyed = false;
    const onUpdate = (update: Uint8Array, origin: unknown) => {
      if (destroyed || origin === loadOrigin) return;
      stored.append(name, update);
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
    for (const [name, update] of pairs) stored.append(name, update);
  };
  return provider;
}

// Merging every update into the whole state as it arrives made a long run of
// small updates quadratic. Updates wait in a list and are merged in one pass
// when the state is read, or when the list grows long.
const MERGE_AT = 512;

class MergingMap extends Map<string, Uint8Array> {
  private readonly pending = new Map<string, Uint8Array[]>();

  append(name: string, update: Uint8Array): void {
    const list = this.pending.get(name);
    if (!list) {
      this.pending.set(name, [update]);
      if (!super.has(name)) super.set(name, update);
      return;
    }
    list.push(update);
    if (list.length >= MERGE_AT) this.settle(name);
  }

  private settle(name: string): void {
    const list = this.pending.get(name);
    if (!list) return;
    this.pending.delete(name);
    const previous = super.get(name);
    const parts = previous && previous !== list[0] ? [previous, ...list] : list;
    super.set(name, parts.length === 1 ? parts[0] : Y.mergeUpdates(parts));
  }

  private settleAll(): void {
    for (const name of [...this.pending.keys()]) this.settle(name);
  }

  override get(name: string): Uint8Array | undefined {
    this.settle(name);
    return super.get(name);
  }

  override set(name: string, value: Uint8Array): this {
    this.pending.delete(name);
    return super.set(name, value);
  }

  override delete(name: string): boolean {
    this.pending.delete(name);
    return super.delete(name);
  }

  override clear(): void {
    this.pending.clear();
    super.clear();
  }

  override values(): MapIterator<Uint8Array> {
    this.settleAll();
    return super.values();
  }

  override entries(): MapIterator<[string, Uint8Array]> {
    this.settleAll();
    return super.entries();
  }

  override forEach(fn: (value: Uint8Array, key: string, map: Map<string, Uint8Array>) => void, thisArg?: unknown): void {
    this.settleAll();
    super.forEach(fn, thisArg);
  }

  override [Symbol.iterator](): MapIterator<[string, Uint8Array]> {
    return this.entries();
  }
}
