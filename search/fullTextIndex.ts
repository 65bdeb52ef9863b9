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
  /** A page's stored text, or "" while it is still being read (listeners hear when it arrives). */
  textOf(pageId: string): string;
  /** Counts the texts that arrived after `textOf` asked for them; a view showing texts redraws when it moves. */
  textsArrived(): number;
  forget(pageIds: readonly string[]): void;
  backfill(): Promise<void>;
  pending(): number;
  /** Asks for a search; the answer comes unless a newer request came first. Returns the cancel function. */
  request(query: string, filters: SearchFilters, limit: number, onAnswer: (hits: SearchHit[]) => void): () => void;
  /** Stores the built index now instead of at the next quiet moment. */
  flush(): Promise<void>;
  dispose(): Promise<void>;
}
