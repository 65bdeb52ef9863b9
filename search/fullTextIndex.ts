import type { Versioned } from '../core/shared/listenable';
import type { SearchFilters } from './filters';
import type { IndexingProgress, SearchHit } from './searchIndex';

/**
 * The full-text index as the application and the dialog use it: either the index on this thread
 * (`SearchIndex`) or the one whose engine runs in a worker (`OffThreadIndex`).
 */
export interface FullTextIndex extends Versioned {
  readonly isReady: boolean;
  /** Whether queries run off the window's thread, so a costly one never holds up typing. */
  readonly runsOffThread: boolean;
  load(): Promise<void>;
  progress(): IndexingProgress | null;
  setText(pageId: string, text: string): void;
  textOf(pageId: string): string;
  forget(pageIds: readonly string[]): void;
  backfill(): Promise<void>;
  pending(): number;
  /** Asks for a search; the answer comes unless a newer request came first. Returns the cancel function. */
  request(query: string, filters: SearchFilters, limit: number, onAnswer: (hits: SearchHit[]) => void): () => void;
  /** Stores the built index now instead of at the next quiet moment. */
  flush(): Promise<void>;
  dispose(): Promise<void>;
}
