import * as Y from 'yjs';
import type { PersistenceHandle, StorageProvider, StoredPair } from './provider';

export type { PersistenceHandle, StorageProvider, StoredPair } from './provider';

/** How long a document stays open after its last handle is released. */
export const GRACE_MS = 30_000;

/** A shared hold on an open document. */
export interface DocHandle {
  readonly doc: Y.Doc;
  /** Completes with the document once its stored data is loaded. */
  readonly ready: Promise<Y.Doc>;
  /** Lets go of the document; a second call does nothing. */
  release(): void;
}

/**
 * Called once when a document opens (`ready` settles when its stored data is
 * loaded); the closer it returns runs when the document closes.
 */
export type OpenHook = (name: string, doc: Y.Doc, ready: Promise<Y.Doc>) => (() => void) | void;

interface Entry {
  readonly doc: Y.Doc;
  readonly persistence: PersistenceHandle;
  readonly ready: Promise<Y.Doc>;
  refs: number;
  timer: ReturnType<typeof setTimeout> | null;
  closer: (() => void) | null;
}

/**
 * The one place that opens Yjs documents. Hands out shared handles by name,
 * keeps a document open for a grace period after its last user lets go, and
 * connects each document to the storage provider when it first opens.
 */
export class DocRegistry {
  /** Set by whoever attaches every opened document elsewhere (sync, for example). */
  onOpen: OpenHook | null = null;
  private readonly entries = new Map<string, Entry>();

  constructor(
    readonly provider: StorageProvider,
    readonly graceMs: number = GRACE_MS,
  ) {}

  /** A handle on the named document, opening it when it is not open. */
  acquire(name: string): DocHandle {
    let entry = this.entries.get(name);
    if (!entry) entry = this.openEntry(name);
    if (entry.timer !== null) {
      clearTimeout(entry.timer);
      entry.timer = null;
    }
    entry.refs++;
    const held = entry;
    let released = false;
    return {
      doc: held.doc,
      ready: held.ready,
      release: () => {
        if (released) return;
        released = true;
        this.releaseEntry(name, held);
      },
    };
  }

  /** Acquires the document, waits until it is loaded, runs `operation` and releases in every case. */
  async with<T>(name: string, operation: (doc: Y.Doc) => T | Promise<T>): Promise<T> {
    const handle = this.acquire(name);
    try {
      const doc = await handle.ready;
      return await operation(doc);
    } finally {
      handle.release();
    }
  }

  /** Completes when every open document's writes are stored. */
  async flushAll(): Promise<void> {
    await Promise.allSettled([...this.entries.values()].map((e) => e.persistence.flush?.()));
  }

  /** Stashes writes still in flight synchronously; for a window that is being hidden or closed. */
  stashPending(): void {
    for (const entry of this.entries.values()) {
      try {
        entry.persistence.stash?.();
      } catch (error) {
        console.warn('[storage] stashing pending writes failed:', error);
      }
    }
  }

  /** Closes the documents at once, whoever holds them, and deletes their stored data. */
  async purge(names: readonly string[]): Promise<void> {
    const closing: Promise<void>[] = [];
    for (const name of names) {
      const entry = this.entries.get(name);
      if (entry) closing.push(this.closeEntry(name, entry));
    }
    await Promise.allSettled(closing);
    if (names.length > 0) await this.provider.clear?.(names);
  }

  /**
   * Opens, and so stores for good, every document a closing window left a stash
   * for. Without it a page nobody opens kept its stash until it was next opened.
   */
  async recoverStashed(): Promise<void> {
    const names = this.provider.stashed?.() ?? [];
    await Promise.allSettled(names.map((name) => this.with(name, () => undefined)));
  }

  /** Names of every stored document, or of the open ones when the storage cannot list. */
  async storedDocs(): Promise<string[]> {
    if (this.provider.list) return this.provider.list();
    return this.openNames();
  }

  /**
   * Replaces all stored data with the pairs in one step; the window reloads afterwards.
   * The open documents are closed only once the storage was replaced, so a replacement
   * that fails leaves the window working on what it had.
   */
  async replaceAll(pairs: readonly StoredPair[]): Promise<void> {
    const replace = this.provider.replaceAll;
    if (!replace) throw new Error('This storage cannot be restored');
    await this.flushAll();
    await replace(pairs);
    await this.destroyAll();
  }

  isOpen(name: string): boolean {
    return this.entries.has(name);
  }

  openNames(): string[] {
    return [...this.entries.keys()];
  }

  /** Closes the document now when no handle holds it. */
  close(name: string): void {
    const entry = this.entries.get(name);
    if (entry && entry.refs === 0) void this.closeEntry(name, entry);
  }

  /** Closes every document at once; completes when their pending writes have settled. */
  async destroyAll(): Promise<void> {
    const closing = [...this.entries].map(([name, entry]) => this.closeEntry(name, entry));
    await Promise.allSettled(closing);
  }

  private openEntry(name: string): Entry {
    const doc = new Y.Doc({ guid: name });
    const persistence = this.provider(name, doc);
    const ready = persistence.whenSynced.then(() => doc);
    // Callers that never wait must not leave an unhandled rejection behind.
    ready.catch(() => {});
    const entry: Entry = { doc, persistence, ready, refs: 0, timer: null, closer: null };
    this.entries.set(name, entry);
    const closer = this.onOpen?.(name, doc, ready);
    if (typeof closer === 'function') entry.closer = closer;
    return entry;
  }

  private releaseEntry(name: string, entry: Entry): void {
    if (this.entries.get(name) !== entry) return; // purged meanwhile
    entry.refs = Math.max(0, entry.refs - 1);
    if (entry.refs > 0) return;
    if (entry.timer !== null) clearTimeout(entry.timer);
    entry.timer = setTimeout(() => {
      entry.timer = null;
      if (entry.refs === 0 && this.entries.get(name) === entry) void this.closeEntry(name, entry);
    }, this.graceMs);
  }

  /** Removes the entry synchronously; the returned promise waits for the provider's writes. */
  private closeEntry(name: string, entry: Entry): Promise<void> {
    if (entry.timer !== null) clearTimeout(entry.timer);
    entry.timer = null;
    this.entries.delete(name);
    try {
      entry.closer?.();
    } catch (error) {
      console.warn(`[storage] closing "${name}" failed:`, error);
    }
    const destroyed = entry.persistence.destroy().catch(() => {});
    // The provider's final write (if any) encodes the state before the document goes.
    return destroyed.finally(() => entry.doc.destroy());
  }
}
