import { Listenable } from '../core/shared/listenable';
import type { Page } from '../core/workspace/page';
import { Backfill, waitForIdle, type SearchDocs } from './backfill';
import type { SearchFilters } from './filters';
import { FactsTracker } from './pageFacts';
import type { FromSearchWorker, SearchPort, ToSearchWorker } from './searchProtocol';
import { MAX_TEXT, SearchIndex, TITLE_DELAY_MS, type IndexingProgress, type SearchHit, type SearchStoreView } from './searchIndex';
import { TextStore, type TextRecord } from './textStore';

/** Where the off-thread index keeps things, and how it reaches its worker. */
export interface OffThreadIndexOptions {
  /** Starts the worker (or, in tests, a host on this thread). */
  connect: () => SearchPort;
  dbName?: string;
  indexDbName?: string;
  indexKey?: string;
  now?: () => number;
  idle?: () => Promise<void>;
}

/**
 * The full-text index as the window holds it: the index itself is built, stored and queried in a worker, so
 * typing never waits for a query. The window reads no texts at start: the worker tells it when each stored
 * text was taken, which is all the backfill needs; a text asked for (map cards and notes) is read then. It
 * takes the texts of stale pages in idle moments and tells the worker what changed. Each new request
 * supersedes the one before: only the newest gets an answer.
 */
export class OffThreadIndex extends Listenable {
  /** Texts set here or read on demand; the rest stay in storage until asked for. */
  private readonly texts = new Map<string, TextRecord>();
  /** When each stored text was taken, as the worker found at start and as set since. */
  private readonly textVersions = new Map<string, number>();
  private readonly reading = new Set<string>();
  private arrivals = 0;
  private readonly db: TextStore;
  private readonly tracker = new FactsTracker();
  private readonly filler: Backfill;
  private readonly now: () => number;
  private port: SearchPort | null = null;
  /** The index on this thread, once the worker has failed. */
  private local: SearchIndex | null = null;
  private ready = false;
  private progressNow: IndexingProgress = { done: 0, total: 0 };
  private loading: Promise<void> | null = null;
  private textsRead: Promise<void> | null = null;
  private markReady: () => void = () => {};
  private factsVersion = -1;
  private factsTimer: ReturnType<typeof setTimeout> | null = null;
  private unsubscribe: (() => void) | null = null;
  private nextId = 0;
  /** The newest request: only its answer is handed over. */
  private latest: { id: number; query: string; filters: SearchFilters; limit: number; onAnswer: (hits: SearchHit[]) => void } | null = null;
  private readonly flushes = new Map<number, () => void>();
  private disposed = false;
  /** How long the worker took for each recent answer, in ms; the latest last (for figures). */
  readonly answerTimes: number[] = [];
  /** How long each recent query waited in the worker before it began, in ms (for figures). */
  readonly answerWaits: number[] = [];
  /** How long each recent answer took to come back from the worker, in ms (for figures). */
  readonly answerTransits: number[] = [];
  /** How the worker's index began: built from the texts or read back from storage. */
  startedFrom: 'fresh' | 'stored' | null = null;

  constructor(
    private readonly store: SearchStoreView & { everyPage?(): readonly Page[] },
    private readonly registry: SearchDocs,
    private readonly options: OffThreadIndexOptions,
  ) {
    super('search');
    this.now = options.now ?? Date.now;
    this.db = new TextStore(options.dbName, options.indexDbName ?? null);
    const target = {
      allPages: () => this.store.allPages(),
      getPage: (id: string) => this.store.getPage(id),
      textAt: (id: string) => this.texts.get(id)?.at ?? this.textVersions.get(id) ?? 0,
      setText: (id: string, text: string) => this.setText(id, text),
    };
    this.filler = new Backfill(target, registry, options.idle ?? waitForIdle);
  }

  get isReady(): boolean {
    return this.local?.isReady ?? this.ready;
  }

  /** Queries run in the worker; the window never waits for one. */
  get runsOffThread(): boolean {
    return this.local === null;
  }

  progress(): IndexingProgress | null {
    if (this.local !== null) return this.local.progress();
    return this.ready ? null : this.progressNow;
  }

  /** Starts the worker on the page facts and reads the texts here; settles when the worker's index is ready. */
  load(): Promise<void> {
    this.loading ??= this.start();
    return this.loading;
  }

  private async start(): Promise<void> {
    const ready = new Promise<void>((resolve) => (this.markReady = resolve));
    try {
      this.port = this.options.connect();
    } catch (error) {
      console.warn('[search] the search worker did not start; searching on this thread:', error);
      await this.fallBack();
      return;
    }
    this.port.onmessage = (event) => this.receive(event.data);
    this.port.onerror = (event) => {
      event.preventDefault?.();
      console.warn('[search] the search worker failed; searching on this thread:', event.message);
      void this.fallBack();
    };
    this.factsVersion = this.store.getVersion();
    this.send({
      kind: 'open',
      textsDb: this.options.dbName,
      indexDb: this.options.indexDbName,
      indexKey: this.options.indexKey ?? 'workspace',
      facts: this.tracker.diff(this.everyPage()),
    });
    this.unsubscribe = this.store.subscribe(() => this.scheduleFacts());
    this.textsRead = ready;
    await ready;
    // map cards show their map's text: read those few now
    this.readText(this.store.allPages().filter((page) => page.kind === 'neuralMap').map((page) => page.id));
  }

  /** Reads stored texts not yet here and tells listeners when they arrive. */
  private readText(ids: readonly string[]): void {
    const wanted = ids.filter((id) => !this.texts.has(id) && !this.reading.has(id) && this.textVersions.has(id));
    if (wanted.length === 0 || this.disposed) return;
    for (const id of wanted) this.reading.add(id);
    void this.db.readMany(wanted).then((records) => {
      for (const id of wanted) this.reading.delete(id);
      if (this.disposed) return;
      let arrived = false;
      for (const record of records) {
        // a text set meanwhile is newer
        if (this.texts.has(record.id) || this.store.getPage(record.id) === undefined) continue;
        this.texts.set(record.id, record);
        arrived = true;
      }
      for (const id of wanted) if (!this.texts.has(id)) this.textVersions.delete(id);
      if (arrived) {
        this.arrivals++;
        this.emit();
      }
    });
  }

  /** Every page record the worker must know, trashed ones included (filters drop them by their facts). */
  private everyPage(): Page[] {
    return [...(this.store.everyPage?.() ?? this.store.allPages())];
  }

  private receive(message: FromSearchWorker): void {
    if (this.disposed || this.local !== null) return;
    switch (message.kind) {
      case 'progress':
        this.progressNow = { done: message.done, total: message.total };
        this.emit();
        return;
      case 'ready':
        this.ready = true;
        this.startedFrom = message.startedFrom;
        for (const [id, at] of message.versions) if (!this.texts.has(id)) this.textVersions.set(id, at);
        this.markReady();
        this.emit();
        return;
      case 'answer': {
        const latest = this.latest;
        if (latest === null || latest.id !== message.id) return;
        if (this.answerTimes.push(message.tookMs) > 1000) this.answerTimes.shift();
        if (this.answerWaits.push(message.queuedMs) > 1000) this.answerWaits.shift();
        if (this.answerTransits.push(performance.timeOrigin + performance.now() - message.sentAt) > 1000) this.answerTransits.shift();
        this.latest = null;
        const hits: SearchHit[] = [];
        for (const wire of message.hits) {
          // the page may have gone since the worker last heard
          const page = this.store.getPage(wire.id);
          if (page !== undefined && page.deletedAt == null) hits.push({ page, score: wire.score, terms: wire.terms, snippet: wire.snippet });
        }
        latest.onAnswer(hits);
        return;
      }
      case 'flushed':
        this.flushes.get(message.id)?.();
        this.flushes.delete(message.id);
        return;
      case 'failed':
        console.warn('[search] the search worker failed; searching on this thread:', message.message);
        void this.fallBack();
        return;
    }
  }

  /** The worker is gone: the same index runs here from the stored texts (and index), so search keeps working. */
  private async fallBack(): Promise<void> {
    if (this.local !== null || this.disposed) return;
    this.port?.terminate();
    this.port = null;
    this.unsubscribe?.();
    this.unsubscribe = null;
    const local = new SearchIndex(this.store, this.registry, {
      dbName: this.options.dbName,
      indexDbName: this.options.indexDbName,
      indexKey: this.options.indexKey,
      writeTexts: false,
      now: this.now,
    });
    this.local = local;
    for (const record of this.texts.values()) local.setText(record.id, record.text, record.at);
    local.subscribe(() => this.emit());
    const waiting = this.latest;
    this.latest = null;
    await local.load();
    // the index here read every text: the backfill goes by their times
    for (const [id, at] of local.textVersionList()) if (!this.texts.has(id)) this.textVersions.set(id, at);
    this.markReady();
    for (const resolve of this.flushes.values()) resolve();
    this.flushes.clear();
    if (waiting !== null) local.request(waiting.query, waiting.filters, waiting.limit, waiting.onAnswer);
    this.emit();
  }

  private send(message: ToSearchWorker): void {
    this.port?.postMessage(message);
  }

  private scheduleFacts(): void {
    if (this.factsTimer !== null || this.disposed) return;
    this.factsTimer = setTimeout(() => {
      this.factsTimer = null;
      this.syncFacts();
    }, TITLE_DELAY_MS);
  }

  /** Sends the pages that changed since the worker last heard; a search sends them first, so it never sees stale titles. */
  private syncFacts(): void {
    if (this.port === null || this.store.getVersion() === this.factsVersion) return;
    this.factsVersion = this.store.getVersion();
    const diff = this.tracker.diff(this.everyPage());
    if (diff.put.length > 0 || diff.drop.length > 0) this.send({ kind: 'facts', diff });
  }

  /** Records a page's text here and in storage, and hands it to the worker's index. */
  setText(pageId: string, text: string): void {
    if (this.disposed || this.store.getPage(pageId) === undefined) return;
    const cut = text.length > MAX_TEXT ? text.slice(0, MAX_TEXT) : text;
    const record: TextRecord = { id: pageId, text: cut, at: this.now() };
    this.texts.set(pageId, record);
    this.textVersions.set(pageId, record.at);
    void this.db.put(record);
    if (this.local !== null) return this.local.setText(pageId, cut, record.at);
    // the worker must know the page before its text
    this.syncFacts();
    this.send({ kind: 'text', id: pageId, text: cut, at: record.at });
  }

  textsArrived(): number {
    return this.local?.textsArrived() ?? this.arrivals;
  }

  /** The page's stored text, or "" until it has been read: listeners hear when it arrives. */
  textOf(pageId: string): string {
    if (this.local !== null) return this.local.textOf(pageId);
    const record = this.texts.get(pageId);
    if (record === undefined) this.readText([pageId]);
    return record?.text ?? '';
  }

  /** Drops pages from the texts, the worker's index and storage (pages deleted for good). */
  forget(pageIds: readonly string[]): void {
    for (const id of pageIds) {
      this.texts.delete(id);
      this.textVersions.delete(id);
    }
    this.filler.forget(pageIds);
    void this.db.delete(pageIds);
    if (this.local !== null) this.local.forget(pageIds);
    else this.send({ kind: 'forget', ids: [...pageIds] });
  }

  /** Queues the pages whose stored text is older than their last edit and takes their texts in idle moments. */
  async backfill(): Promise<void> {
    if (this.disposed) return;
    await this.textsRead;
    await this.filler.run();
  }

  pending(): number {
    return this.filler.pending();
  }

  /**
   * Asks for a search; `onAnswer` gets the hits unless a newer request came first. Returns the function that
   * cancels the wait.
   */
  request(query: string, filters: SearchFilters, limit: number, onAnswer: (hits: SearchHit[]) => void): () => void {
    if (this.local !== null) return this.local.request(query, filters, limit, onAnswer);
    const entry = { id: ++this.nextId, query, filters, limit, onAnswer };
    this.latest = entry;
    this.syncFacts();
    this.send({ kind: 'query', id: entry.id, query, filters, limit, sentAt: performance.timeOrigin + performance.now() });
    return () => {
      if (this.latest === entry) this.latest = null;
    };
  }

  /** Asks the worker to store its index now; for tests and benchmarks. */
  flush(): Promise<void> {
    if (this.local !== null) return this.local.flush();
    if (this.port === null) return Promise.resolve();
    const id = ++this.nextId;
    return new Promise((resolve) => {
      this.flushes.set(id, resolve);
      this.send({ kind: 'flush', id });
    });
  }

  override async dispose(): Promise<void> {
    super.dispose();
    this.disposed = true;
    this.unsubscribe?.();
    if (this.factsTimer !== null) clearTimeout(this.factsTimer);
    this.filler.stop();
    this.port?.terminate();
    this.port = null;
    this.markReady();
    for (const resolve of this.flushes.values()) resolve();
    await Promise.all([this.db.close(), this.local?.dispose()]);
  }
}
