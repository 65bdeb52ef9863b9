import type * as Y from 'yjs';
import type { EditorHost } from './host';

/** A hold on one document of the registry. */
export interface BodyDocHandle {
  readonly doc: Y.Doc;
  readonly ready: Promise<Y.Doc>;
  release(): void;
}

/** The page facts the body needs to decide whether typing may start before the content has loaded. */
export interface BodyPageFacts {
  readonly createdAt: number;
  readonly rowOf: string | null;
  readonly templateOf: string | null;
}

/**
 * What a page body needs from the application. The application core
 * satisfies it as it stands (`registry`, `store`, `hostFor`, `watchPage`).
 */
export interface PageBodyServices {
  readonly registry: { acquire(name: string): BodyDocHandle };
  readonly store: { getPage(id: string): BodyPageFacts | undefined };
  hostFor(pageId: string): EditorHost;
  /** Starts the page watcher on the open document; returns its stop function. */
  watchPage(pageId: string, doc: Y.Doc): () => void;
}

/** A page created this recently (and not a row or template) may be typed into before its content loads. */
export const FRESH_PAGE_MS = 10_000;

/** Whether the body may bind before the stored content is loaded. */
export function mayTypeBeforeReady(page: BodyPageFacts | undefined, now: number): boolean {
  if (!page) return false;
  return now - page.createdAt < FRESH_PAGE_MS && page.rowOf === null && page.templateOf === null;
}

/** The document name of a page's content. */
export function pageDocName(pageId: string): string {
  return `page:${pageId}`;
}
