import type * as Y from 'yjs';

/** What a storage provider hands back for one document it persists. */
export interface PersistenceHandle {
  /** Completes when the stored state has been applied to the document. */
  readonly whenSynced: Promise<void>;
  /** Completes when everything written so far is stored. */
  flush?(): Promise<void>;
  /** Keeps writes still in flight somewhere synchronous, for a window about to close. */
  stash?(): void;
  /** Stops persisting; completes when pending writes have settled. */
  destroy(): Promise<void>;
}

/** A stored document as one update, for backups and restores. */
export type StoredPair = readonly [name: string, update: Uint8Array];

/**
 * Starts persisting a document under its registry name. The whole-store
 * operations are optional; the registry degrades when they are missing.
 */
export interface StorageProvider {
  (name: string, doc: Y.Doc): PersistenceHandle;
  /** Deletes every stored record of the given documents. */
  clear?(names: readonly string[]): Promise<void>;
  /** Names of every stored document, each once. */
  list?(): Promise<string[]>;
  /** Documents with updates a closing window stashed, not yet stored again. */
  stashed?(): string[];
  /** Empties the storage and stores one record per pair. */
  replaceAll?(pairs: readonly StoredPair[]): Promise<void>;
}
