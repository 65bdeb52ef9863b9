import MiniSearch, { type Query, type SearchOptions } from 'minisearch';
import { Listenable } from '../core/shared/listenable';
import type { Page } from '../core/workspace/page';
import { contentFragment, pageText } from '../editor/content/blocks';
import { applyFilters, sortEntries, type SearchFilters } from './filters';
import { DEFAULT_SEARCH_OPTIONS, INDEX_OPTIONS, type IndexedDoc } from './options';
import { matchTitles, termsOf } from './titleMatch';
import { processTerm } from './tokenize';
import { boundedQuery, Vocabulary } from './vocabulary';
import { makeSnippet } from './snippet';
import { TextStore, type TextRecord } from './textStore';

/** Longer page texts are cut to this many characters. */
export const MAX_TEXT = 200_000;
/** Delay that coalesces title updates after workspace changes. */
export const TITLE_DELAY_MS = 250;
/** Pages opened per idle slice of the backfill. */
export const BACKFILL_BATCH = 10;
/** How long the start-up build runs before it lets the window draw. */
const LOAD_SLICE_MS = 50;
/** How many recently edited pages an empty query lists. */
const RECENT_LIMIT = 200;

/** What the index reads of the workspace store. */
export interface SearchStoreView {
  getPage(id: string): Page | undefined;
  allPages(): Page[];
  recent(count?: number): Page[];
  isDescendant(pageId: string, otherId: string): boolean;
  subscribe(listener: () => void): () => void;
  getVersion(): number;
}

/** What the index needs of the document registry: reading a page document now and then. */
export interface SearchDocs {
  with<T>(name: string, operation: (doc: import('yjs').Doc) => T | Promise<T>): Promise<T>;
  isOpen(name: string): boolean;
  close(name: string): void;
}

/** One search result. `terms` are the index terms that matched, for highlighting. */
export interface SearchHit {
  page: Page;
  score: number;
  terms: string[];
  snippet: string | null;
}

/** Test seams: the clock, the idle wait and the database name. */
export interface SearchIndexOptions {
  now?: () => number;
  idle?: () => Promise<void>;
  dbName?: string;
  /** How long the start-up build runs before it yields; 50 ms. */
  sliceMs?: number;
  /** How the start-up build yields between slices; a zero timer, so the window can draw. */
  yieldSlice?: () => Promise<void>;
}

/** How far the start-up build has come: pages indexed of pages to index. */
export interface IndexingProgress {
  done: number;
  total: number;
}

/** A page is searchable while it is live: not in the trash and not a template. */
function isLive(page: Page): boolean {
  return page.deletedAt == null && page.templateOf == null;
}

/** Waits for an idle moment of the web view, at most 500 ms; a 30 ms pause where idle callbacks do not exist. */
function waitForIdle(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestIdleCallback === 'function') requestIdleCallback(() => resolve(), { timeout: 500 });
    else setTimeout(resolve, 30);
  });
}

/**
 * The full-text index over every live page's title and plain text. Texts are kept in IndexedDB so start-up
 * builds the index without opening page documents; pages edited since their text was stored are re-read by
 * the backfill in idle slices.
 */
export class SearchIndex extends Listenable {
  private readonly vocabulary = new Vocabulary();
  // Terms are counted as they are indexed; queries are processed without counting.
  private readonly mini = new MiniSearch<IndexedDoc>({
    ...INDEX_OPTIONS,
    processTerm: (term) => {
      const processed = processTerm(term);
      this.vocabulary.add(processed);
      return processed;
    },
    searchOptions: { ...DEFAULT_SEARCH_OPTIONS, processTerm },
  });
  private progressNow: IndexingProgress = { done: 0, total: 0 };
  /** Title terms per page for answers before the index is built, cached by title. */
  private readonly titleTerms = new Map<string, { title: string; terms: string[] }>();
  private readonly texts = new Map<string, TextRecord>();
  /** The title last indexed per page; also tells which pages are in the index. */
  private readonly titles = new Map<string, string>();
  private readonly db: TextStore;
  private readonly now: () => number;
  private readonly idle: () => Promise<void>;
  private readonly sliceMs: number;
  private readonly yieldSlice: () => Promise<void>;
  private ready = false;
  private loading: Promise<void> | null = null;
  private queue: string[] = [];
  private draining: Promise<void> | null = null;
  private titleTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly textsWhileLoading = new Set<string>();
  /** The store version the titles were last brought up to date with. */
  private titlesVersion = -1;
  private unsubscribe: (() => void) | null = null;
  private disposed = false;

  constructor(
    private readonly store: SearchStoreView,
    private readonly registry: SearchDocs,
    options: SearchIndexOptions = {},
  ) {
    super('search');
    this.now = options.now ?? Date.now;
    this.idle = options.idle ?? waitForIdle;
    this.db = new TextStore(options.dbName);
    this.sliceMs = options.sliceMs ?? LOAD_SLICE_MS;
    this.yieldSlice = options.yieldSlice ?? (() => new Promise((resolve) => setTimeout(resolve, 0)));
  }

  /** Whether `load` has finished. */
  get isReady(): boolean {
    return this.ready;
  }

  /** How far the start-up build has come; null once the index is ready. Listeners hear each step. */
  progress(): IndexingProgress | null {
    return this.ready ? null : this.progressNow;
  }

  /** Reads the stored texts, indexes every live page and starts following title changes. */
  load(): Promise<void> {
    this.loading ??= this.build();
    return this.loading;
  }

  private async build(): Promise<void> {
    const records = await this.db.readAll();
    if (this.disposed) return;
    for (const record of records) {
      // The database is shared by every workspace on the device: keep only this workspace's pages. A text set
      // while loading is newer than the stored one.
      if (this.store.getPage(record.id) !== undefined && !this.texts.has(record.id)) this.texts.set(record.id, record);
    }
    const docs: IndexedDoc[] = [];
    this.titlesVersion = this.store.getVersion();
    for (const page of this.store.allPages()) {
      if (!isLive(page) || this.titles.has(page.id)) continue;
      docs.push({ id: page.id, title: page.title, text: this.texts.get(page.id)?.text ?? '' });
      this.titles.set(page.id, page.title);
    }
    // A large workspace takes seconds to index: yield now and then so the window keeps drawing and answering.
    this.progressNow = { done: 0, total: docs.length };
    this.emit();
    let sliceStart = performance.now();
    for (let i = 0; i < docs.length; i++) {
      if (i % 32 === 0 && performance.now() - sliceStart >= this.sliceMs) {
        this.progressNow = { done: i, total: docs.length };
        this.emit();
        await this.yieldSlice();
        if (this.disposed) return;
        sliceStart = performance.now();
      }
      // a page forgotten meanwhile stays out
      if (this.titles.has(docs[i].id)) this.mini.add(docs[i]);
    }
    this.ready = true;
    this.titleTerms.clear();
    // texts handed over while the index was being built
    for (const id of this.textsWhileLoading) {
      const page = this.store.getPage(id);
      if (page !== undefined && isLive(page) && this.titles.has(id)) this.put(page);
    }
    this.textsWhileLoading.clear();
    this.unsubscribe ??= this.store.subscribe(() => this.scheduleTitles());
    this.emit();
  }

  /** Records and indexes a page's plain text. */
  setText(pageId: string, text: string): void {
    if (this.disposed) return;
    const page = this.store.getPage(pageId);
    if (page === undefined) return;
    const cut = text.length > MAX_TEXT ? text.slice(0, MAX_TEXT) : text;
    const previous = this.texts.get(pageId);
    const record: TextRecord = { id: pageId, text: cut, at: this.now() };
    this.texts.set(pageId, record);
    if (!this.ready) this.textsWhileLoading.add(pageId);
    if (this.ready && isLive(page) && (previous?.text !== cut || !this.titles.has(pageId))) this.put(page);
    void this.db.put(record);
  }

  /** The stored text of a page, or "". */
  textOf(pageId: string): string {
    return this.texts.get(pageId)?.text ?? '';
  }

  /** Drops pages from the texts, the index and storage (pages deleted for good). */
  forget(pageIds: readonly string[]): void {
    for (const id of pageIds) {
      this.texts.delete(id);
      this.unindex(id);
    }
    const gone = new Set(pageIds);
    this.queue = this.queue.filter((id) => !gone.has(id));
    void this.db.delete(pageIds);
  }

  /** Queues the pages whose stored text is older than their last edit and starts draining the queue. */
  backfill(): Promise<void> {
    if (this.disposed) return Promise.resolve();
    // the stored texts tell which pages are stale: wait until the start-up build has read them
    if (this.loading !== null && !this.ready) return this.loading.then(() => this.backfill());
    const queued = new Set(this.queue);
    for (const page of this.store.allPages()) {
      if (!isLive(page) || page.databaseId != null || page.kind === 'neuralMap' || queued.has(page.id)) continue;
      const at = this.texts.get(page.id)?.at ?? 0;
      if (at < page.updatedAt) this.queue.push(page.id);
    }
    return this.drain();
  }

  /** The number of pages waiting for the backfill. */
  pending(): number {
    return this.queue.length;
  }

  /** Full-text search with the dialog's filters and sort. */
  search(query: string, filters: SearchFilters = {}, limit = 50): SearchHit[] {
    this.updateTitles();
    const q = query.trim();
    const ctx = { now: this.now(), isDescendant: (a: string, b: string) => this.store.isDescendant(a, b) };
    let hits: SearchHit[];
    if (q !== '') {
      hits = [];
      // In best-match order the first `limit` that pass the filters are the answer: a short word can match
      // most of the workspace, and the rest need not be looked at.
      const relevance = (filters.sort ?? 'relevance') === 'relevance';
      for (const result of this.ready ? this.searchIndex(q, filters.titleOnly === true) : this.searchTitles(q)) {
        const page = this.store.getPage(String(result.id));
        if (page === undefined || page.deletedAt != null) continue;
        const hit = { page, score: result.score, terms: result.terms, snippet: null };
        if (!relevance) hits.push(hit);
        else if (applyFilters([hit], filters, ctx).length > 0 && hits.push(hit) >= limit) break;
      }
    } else {
      hits = this.store
        .recent(RECENT_LIMIT)
        .filter(isLive)
        .map((page) => ({ page, score: 0, terms: [], snippet: null }));
    }
    const filtered = applyFilters(hits, filters, ctx);
    const kept = sortEntries(filtered, filters.sort).slice(0, Math.max(0, limit));
    if (q === '' || filters.titleOnly) return kept;
    return kept.map((hit) => ({ ...hit, snippet: this.snippet(hit.page.id, hit.terms) }));
  }

  /** Index matches, all terms required, then any term when none has them all. */
  private searchIndex(q: string, titleOnly: boolean): { id: unknown; score: number; terms: string[] }[] {
    const terms = termsOf(q);
    const options: SearchOptions = titleOnly ? { fields: ['title'] } : {};
    const weight = DEFAULT_SEARCH_OPTIONS.weights?.prefix ?? 0.375;
    const run = (combineWith: 'AND' | 'OR') => this.mini.search(boundedQuery(terms, this.vocabulary, combineWith, weight) as Query, options);
    const found = run('AND');
    return found.length > 0 ? found : run('OR');
  }

  /** Title matches for searches typed while the index is still being built. */
  private searchTitles(q: string): { id: string; score: number; terms: string[] }[] {
    const entries: { id: string; terms: string[] }[] = [];
    for (const page of this.store.allPages()) {
      if (!isLive(page)) continue;
      let cached = this.titleTerms.get(page.id);
      if (cached?.title !== page.title) {
        cached = { title: page.title, terms: termsOf(page.title) };
        this.titleTerms.set(page.id, cached);
      }
      entries.push({ id: page.id, terms: cached.terms });
    }
    return matchTitles(entries, q);
  }

  /** The snippet for a page around the first of `terms` in its stored text. */
  snippet(pageId: string, terms: readonly string[]): string | null {
    const text = this.texts.get(pageId)?.text;
    return text === undefined ? null : makeSnippet(text, terms);
  }

  /** Stops following the store and closes the database; used when the application goes. */
  override dispose(): Promise<void> {
    super.dispose();
    this.disposed = true;
    this.unsubscribe?.();
    this.unsubscribe = null;
    if (this.titleTimer !== null) clearTimeout(this.titleTimer);
    this.titleTimer = null;
    this.queue = [];
    return this.db.close();
  }

  private scheduleTitles(): void {
    if (this.titleTimer !== null || this.disposed) return;
    this.titleTimer = setTimeout(() => {
      this.titleTimer = null;
      this.updateTitles();
    }, TITLE_DELAY_MS);
  }

  /** Re-indexes pages whose title changed and drops pages that are no longer live (their texts stay). */
  private updateTitles(): void {
    // every keystroke in the dialog searches: walk the pages only when the tree has changed
    if (!this.ready || this.store.getVersion() === this.titlesVersion) return;
    this.titlesVersion = this.store.getVersion();
    const live = new Set<string>();
    for (const page of this.store.allPages()) {
      if (!isLive(page)) continue;
      live.add(page.id);
      if (this.titles.get(page.id) !== page.title) this.put(page);
    }
    for (const id of [...this.titles.keys()]) {
      if (!live.has(id)) this.unindex(id);
    }
  }

  private put(page: Page): void {
    const doc: IndexedDoc = { id: page.id, title: page.title, text: this.texts.get(page.id)?.text ?? '' };
    if (this.mini.has(page.id)) this.mini.replace(doc);
    else this.mini.add(doc);
    this.titles.set(page.id, page.title);
  }

  private unindex(id: string): void {
    if (this.mini.has(id)) this.mini.discard(id);
    this.titles.delete(id);
  }

  private drain(): Promise<void> {
    this.draining ??= this.drainQueue().finally(() => {
      this.draining = null;
    });
    return this.draining;
  }

  private async drainQueue(): Promise<void> {
    while (this.queue.length > 0 && !this.disposed) {
      await this.idle();
      const batch = this.queue.splice(0, BACKFILL_BATCH);
      for (const id of batch) {
        if (this.disposed) return;
        if (this.store.getPage(id) === undefined) continue;
        const text = await this.readText(id);
        if (text !== null) this.setText(id, text);
      }
    }
  }

  /** Reads a page's plain text; the document is let go at once unless someone else had it open. */
  private async readText(pageId: string): Promise<string | null> {
    const name = `page:${pageId}`;
    const wasOpen = this.registry.isOpen(name);
    try {
      return await this.registry.with(name, (doc) => pageText(contentFragment(doc)));
    } catch {
      return null;
    } finally {
      if (!wasOpen) this.registry.close(name);
    }
  }
}
