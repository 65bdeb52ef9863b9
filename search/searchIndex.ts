import MiniSearch, { type AsPlainObject, type Options, type Query, type SearchOptions, type SearchResult } from 'minisearch';
import { Listenable } from '../core/shared/listenable';
import type { Page } from '../core/workspace/page';
import { Backfill, waitForIdle, type SearchDocs } from './backfill';
import { applyFilters, filterTest, sortEntries, type SearchFilters } from './filters';
import { DEFAULT_SEARCH_OPTIONS, INDEX_OPTIONS, type IndexedDoc } from './options';
import type { SearchPage } from './pageFacts';
import { matchTitles, termsOf } from './titleMatch';
import { processTerm } from './tokenize';
import { boundedQuery, nextQueries, Vocabulary, type TermQuery } from './vocabulary';
import { bestPassing, firstPassing, matchParts, TermResults, type QueryMatch } from './termResults';
import { makeSnippet } from './snippet';
import { TextStore, type TextRecord } from './textStore';
import { IndexTexts } from './indexTexts';
import type { IndexingProgress, SearchHit, SearchStoreView } from './searchTypes';
import { INDEX_FORMAT, IndexStore, indexChecksum, type StoredIndex } from './storedIndex';

export { BACKFILL_BATCH, type SearchDocs } from './backfill';
export type { IndexingProgress, SearchHit, SearchRequest, SearchStoreView } from './searchTypes';

/** Longer page texts are cut to this many characters. */
export const MAX_TEXT = 200_000;
/** Delay that coalesces title updates after workspace changes. */
export const TITLE_DELAY_MS = 250;
/** How long the start-up build runs before it lets the window draw. */
const LOAD_SLICE_MS = 50;
/** How many recently edited pages an empty query lists. */
const RECENT_LIMIT = 200;
/** How many next keys are guessed and asked ahead while the search worker waits. */
const GUESSES = 4;
/** How long the index waits, without changes or searches, before it stores itself. */
const SAVE_DELAY_MS = 3000;
/** A stored index needing more pages re-indexed than this share of the workspace (and this many) is rebuilt instead. */
const CATCH_UP_SHARE = 0.5;
const CATCH_UP_MIN = 100;

/** Test seams: the clock, the idle wait and the database name. */
export interface SearchIndexOptions {
  now?: () => number;
  idle?: () => Promise<void>;
  dbName?: string;
  /** How long the start-up build runs before it yields; 50 ms. */
  sliceMs?: number;
  /** How the start-up build yields between slices; a zero timer, so the window can draw. */
  yieldSlice?: () => Promise<void>;
  /** Where the built index is kept between starts; not kept without one. */
  indexDbName?: string;
  /** Which workspace's index this is, in that database. */
  indexKey?: string;
  /** False where another owner writes the texts (the window, when this index runs in the search worker). */
  writeTexts?: boolean;
  /** How long the index waits, without changes or searches, before it stores itself; 3000 ms. */
  saveDelayMs?: number;
  /**
   * Read texts only as they are needed (those changed since the stored index, and those a result or a
   * retitled page needs), telling changes by the versions kept beside the index; needs `indexDbName`.
   * Searches then answer through `searchSettled`.
   */
  lazyTexts?: boolean;
}

/** A page is searchable while it is live: not in the trash and not a template. */
function isLive(page: SearchPage): boolean {
  return page.deletedAt == null && page.templateOf == null;
}

/**
 * The full-text index over every live page's title and plain text. Texts are kept in IndexedDB so start-up
 * builds the index without opening page documents; pages edited since their text was stored are re-read by
 * the backfill in idle slices. With an index database the built index is kept too, and read back at the
 * next start instead of being built again.
 */
export class SearchIndex<P extends SearchPage = Page> extends Listenable {
  private readonly vocabulary = new Vocabulary();
  private readonly termResults = new TermResults();
  private mini: MiniSearch<IndexedDoc>;
  private progressNow: IndexingProgress = { done: 0, total: 0 };
  /** Title terms per page for answers before the index is built, cached by title. */
  private readonly titleTerms = new Map<string, { title: string; terms: string[] }>();
  private readonly texts: IndexTexts;
  /** Pages retitled while their text was still being read: indexed once it arrives. */
  private readonly putWhenRead = new Set<string>();
  /** Those pages' indexing, for searches to wait on. */
  private readonly putting = new Set<Promise<void>>();
  /** The title last indexed per page; also tells which pages are in the index. */
  private titles = new Map<string, string>();
  /** The time of the text each page was indexed with; what a stored index is checked against. */
  private indexedAt = new Map<string, number>();
  private readonly db: TextStore;
  private readonly stored: IndexStore | null;
  private readonly indexKey: string;
  private readonly writeTexts: boolean;
  private readonly saveDelayMs: number;
  private readonly now: () => number;
  private readonly sliceMs: number;
  private readonly yieldSlice: () => Promise<void>;
  private readonly filler: Backfill;
  private ready = false;
  private loading: Promise<void> | null = null;
  private titleTimer: ReturnType<typeof setTimeout> | null = null;
  private saveTimer: ReturnType<typeof setTimeout> | null = null;
  /** When the index last changed or answered, so storing it waits for a quiet moment. */
  private lastActivity = 0;
  private saving: Promise<void> = Promise.resolve();
  private readonly textsWhileLoading = new Set<string>();
  /** The store version the titles were last brought up to date with. */
  private titlesVersion = -1;
  private unsubscribe: (() => void) | null = null;
  private disposed = false;
  /** How the last load began: "fresh" (built from the texts) or "stored" (read back); for figures and tests. */
  startedFrom: 'fresh' | 'stored' | null = null;

  constructor(
    private readonly store: SearchStoreView<P>,
    registry: SearchDocs,
    options: SearchIndexOptions = {},
  ) {
    super('search');
    this.now = options.now ?? Date.now;
    // wherever an index is kept, so are the texts' versions, whichever way the next start reads them
    this.db = new TextStore(options.dbName, options.indexDbName ?? null);
    this.texts = new IndexTexts(this.db, options.lazyTexts === true && options.indexDbName !== undefined, (id) => this.store.getPage(id) !== undefined);
    this.stored = options.indexDbName !== undefined ? new IndexStore(options.indexDbName) : null;
    this.indexKey = options.indexKey ?? 'workspace';
    this.writeTexts = options.writeTexts ?? true;
    this.saveDelayMs = options.saveDelayMs ?? SAVE_DELAY_MS;
    this.sliceMs = options.sliceMs ?? LOAD_SLICE_MS;
    this.yieldSlice = options.yieldSlice ?? (() => new Promise((resolve) => setTimeout(resolve, 0)));
    this.mini = new MiniSearch<IndexedDoc>(this.miniOptions());
    const target = {
      allPages: () => this.store.allPages(),
      getPage: (id: string) => this.store.getPage(id),
      textAt: (id: string) => this.texts.at(id),
      setText: (id: string, text: string) => this.setText(id, text),
    };
    this.filler = new Backfill(target, registry, options.idle ?? waitForIdle);
  }

  /** The index settings; terms are counted as they are indexed, queries are processed without counting. */
  private miniOptions(): Options<IndexedDoc> {
    return {
      ...INDEX_OPTIONS,
      processTerm: (term) => {
        const processed = processTerm(term);
        this.vocabulary.add(processed);
        return processed;
      },
      searchOptions: { ...DEFAULT_SEARCH_OPTIONS, processTerm },
    };
  }

  /** Whether `load` has finished. */
  get isReady(): boolean {
    return this.ready;
  }

  /** This index answers on the thread that asks. */
  get runsOffThread(): boolean {
    return false;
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

  /** Indexes a page again, once its text has been read if it must be. */
  private putOrRead(page: P): void {
    if (!this.texts.needs(page.id)) return this.put(page);
    if (this.putWhenRead.has(page.id)) return;
    this.putWhenRead.add(page.id);
    const done = this.texts.read([page.id]).then(() => {
      this.putting.delete(done);
      if (!this.putWhenRead.delete(page.id) || this.disposed) return;
      const now = this.store.getPage(page.id);
      if (now !== undefined && isLive(now) && this.titles.get(page.id) !== now.title) this.put(now);
    });
    this.putting.add(done);
  }

  /** When each stored text of this workspace was taken, as far as this index knows. */
  textVersionList(): [string, number][] {
    return this.texts.versionList();
  }

  private async build(): Promise<void> {
    // With lazy texts, the versions tell what changed since the stored index; without them (or without a
    // stored index) every text is read, as a fresh build needs them all.
    const lazy = this.texts.lazy;
    const [versions, saved] = await Promise.all([lazy ? this.db.readVersions() : null, this.stored?.read(this.indexKey) ?? null]);
    if (this.disposed) return;
    let readAll = !lazy || versions === null || saved === null;
    if (readAll) await this.texts.readAll(versions);
    else this.texts.useVersions(versions!);
    if (this.disposed) return;
    this.titlesVersion = this.store.getVersion();
    let live = this.store.allPages().filter(isLive);
    // the blob is read apart from the database, so this wait holds up nobody else's reads
    const json = saved === null ? null : await saved.index.text().catch(() => null);
    if (this.disposed) return;
    const restored = saved !== null && json !== null && this.restore(saved, json, live);
    this.startedFrom = restored ? 'stored' : 'fresh';
    if (!restored && !readAll) {
      // the stored index is unusable after all: build afresh, from every text
      readAll = true;
      await this.texts.readAll(versions);
      if (this.disposed) return;
      live = this.store.allPages().filter(isLive);
    }
    const stale = restored ? live.filter((page) => this.isStale(page)) : live;
    if (!readAll) {
      // only the texts of pages to index again are read
      await this.texts.read(stale.map((page) => page.id));
      if (this.disposed) return;
    }
    const docs: IndexedDoc[] = [];
    for (const page of stale) docs.push(this.docOf(page));
    if (restored) {
      // pages indexed then but no longer live
      const liveIds = new Set(live.map((p) => p.id));
      for (const id of [...this.titles.keys()]) if (!liveIds.has(id)) this.unindex(id);
    }
    for (const doc of docs) {
      this.titles.set(doc.id, doc.title);
      this.indexedAt.set(doc.id, this.texts.at(doc.id));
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
      if (!this.titles.has(docs[i].id)) continue;
      if (this.mini.has(docs[i].id)) this.mini.replace(docs[i]);
      else this.mini.add(docs[i]);
    }
    this.ready = true;
    // the rest of the texts are read now, so that results' snippets need no read of their own
    if (lazy) void this.texts.fill(this.yieldSlice);
    this.titleTerms.clear();
    this.termResults.clear();
    // texts handed over while the index was being built
    for (const id of this.textsWhileLoading) {
      const page = this.store.getPage(id);
      if (page !== undefined && isLive(page) && this.titles.has(id)) this.put(page);
    }
    this.textsWhileLoading.clear();
    this.unsubscribe ??= this.store.subscribe(() => this.scheduleTitles());
    if (docs.length > 0 || !restored) this.scheduleSave();
    this.emit();
  }

  /** Whether a page must be indexed again over a stored index: new, retitled or its text changed since. */
  private isStale(page: P): boolean {
    return this.titles.get(page.id) !== page.title || this.indexedAt.get(page.id) !== this.texts.at(page.id);
  }

  /**
   * Takes a stored index as the starting point when it is sound and close enough to the texts; otherwise
   * leaves the index empty for a fresh build. A record that does not parse or does not add up is ignored.
   */
  private restore(saved: StoredIndex, json: string, live: readonly P[]): boolean {
    let js: AsPlainObject;
    let mini: MiniSearch<IndexedDoc>;
    try {
      js = JSON.parse(json) as AsPlainObject;
      mini = MiniSearch.loadJS(js, this.miniOptions());
      if (mini.documentCount !== saved.titles.length || !Array.isArray(js.index)) return false;
      for (const [id] of saved.titles) if (!mini.has(id)) return false;
    } catch {
      return false;
    }
    const titles = new Map(saved.titles);
    const indexedAt = new Map(saved.versions);
    let stale = 0;
    for (const page of live) {
      if (titles.get(page.id) !== page.title || indexedAt.get(page.id) !== this.texts.at(page.id)) stale++;
    }
    if (stale > Math.max(CATCH_UP_MIN, live.length * CATCH_UP_SHARE)) return false;
    this.vocabulary.clear();
    this.vocabulary.addIndexCounts(js.index);
    this.mini = mini;
    this.termResults.clear();
    this.titles = titles;
    this.indexedAt = indexedAt;
    return true;
  }

  /** Records and indexes a page's plain text; `at` is when it was taken (now unless told). */
  setText(pageId: string, text: string, at: number = this.now()): void {
    if (this.disposed) return;
    const page = this.store.getPage(pageId);
    if (page === undefined) return;
    const cut = text.length > MAX_TEXT ? text.slice(0, MAX_TEXT) : text;
    const previous = this.texts.get(pageId);
    const record: TextRecord = { id: pageId, text: cut, at };
    this.texts.set(record);
    this.putWhenRead.delete(pageId);
    if (!this.ready) this.textsWhileLoading.add(pageId);
    if (this.ready && isLive(page) && (previous?.text !== cut || !this.titles.has(pageId))) this.put(page);
    else if (this.ready && this.titles.has(pageId)) {
      // same words, newer time: the stored index must say so, or the next start re-indexes the page
      this.indexedAt.set(pageId, at);
      this.scheduleSave();
    }
    if (this.writeTexts) void this.db.put(record);
  }

  /** The stored text of a page, or "". */
  textOf(pageId: string): string {
    return this.texts.get(pageId)?.text ?? '';
  }

  /** Texts here are all read at start: none arrives later. */
  textsArrived(): number {
    return 0;
  }

  /** Drops pages from the texts, the index and storage (pages deleted for good). */
  forget(pageIds: readonly string[]): void {
    for (const id of pageIds) {
      this.texts.delete(id);
      this.putWhenRead.delete(id);
      this.unindex(id);
    }
    this.filler.forget(pageIds);
    if (this.writeTexts) void this.db.delete(pageIds);
  }

  /** Queues the pages whose stored text is older than their last edit and starts draining the queue. */
  backfill(): Promise<void> {
    if (this.disposed) return Promise.resolve();
    // the stored texts tell which pages are stale: wait until the start-up build has read them
    if (this.loading !== null && !this.ready) return this.loading.then(() => this.backfill());
    return this.filler.run();
  }

  /** The number of pages waiting for the backfill. */
  pending(): number {
    return this.filler.pending();
  }

  /** `search`, answered at once: the same call shape as an index that answers from a worker. */
  request(query: string, filters: SearchFilters, limit: number, onAnswer: (hits: SearchHit<P>[]) => void): () => void {
    onAnswer(this.search(query, filters, limit));
    return () => {};
  }

  /** Full-text search with the dialog's filters and sort. */
  search(query: string, filters: SearchFilters = {}, limit = 50): SearchHit<P>[] {
    this.updateTitles();
    this.lastActivity = performance.now();
    const q = query.trim();
    const ctx = { now: this.now(), isDescendant: (a: string, b: string) => this.store.isDescendant(a, b) };
    let hits: SearchHit<P>[];
    if (q !== '') {
      const passes = filterTest(filters, ctx);
      const found = this.ready ? this.searchIndex(q, filters.titleOnly === true) : { matches: this.searchTitles(q), sorted: true };
      const pick = (match: QueryMatch): SearchHit<P> | null => {
        const page = this.store.getPage(match.id);
        if (page === undefined || page.deletedAt != null || !passes(page)) return null;
        return { page, score: match.score, terms: match.terms, snippet: null };
      };
      // In best-match order only the best `limit` that pass the filters are the answer: a short word can match
      // most of the workspace, and the rest need not be sorted or looked at.
      if ((filters.sort ?? 'relevance') === 'relevance') hits = found.sorted ? firstPassing(found.matches, limit, pick) : bestPassing(found.matches, limit, pick);
      else hits = bestPassing(found.matches, Infinity, pick);
    } else {
      hits = this.store
        .recent(RECENT_LIMIT)
        .filter(isLive)
        .map((page) => ({ page, score: 0, terms: [], snippet: null }));
      hits = applyFilters(hits, filters, ctx);
    }
    const kept = sortEntries(hits, filters.sort).slice(0, Math.max(0, limit));
    if (q === '' || filters.titleOnly) return kept;
    return kept.map((hit) => ({ ...hit, snippet: this.snippet(hit.page.id, hit.terms) }));
  }

  /**
   * Index matches, all terms required, then any term when none has them all. Each word is asked of the index
   * on its own and kept, so the next key asks only for the word that changed; a word after the first is asked
   * only about the pages the words before it found together, so a short last word that begins terms on most
   * pages scores only those.
   */
  private searchIndex(q: string, titleOnly: boolean): { matches: QueryMatch[]; sorted: boolean } {
    const terms = termsOf(q);
    if (terms.length === 0) return { matches: [], sorted: true };
    const options: SearchOptions = titleOnly ? { fields: ['title'] } : {};
    const field = titleOnly ? 't' : 'a';
    const parts = this.wordParts(terms, titleOnly);
    // one word's results come sorted from the engine; combined ones are left for the caller to pick from
    if (parts.length === terms.length && parts[parts.length - 1].length > 0) return { matches: matchParts(parts, 'AND'), sorted: parts.length === 1 };
    // no page has every word: any word will do, each asked of the whole index
    const every = terms.map((term) => this.termResults.of(this.mini, `${field}:\u0000${term}`, this.wordQuery(term), options));
    return { matches: matchParts(every, 'OR'), sorted: every.length === 1 };
  }

  /** Each word's results, a word after the first among the pages the words before it found; stops at none. */
  private wordParts(terms: readonly string[], titleOnly: boolean): SearchResult[][] {
    const options: SearchOptions = titleOnly ? { fields: ['title'] } : {};
    const field = titleOnly ? 't' : 'a';
    const parts: SearchResult[][] = [];
    let within: ReadonlySet<string> | null = null;
    let before = '';
    for (const term of terms) {
      if (within !== null && within.size === 0) break;
      const among = within;
      const asked = among === null ? options : { ...options, boostDocument: (id: string) => (among.has(id) ? 1 : 0) };
      const part = this.termResults.of(this.mini, `${field}:${before}\u0000${term}`, this.wordQuery(term), asked);
      parts.push(part);
      within = this.termResults.idsOf(part);
      before += `${term}\u0000`;
    }
    return parts;
  }

  /** The queries likely to be asked next after `query` (`nextQueries`), for the worker to ask ahead. */
  guesses(query: string, filters: SearchFilters = {}, limit = GUESSES): string[] {
    return this.ready && filters.titleOnly !== true ? nextQueries(query, this.vocabulary, limit) : [];
  }

  /** Asks the index, ahead of time, for the words of a query the user may type next; kept for when they do. */
  prepare(query: string, filters: SearchFilters = {}): void {
    if (!this.ready || query.trim() === '') return;
    this.updateTitles();
    this.wordParts(termsOf(query.trim()), filters.titleOnly === true);
  }

  /** The index query for one typed word: a short one expands to its most frequent continuations. */
  private wordQuery(term: string): Query {
    const weight = DEFAULT_SEARCH_OPTIONS.weights?.prefix ?? 0.375;
    const [query] = (boundedQuery([term], this.vocabulary, 'AND', weight) as { queries: TermQuery[] }).queries;
    return query as Query;
  }

  /**
   * `search`, once texts being read for retitled pages are in, and with the snippets of results whose texts
   * had not been read yet: how a search is answered where texts are read as they are needed.
   */
  async searchSettled(query: string, filters: SearchFilters = {}, limit = 50): Promise<SearchHit<P>[]> {
    this.updateTitles();
    if (this.putting.size > 0) await Promise.all([...this.putting]);
    const hits = this.search(query, filters, limit);
    if (!this.texts.lazy || query.trim() === '' || filters.titleOnly === true) return hits;
    const missing = hits.filter((hit) => hit.snippet === null && this.texts.needs(hit.page.id)).map((hit) => hit.page.id);
    if (missing.length === 0) return hits;
    await this.texts.read(missing);
    return hits.map((hit) => (hit.snippet === null ? { ...hit, snippet: this.snippet(hit.page.id, hit.terms) } : hit));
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

  /** Stores the built index now (normally done a few seconds after the last change); for tests and benchmarks. */
  async flush(): Promise<void> {
    if (this.saveTimer !== null) {
      clearTimeout(this.saveTimer);
      this.saveTimer = null;
      this.save();
    }
    await this.saving;
  }

  /** Stops following the store and closes the databases; used when the application goes. */
  override async dispose(): Promise<void> {
    super.dispose();
    this.disposed = true;
    this.unsubscribe?.();
    this.unsubscribe = null;
    if (this.titleTimer !== null) clearTimeout(this.titleTimer);
    this.titleTimer = null;
    if (this.saveTimer !== null) clearTimeout(this.saveTimer);
    this.saveTimer = null;
    this.filler.stop();
    this.texts.stop();
    await this.saving;
    await Promise.all([this.db.close(), this.stored?.close()]);
  }

  private scheduleTitles(): void {
    if (this.titleTimer !== null || this.disposed) return;
    this.titleTimer = setTimeout(() => {
      this.titleTimer = null;
      this.updateTitles();
    }, TITLE_DELAY_MS);
  }

  /** Stores the index once it has been quiet (no change, no search) for the save delay. */
  private scheduleSave(): void {
    if (this.stored === null || this.disposed || !this.ready) return;
    this.lastActivity = performance.now();
    if (this.saveTimer !== null) return;
    const wait = (ms: number) => {
      this.saveTimer = setTimeout(() => {
        const quiet = performance.now() - this.lastActivity;
        if (quiet < this.saveDelayMs) return wait(this.saveDelayMs - quiet);
        this.saveTimer = null;
        this.save();
      }, ms);
    };
    wait(this.saveDelayMs);
  }

  /** Serialises the index with what it was built from, in one go so the parts agree. */
  private save(): void {
    if (this.stored === null || this.disposed) return;
    const index = new Blob([JSON.stringify(this.mini)], { type: 'application/json' });
    const titles = [...this.titles];
    const versions = titles.map(([id]): [string, number] => [id, this.indexedAt.get(id) ?? 0]);
    const record: StoredIndex = {
      key: this.indexKey,
      format: INDEX_FORMAT,
      checksum: indexChecksum(INDEX_FORMAT, versions, titles, index.size),
      versions,
      titles,
      index,
      savedAt: this.now(),
    };
    this.saving = this.stored.write(record);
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
      if (this.titles.get(page.id) !== page.title) this.putOrRead(page);
    }
    for (const id of [...this.titles.keys()]) {
      if (!live.has(id)) this.unindex(id);
    }
  }

  private docOf(page: P): IndexedDoc {
    return { id: page.id, title: page.title, text: this.texts.get(page.id)?.text ?? '' };
  }

  private put(page: P): void {
    const doc = this.docOf(page);
    if (this.mini.has(page.id)) this.mini.replace(doc);
    else this.mini.add(doc);
    this.termResults.clear();
    this.titles.set(page.id, page.title);
    this.indexedAt.set(page.id, this.texts.at(page.id));
    this.scheduleSave();
  }

  private unindex(id: string): void {
    if (this.mini.has(id)) this.mini.discard(id);
    this.termResults.clear();
    const had = this.titles.delete(id);
    this.indexedAt.delete(id);
    if (had) this.scheduleSave();
  }
}
