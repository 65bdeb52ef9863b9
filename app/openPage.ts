import type { Page } from '../core/workspace/page';
import { openMapPage, type MapPageDeps, type MapPageSession } from './mapPage';
import { openTextPage, type TextPageDeps, type TextPageSession } from './textPage';

export type { MapPageSession, OpenMap } from './mapPage';
export type { PageEvents } from './pageEvents';
export type { TextPageSession } from './textPage';

/** An open page of any kind; `close` releases everything it holds. */
export type PageSession = TextPageSession | MapPageSession;

/** What opening a page of any kind needs of the application. */
export type OpenPageDeps = MapPageDeps & TextPageDeps;

export interface OpenPageOptions {
  /** A locked or trashed page: nothing is written to it on opening. */
  readOnly?: boolean;
}

/** The kind of body a page opens as; a database page has no document of its own and opens none. */
export function sessionKind(page: Pick<Page, 'kind'> | undefined): PageSession['kind'] {
  return page?.kind === 'neuralMap' ? 'map' : 'text';
}

/**
 * Opens a page for its view: acquires its document, builds the store its kind
 * needs and keeps the workspace in step with it until `close`.
 */
export function openPage(deps: OpenPageDeps, pageId: string, options: OpenPageOptions = {}): PageSession {
  return sessionKind(deps.store.getPage(pageId)) === 'map' ? openMapPage(deps, pageId, options) : openTextPage(deps, pageId);
}
