import type { DocRegistry } from '../../core/storage/registry';
import type { WorkspaceStore } from '../../core/workspace/store';
import { linkedPages } from './formats';
import { MapStore } from './mapStore';
import { copyMap } from './rawDoc';
import { buildSampleMap, SAMPLE_TITLE } from './sample';
import * as Y from 'yjs';

// Map pages in the workspace: creating one, and copying one's map while a page tree is duplicated.

/** The part of the application object that map pages need (maps may not import app/). */
export interface MapPageApp {
  readonly store: WorkspaceStore;
  readonly registry: DocRegistry;
}

export interface CreateMapPageOptions {
  title?: string;
  /** Builds the sample map, titled after it unless a title is given. */
  sample?: boolean;
  parentId?: string | null;
  afterId?: string | null;
}

export const MAP_PAGE_ICON = '🧠';

/** Creates a map page with its central idea (which cannot be undone); returns the page id. */
export async function createMapPage(app: MapPageApp, options: CreateMapPageOptions = {}): Promise<string> {
  const title = options.title ?? (options.sample ? SAMPLE_TITLE : '');
  const page = app.store.createPage({
    kind: 'neuralMap',
    icon: MAP_PAGE_ICON,
    parentId: options.parentId ?? null,
    afterId: options.afterId ?? null,
    title,
  });
  await app.registry.with(`page:${page.id}`, (doc) => {
    const store = new MapStore(doc);
    try {
      if (options.sample) buildSampleMap(store);
      else store.init(title || 'Central idea');
      store.undo.clear();
    } finally {
      store.destroy();
    }
  });
  await app.registry.flushAll();
  return page.id;
}

type IdMap = ReadonlyMap<string, string> | Readonly<Record<string, string>>;

function lookup(idMap: IdMap, id: string): string | undefined {
  if (idMap instanceof Map) return idMap.get(id);
  return Object.prototype.hasOwnProperty.call(idMap, id) ? (idMap as Record<string, string>)[id] : undefined;
}

/**
 * Copies the old page's map into the new page and points its page references at the
 * duplicates: a notes page not duplicated is dropped, other linked pages stay.
 */
export async function duplicateMapContent(app: MapPageApp, oldPageId: string, newPageId: string, idMap: IdMap): Promise<void> {
  await app.registry.with(`page:${oldPageId}`, (source) =>
    app.registry.with(`page:${newPageId}`, (target) => {
      copyMap(source, target);
      const store = new MapStore(target);
      try {
        store.quietly(() => {
          const nodes = target.getMap('nmNodes');
          nodes.forEach((entry) => {
            if (!(entry instanceof Y.Map)) return;
            const pageId = entry.get('pageId');
            if (typeof pageId === 'string' && pageId !== '') {
              const copy = lookup(idMap, pageId) ?? null;
              if (copy !== pageId) entry.set('pageId', copy);
            }
            const links = entry.get('linkedPageIds');
            if (Array.isArray(links)) {
              const mapped = links.map((l) => (typeof l === 'string' ? (lookup(idMap, l) ?? l) : l));
              if (mapped.some((l, i) => l !== links[i])) entry.set('linkedPageIds', mapped);
            }
          });
        });
        app.store.setLinks(newPageId, linkedPages(store));
      } finally {
        store.destroy();
      }
    }),
  );
}
