import type { SearchFilters } from './filters';
import { PageFacts, type SearchPage } from './pageFacts';
import type { FromSearchWorker, ToSearchWorker } from './searchProtocol';
import { SearchIndex } from './searchIndex';

/** The worker reads no page documents: the window's backfill takes their texts and sends them. */
const NO_DOCS = {
  with: () => Promise.reject(new Error('Page documents are read by the window')),
  isOpen: () => false,
  close: () => {},
};

/** A task after those already queued: a message to itself, which is not held back as timers may be; a zero timer without channels. */
function nextTask(): (run: () => void) => void {
  if (typeof MessageChannel !== 'function') return (run) => setTimeout(run, 0);
  const channel = new MessageChannel();
  const waiting: (() => void)[] = [];
  channel.port1.onmessage = () => waiting.shift()?.();
  // where the port could keep a process alive (Node), it must not
  (channel.port1 as MessagePort & { unref?: () => void }).unref?.();
  return (run) => {
    waiting.push(run);
    channel.port2.postMessage(null);
  };
}

/**
 * The search worker's side: the same `SearchIndex` the window would run, over the page facts the window
 * sends. Queries come faster than they can be answered while typing; only the newest waiting one runs, and
 * only its answer is sent.
 */
export class SearchWorkerHost {
  private readonly facts = new PageFacts();
  private index: SearchIndex<SearchPage> | null = null;
  private waiting: Extract<ToSearchWorker, { kind: 'query' }> | null = null;
  private scheduled = false;
  /** Queries the user may type next, asked ahead one per task while no real one waits. */
  private guessing: { query: string; filters: SearchFilters }[] = [];
  private guessScheduled = false;
  private receivedAt = 0;

  constructor(
    private readonly post: (message: FromSearchWorker) => void,
    /** How a waiting query is put after the messages already queued. */
    private readonly later: (run: () => void) => void = nextTask(),
  ) {}

  receive(message: ToSearchWorker): void {
    switch (message.kind) {
      case 'open':
        return this.open(message);
      case 'facts':
        return this.facts.apply(message.diff);
      case 'text':
        return this.index?.setText(message.id, message.text, message.at);
      case 'forget':
        return this.index?.forget(message.ids);
      case 'query':
        this.waiting = message;
        // the wait counts from when the query left the window, so time spent behind other work here is in it
        this.receivedAt = message.sentAt - performance.timeOrigin;
        if (!this.scheduled) {
          this.scheduled = true;
          // a search that fails ends this worker's part: the window answers on its own thread from then on
          this.later(() => void this.answer().catch((error: unknown) => this.post({ kind: 'failed', message: error instanceof Error ? error.message : String(error) })));
        }
        return;
      case 'flush':
        void (this.index?.flush() ?? Promise.resolve()).then(() => this.post({ kind: 'flushed', id: message.id }));
        return;
    }
  }

  /** Lets the index go (a worker is simply ended; a host on the window's thread is closed). */
  dispose(): Promise<void> {
    const index = this.index;
    this.index = null;
    return index?.dispose() ?? Promise.resolve();
  }

  /**
   * While the user reads an answer, asks ahead for the keys most likely to come next (the costliest are the
   * first letters of a word), so that when one comes its words are already known.
   */
  private guessAfter(query: string, filters: SearchFilters): void {
    this.guessing = (this.index?.guesses(query, filters) ?? []).map((guess) => ({ query: guess, filters }));
    if (this.guessing.length === 0 || this.guessScheduled) return;
    this.guessScheduled = true;
    this.later(() => this.guessNext());
  }

  private guessNext(): void {
    this.guessScheduled = false;
    // a real query goes first, and makes guesses of its own
    if (this.waiting !== null || this.index === null) return;
    const next = this.guessing.shift();
    if (next === undefined) return;
    this.index.prepare(next.query, next.filters);
    if (this.guessing.length === 0) return;
    this.guessScheduled = true;
    this.later(() => this.guessNext());
  }

  private open(message: Extract<ToSearchWorker, { kind: 'open' }>): void {
    if (this.index !== null) return;
    this.facts.apply(message.facts);
    const index = new SearchIndex<SearchPage>(this.facts, NO_DOCS, {
      dbName: message.textsDb,
      indexDbName: message.indexDb,
      indexKey: message.indexKey,
      writeTexts: false,
      lazyTexts: true,
    });
    this.index = index;
    index.subscribe(() => {
      const progress = index.progress();
      if (progress !== null) this.post({ kind: 'progress', done: progress.done, total: progress.total });
    });
    index.load().then(
      () => this.post({ kind: 'ready', startedFrom: index.startedFrom, versions: index.textVersionList() }),
      (error: unknown) => this.post({ kind: 'failed', message: error instanceof Error ? error.message : String(error) }),
    );
  }

  private async answer(): Promise<void> {
    this.scheduled = false;
    const query = this.waiting;
    this.waiting = null;
    if (query === null || this.index === null) return;
    const started = performance.now();
    const queuedMs = started - this.receivedAt;
    const hits = await this.index.searchSettled(query.query, query.filters, query.limit);
    // a newer query came while texts were read: only its answer is wanted
    if (this.waiting !== null) return;
    this.guessAfter(query.query, query.filters);
    this.post({
      kind: 'answer',
      id: query.id,
      tookMs: performance.now() - started,
      queuedMs,
      sentAt: performance.timeOrigin + performance.now(),
      hits: hits.map((hit) => ({ id: hit.page.id, score: hit.score, terms: hit.terms, snippet: hit.snippet })),
    });
  }
}
