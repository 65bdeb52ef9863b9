import type * as Y from 'yjs';
import type { EditorHost } from '../editor/host';
import { onPageHide, type PageEvents } from './pageEvents';

/** A hold on one document of the registry. */
export interface PageDocHandle {
  readonly doc: Y.Doc;
  readonly ready: Promise<Y.Doc>;
  release(): void;
}

/** The page facts that decide whether typing may start before the content has loaded. */
export interface FreshPageFacts {
  readonly createdAt: number;
  readonly rowOf: string | null;
  readonly templateOf: string | null;
  /** Who made the page (a shared workspace's user id). */
  readonly createdBy?: string | null;
}

/** What opening a text page needs of the application. */
export interface TextPageDeps {
  readonly registry: { acquire(name: string): PageDocHandle };
  readonly store: { getPage(id: string): FreshPageFacts | undefined };
  hostFor(pageId: string): EditorHost;
  /**
   * Keeps links, search text, touch and versions in step with the open document;
   * returns the stop function, whose `flush` (when it has one) stores what is waiting now.
   */
  watchPage(pageId: string, doc: Y.Doc): (() => void) & { flush?(): void };
  /** The window's events; the global window unless told. */
  readonly pageEvents?: PageEvents | null;
  /** A shared workspace's sync: settles once the server's copy of a document arrived (or cannot come now). */
  readonly cloud?: { whenSynced(name: string): Promise<void>; readonly me: { readonly id: string } } | null;
}

/** An open text page: its document, its editor host, and the one way to let go of both. */
export interface TextPageSession {
  readonly kind: 'text';
  readonly pageId: string;
  readonly host: EditorHost;
  /** The page's document; an editor may bind to it before it has loaded when `typeBeforeReady`. */
  readonly doc: Y.Doc;
  readonly typeBeforeReady: boolean;
  /** Completes with the document once its stored content is loaded. */
  readonly ready: Promise<Y.Doc>;
  /**
   * The editor has bound to the loaded document: the page follows its content
   * from here, so the ids the editor gives loaded blocks are not an edit.
   */
  editorBound(): void;
  /** Stops following the content, then releases the document; a second call does nothing. */
  close(): void;
}

/** A page created this recently (and not a row or template) may be typed into before its content loads. */
export const FRESH_PAGE_MS = 10_000;

/** Whether the editor may bind before the stored content is loaded. */
export function mayTypeBeforeReady(page: FreshPageFacts | undefined, now: number): boolean {
  if (!page) return false;
  return now - page.createdAt < FRESH_PAGE_MS && page.rowOf === null && page.templateOf === null;
}

/** The document name of a page's content. */
export function pageDocName(pageId: string): string {
  return `page:${pageId}`;
}

/** Opens a text page's content document for an editor. */
export function openTextPage(deps: TextPageDeps, pageId: string, now: number = Date.now()): TextPageSession {
  const handle = deps.registry.acquire(pageDocName(pageId));
  let loaded: Y.Doc | null = null;
  let stopWatching: (() => void) | null = null;
  let stopHearing: (() => void) | null = null;
  let closed = false;
  // Attached before any view's, so the document is known by the time a view binds to it.
  handle.ready.then(
    (doc) => {
      loaded = doc;
    },
    () => undefined,
  );
  return {
    kind: 'text',
    pageId,
    host: deps.hostFor(pageId),
    doc: handle.doc,
    // Someone else's new page in a shared workspace has content on its way: wait for it.
    typeBeforeReady: mayTypeBeforeReady(deps.store.getPage(pageId), now) && (!deps.cloud || deps.store.getPage(pageId)?.createdBy === deps.cloud.me.id),
    // In a shared workspace the editor waits for the server's copy, so it never starts an empty page of its own over it.
    ready: deps.cloud ? handle.ready.then((doc) => deps.cloud!.whenSynced(pageDocName(pageId)).then(() => doc)) : handle.ready,
    editorBound: () => {
      if (closed || stopWatching || !loaded) return;
      const watch = deps.watchPage(pageId, loaded);
      stopWatching = watch;
      // Links and reminders typed just before the window closes are stored as it goes.
      stopHearing = onPageHide(deps.pageEvents, () => watch.flush?.());
    },
    close: () => {
      if (closed) return;
      closed = true;
      stopHearing?.();
      stopWatching?.();
      stopWatching = null;
      handle.release();
    },
  };
}
