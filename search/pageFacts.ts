import { Listenable } from '../core/shared/listenable';
import { newestPages } from '../core/shared/newestPages';
import type { Page } from '../core/workspace/page';

/** What the index and its filters read of a page; all a search worker is told. */
export type SearchPage = Pick<
  Page,
  'id' | 'parentId' | 'order' | 'title' | 'deletedAt' | 'templateOf' | 'databaseId' | 'kind' | 'createdBy' | 'createdAt' | 'updatedAt'
>;

/** The facts of one page record. */
export function factsOf(page: Page): SearchPage {
  const { id, parentId, order, title, deletedAt, templateOf, databaseId, kind, createdBy, createdAt, updatedAt } = page;
  return { id, parentId, order, title, deletedAt, templateOf, databaseId, kind, createdBy, createdAt, updatedAt };
}

/** Pages that changed since the last diff, and ids that are gone. */
export interface FactsDiff {
  put: SearchPage[];
  drop: string[];
}

/**
 * Tells which page records changed since it last looked. Records are immutable and rebuilt on change, so
 * one identity check per page finds them without comparing fields.
 */
export class FactsTracker {
  private seen = new Map<string, Page>();

  /** The changes since the previous call (everything on the first). */
  diff(pages: Iterable<Page>): FactsDiff {
    const next = new Map<string, Page>();
    const put: SearchPage[] = [];
    for (const page of pages) {
      next.set(page.id, page);
      if (this.seen.get(page.id) !== page) put.push(factsOf(page));
    }
    const drop: string[] = [];
    for (const id of this.seen.keys()) if (!next.has(id)) drop.push(id);
    this.seen = next;
    return { put, drop };
  }
}

/**
 * The page tree as the search worker knows it, from the facts the window sends. It answers what the index
 * asks of the workspace store, with the same rules (live pages, recent order, ancestry).
 */
export class PageFacts extends Listenable {
  private readonly pages = new Map<string, SearchPage>();
  private live: SearchPage[] | null = null;

  constructor() {
    super('search');
  }

  /** Applies changes and tells the index. */
  apply(diff: FactsDiff): void {
    for (const page of diff.put) this.pages.set(page.id, page);
    for (const id of diff.drop) this.pages.delete(id);
    this.live = null;
    this.emit();
  }

  getPage(id: string | null | undefined): SearchPage | undefined {
    return id == null ? undefined : this.pages.get(id);
  }

  /** Pages not in the trash and not templates, as the workspace store lists them. */
  allPages(): SearchPage[] {
    return [...this.livePages()];
  }

  recent(count = 8): SearchPage[] {
    return newestPages(this.livePages(), count);
  }

  private livePages(): readonly SearchPage[] {
    this.live ??= [...this.pages.values()].filter((p) => p.deletedAt === null && p.templateOf === null);
    return this.live;
  }

  /** Whether `otherId` is among the ancestors of `id`; a cycle ends within as many steps as pages. */
  isDescendant(id: string, otherId: string): boolean {
    let parent = this.getPage(this.pages.get(id)?.parentId);
    for (let steps = this.pages.size; parent && steps > 0; steps--) {
      if (parent.id === otherId) return true;
      parent = this.getPage(parent.parentId);
    }
    return false;
  }
}
