import Fuse from 'fuse.js';
import * as Y from 'yjs';
import type { Page } from '../core/workspace/page';
import type { WorkspaceStore } from '../core/workspace/store';

/** Fuzzy title matching for pickers and the move dialog; full-text search lives elsewhere. */
export class TitleSearch {
  private cache: { version: number; fuse: Fuse<Page> } | null = null;

  constructor(private readonly store: WorkspaceStore) {}

  /** Live pages matching the query, best first; with an empty query the most recently edited. */
  search(query: string, count = 20): Page[] {
    const limit = Math.max(0, count);
    const q = query.trim();
    if (q === '') {
      const detached = this.detachedDatabases();
      if (detached.size === 0) return this.store.recent(limit);
      return this.candidates(detached)
        .sort((a, b) => b.updatedAt - a.updatedAt)
        .slice(0, limit);
    }
    const version = this.store.getVersion();
    if (this.cache?.version !== version) {
      const fuse = new Fuse(this.candidates(this.detachedDatabases()), { keys: ['title'], threshold: 0.4, ignoreLocation: true });
      this.cache = { version, fuse };
    }
    return this.cache.fuse.search(q, { limit }).map((r) => r.item);
  }

  /** Live pages without the rows of detached inline databases. */
  private candidates(detached: ReadonlySet<string>): Page[] {
    const pages = this.store.allPages();
    return detached.size === 0 ? pages : pages.filter((p) => p.rowOf === null || !detached.has(p.rowOf));
  }

  private detachedDatabases(): Set<string> {
    const out = new Set<string>();
    this.store.databases.forEach((entry, id) => {
      if (entry instanceof Y.Map && entry.get('detached') === true) out.add(id);
    });
    return out;
  }
}
