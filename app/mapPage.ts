import type * as Y from 'yjs';
import { MapPageSync } from '../maps/page/pageSync';
import { MapStore } from '../maps/store';
import type { DocRegistry } from '../core/storage/registry';
import { followNotesTitles, openNotesPage, renameNotesPage, type NotesPageDeps } from './notesPages';
import { onPageHide, type PageEvents } from './pageEvents';
import { pageDocName } from './textPage';

/** What opening a map page needs of the application. */
export interface MapPageDeps extends NotesPageDeps {
  readonly registry: Pick<DocRegistry, 'acquire' | 'with' | 'flushAll'>;
  readonly index: { setText(pageId: string, text: string): void };
  /** Starts capturing versions of the open document; the stop function takes a last one. */
  watchVersions(pageId: string, doc: Y.Doc): () => Promise<void>;
  /** The window's events; the global window unless told. */
  readonly pageEvents?: PageEvents | null;
}

/** A loaded map page: its map, its save status, and what the view may ask of the page. */
export interface OpenMap {
  readonly store: MapStore;
  readonly sync: MapPageSync;
  /** An idea was renamed on the canvas: its notes page follows. */
  renamed(nodeId: string, title: string): void;
  /** Opens (restoring or making it when needed) an idea's notes page. */
  openNotes(nodeId: string): void;
  /** An imported file's title becomes the page's. */
  importedTitle(title: string): void;
}

/** An open map page; `ready` gives the map, or null when the session closed before it loaded. */
export interface MapPageSession {
  readonly kind: 'map';
  readonly pageId: string;
  readonly ready: Promise<OpenMap | null>;
  /** Saves what is pending and lets go of the map and its document; a second call does nothing. */
  close(): void;
}

/**
 * Opens a map page: its document through the registry, a map store over it,
 * and the work that keeps the page's links, search text, edited time, versions
 * and notes pages in step while it is open.
 */
export function openMapPage(deps: MapPageDeps, pageId: string, options: { readOnly?: boolean } = {}): MapPageSession {
  const readOnly = options.readOnly ?? false;
  const { store: pages, registry } = deps;
  const handle = registry.acquire(pageDocName(pageId));
  const stops: (() => void)[] = [];
  let closed = false;

  const build = (doc: Y.Doc): OpenMap | null => {
    if (closed) return null;
    const stopVersions = deps.watchVersions(pageId, doc);
    const map = new MapStore(doc);
    if (!readOnly) map.init(pages.getPage(pageId)?.title || 'Central idea');
    const sync = new MapPageSync({
      store: map,
      readOnly,
      links: () => pages.getPage(pageId)?.links ?? [],
      setLinks: (ids) => pages.setLinks(pageId, ids),
      setText: (text) => deps.index.setText(pageId, text),
      touch: () => pages.touch(pageId),
      flush: () => registry.flushAll(),
    });
    const stopSync = sync.start();
    // Last in, first out: the notes titles stop first, the map goes last.
    stops.push(
      () => map.destroy(),
      () => void stopVersions(),
      stopSync,
      onPageHide(deps.pageEvents, () => sync.flushNow()),
    );
    if (!readOnly) stops.push(followNotesTitles(pages, map));
    return {
      store: map,
      sync,
      renamed: (nodeId, title) => renameNotesPage(pages, map, nodeId, title),
      openNotes: (nodeId) => openNotesPage(deps, map, pageId, nodeId, readOnly),
      importedTitle: (title) => pages.updatePage(pageId, { title }),
    };
  };

  return {
    kind: 'map',
    pageId,
    ready: handle.ready.then(build),
    close: () => {
      if (closed) return;
      closed = true;
      for (const stop of stops.splice(0).reverse()) stop();
      handle.release();
    },
  };
}
