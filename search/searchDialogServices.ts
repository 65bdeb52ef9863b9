import type { ComponentType } from 'react';
import type { ChoiceMenuProps } from '../core/react/choiceMenu';
import type { Page } from '../core/workspace/page';
import type { WorkspaceStore } from '../core/workspace/store';
import type { FullTextIndex } from './fullTextIndex';

/**
 * What the search dialog needs from the application; the shell fills it from the app core and its router.
 * Structural, so a test can hand in small fakes.
 */
export interface SearchDialogServices {
  /** The full-text index; its listeners hear the start-up build move on. */
  readonly index: Pick<FullTextIndex, 'request' | 'pending' | 'progress' | 'subscribe' | 'getVersion' | 'runsOffThread'>;
  /** The workspace store: its version drives refreshes; its tree gives paths and "In page" choices. */
  readonly store: Pick<WorkspaceStore, 'subscribe' | 'getVersion' | 'getPage' | 'ancestors' | 'children' | 'name' | 'actor' | 'everyPage'>;
  /** The shell's menu, which the filters' drop-downs open. */
  readonly Menu: ComponentType<ChoiceMenuProps>;
  /** The fuzzy title search of pickers; Quick find falls back to it when the index finds nothing. */
  search?(query: string, limit?: number): readonly Page[];
  /** Creates a page; the dialog uses it for "New page “…”" at the top level. */
  createPage(parentId: string | null, title: string): Page | Promise<Page>;
  /** Shows a page. */
  openPage(pageId: string): void;
  /** The page being viewed, if any, for the "In page" choices. */
  readonly currentPageId?: string | null;
}
