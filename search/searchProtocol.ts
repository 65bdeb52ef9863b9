import type { SearchFilters } from './filters';
import type { FactsDiff } from './pageFacts';

/** What the window tells the search worker. */
export type ToSearchWorker =
  | { kind: 'open'; textsDb?: string; indexDb?: string; indexKey: string; facts: FactsDiff }
  | { kind: 'facts'; diff: FactsDiff }
  | { kind: 'text'; id: string; text: string; at: number }
  | { kind: 'forget'; ids: string[] }
  /** `sentAt`: when it left, on the clock both threads share (time origin plus now), for figures. */
  | { kind: 'query'; id: number; query: string; filters: SearchFilters; limit: number; sentAt: number }
  | { kind: 'flush'; id: number };

/** A result as it crosses to the window: the page by id, which the window looks up in its own store. */
export interface WireHit {
  id: string;
  score: number;
  terms: string[];
  snippet: string | null;
}

/** What the search worker tells the window. */
export type FromSearchWorker =
  | { kind: 'progress'; done: number; total: number }
  /** `versions`: when each stored text the index knows was taken, so the window need not read them to tell. */
  | { kind: 'ready'; startedFrom: 'fresh' | 'stored' | null; versions: [string, number][] }
  /** `tookMs`: the search itself; `queuedMs`: how long the query waited in the worker before it began. */
  | { kind: 'answer'; id: number; hits: WireHit[]; tookMs: number; queuedMs: number; sentAt: number }
  | { kind: 'flushed'; id: number }
  | { kind: 'failed'; message: string };

/** The worker as the window sees it; a `Worker` is one, and tests connect a host in the same thread. */
export interface SearchPort {
  postMessage(message: ToSearchWorker): void;
  onmessage: ((event: MessageEvent<FromSearchWorker>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  terminate(): void;
}
