/**
 * The page tree of a shared workspace as the server sees it: the stored
 * "workspace" document replayed into a fresh Y.Doc and read with the app's own
 * page reader, so parents, titles and trash state mean what they mean in the app.
 * Pure over `Storage`; the sync hub may use it too.
 */
import * as Y from 'yjs';
import { ancestorChain } from '../../core/shared/access';
import { isLive, readPage, type Page } from '../../core/workspace/page';
import type { Storage } from './storage/types';

/** Replays a stored document; an update that does not apply is skipped, as the app's own log does. */
export async function loadDocument(storage: Storage, workspaceId: string, docName: string): Promise<Y.Doc> {
  const doc = new Y.Doc();
  for (const record of await storage.loadUpdates(workspaceId, docName)) {
    try {
      Y.applyUpdate(doc, record.update);
    } catch {
      console.warn(`[server] skipped a damaged update of ${docName}`);
    }
  }
  return doc;
}

/** The pages of one workspace document, with the questions access and publishing ask of them. */
export class WorkspaceTree {
  private readonly children = new Map<string | null, Page[]>();

  constructor(readonly pages: ReadonlyMap<string, Page>) {
    for (const page of pages.values()) {
      const list = this.children.get(page.parentId) ?? [];
      list.push(page);
      this.children.set(page.parentId, list);
    }
  }

  static fromDoc(doc: Y.Doc): WorkspaceTree {
    const pages = new Map<string, Page>();
    doc.getMap('pages').forEach((entry, key) => {
      const page = readPage(key, entry);
      if (page) pages.set(key, page);
    });
    return new WorkspaceTree(pages);
  }

  page(id: string): Page | undefined {
    return this.pages.get(id);
  }

  parentOf = (id: string): string | null => this.pages.get(id)?.parentId ?? null;

  /** The page, its parent, and so on up to the top. */
  chain(pageId: string): string[] {
    return ancestorChain(pageId, this.parentOf);
  }

  /** The live pages below `pageId`, depth first in sibling order, never the page itself; cycles end the walk. */
  descendants(pageId: string): Page[] {
    const out: Page[] = [];
    const seen = new Set([pageId]);
    const walk = (id: string) => {
      const kids = [...(this.children.get(id) ?? [])].sort((a, b) => (a.order < b.order ? -1 : a.order > b.order ? 1 : a.id < b.id ? -1 : 1));
      for (const child of kids) {
        if (seen.has(child.id) || !isLive(child)) continue;
        seen.add(child.id);
        out.push(child);
        walk(child.id);
      }
    };
    walk(pageId);
    return out;
  }
}

export async function loadWorkspaceTree(storage: Storage, workspaceId: string): Promise<WorkspaceTree> {
  const doc = await loadDocument(storage, workspaceId, 'workspace');
  try {
    return WorkspaceTree.fromDoc(doc);
  } finally {
    doc.destroy();
  }
}
