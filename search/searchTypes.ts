import type { Page } from '../core/workspace/page';
import type { SearchFilters } from './filters';
import type { SearchPage } from './pageFacts';

/** What the index reads of the workspace store (or, in the search worker, of the facts it was sent). */
export interface SearchStoreView<P extends SearchPage = Page> {
  getPage(id: string): P | undefined;
  allPages(): P[];
  recent(count?: number): P[];
  isDescendant(pageId: string, otherId: string): boolean;
  subscribe(listener: () => void): () => void;
  getVersion(): number;
}

/** One search result. `terms` are the index terms that matched, for highlighting. */
export interface SearchHit<P extends SearchPage = Page> {
  page: P;
  score: number;
  terms: string[];
  snippet: string | null;
}

/** Hands a search's answer over; returns the function that cancels the wait for it. */
export type SearchRequest = (query: string, filters: SearchFilters, limit: number, onAnswer: (hits: SearchHit[]) => void) => () => void;

/** How far the start-up build has come: pages indexed of pages to index. */
export interface IndexingProgress {
  done: number;
  total: number;
}
