import { contentFragment, pageText } from '../editor/content/blocks';
import type { SearchPage } from './pageFacts';

/** Pages opened per idle slice of the backfill. */
export const BACKFILL_BATCH = 10;

/** What the backfill needs of the document registry: reading a page document now and then. */
export interface SearchDocs {
  with<T>(name: string, operation: (doc: import('yjs').Doc) => T | Promise<T>): Promise<T>;
  isOpen(name: string): boolean;
  close(name: string): void;
}

/** Waits for an idle moment of the web view, at most 500 ms; a 30 ms pause where idle callbacks do not exist. */
export function waitForIdle(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestIdleCallback === 'function') requestIdleCallback(() => resolve(), { timeout: 500 });
    else setTimeout(resolve, 30);
  });
}

/** What the backfill reads of the pages and their stored texts, and where it hands the texts it took. */
export interface BackfillTarget {
  allPages(): readonly SearchPage[];
  getPage(id: string): SearchPage | undefined;
  /** When the page's stored text was taken; 0 without one. */
  textAt(id: string): number;
  setText(id: string, text: string): void;
}

/**
 * Re-reads pages edited since their text was stored, a few per idle moment, so the index becomes complete
 * without opening every page at start-up.
 */
export class Backfill {
  private queue: string[] = [];
  private draining: Promise<void> | null = null;
  private stopped = false;

  constructor(
    private readonly target: BackfillTarget,
    private readonly registry: SearchDocs,
    private readonly idle: () => Promise<void> = waitForIdle,
  ) {}

  /** Queues every live document page whose stored text is older than its last edit and drains the queue. */
  run(): Promise<void> {
    if (this.stopped) return Promise.resolve();
    const queued = new Set(this.queue);
    for (const page of this.target.allPages()) {
      if (page.deletedAt != null || page.templateOf != null) continue;
      // database pages have no text; maps are indexed by their view
      if (page.databaseId != null || page.kind === 'neuralMap' || queued.has(page.id)) continue;
      if (this.target.textAt(page.id) < page.updatedAt) this.queue.push(page.id);
    }
    this.draining ??= this.drain().finally(() => {
      this.draining = null;
    });
    return this.draining;
  }

  /** How many pages wait. */
  pending(): number {
    return this.queue.length;
  }

  /** Drops pages from the queue (deleted for good). */
  forget(ids: readonly string[]): void {
    const gone = new Set(ids);
    this.queue = this.queue.filter((id) => !gone.has(id));
  }

  stop(): void {
    this.stopped = true;
    this.queue = [];
  }

  private async drain(): Promise<void> {
    while (this.queue.length > 0 && !this.stopped) {
      await this.idle();
      const batch = this.queue.splice(0, BACKFILL_BATCH);
      for (const id of batch) {
        if (this.stopped) return;
        if (this.target.getPage(id) === undefined) continue;
        const text = await this.readText(id);
        if (text !== null && !this.stopped) this.target.setText(id, text);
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
