import type { BlockJson } from '../editor/content/types';
import { appendBlocks, contentFragment, scanContent } from '../editor/content/blocks';
import type { ComponentType } from 'react';
import type { DatabaseBlockProps, EditorComments, EditorHost, LinkPreview, PageBrief } from '../editor/host';
import { uploadFile, resolveFile } from '../core/files/files';
import { navigate, pageAddress, pageLink } from '../core/prefs/routes';
import { toast } from '../core/shared/toast';
import type { DocRegistry } from '../core/storage/registry';
import type { Page } from '../core/workspace/page';
import type { WorkspaceStore } from '../core/workspace/store';
import { ownName } from './effects';
import type { CommentDesk } from '../editor/comments/commentDesk';

/** What building an editor host needs of the application. */
export interface HostServices {
  store: WorkspaceStore;
  registry: DocRegistry;
  search(query: string, count?: number): Page[];
  createPage(parentId: string | null, title?: string): string;
  /** New databases on a page; absent until the database store exists. */
  createDatabase?(options: { inline: boolean; hostPageId?: string; parentId?: string | null; view?: string }): { id: string; hostPageId: string };
  /** The view of an inline database block, set by the shell (it draws). */
  databaseBlock: ComponentType<DatabaseBlockProps> | null;
  /** The window's comment state; without it the editor offers no comments. */
  commentDesk?: CommentDesk;
}

// One brief per record: editors read briefs in snapshots, which must stay identical while nothing changed.
const briefs = new WeakMap<Page, PageBrief>();

/** The brief of a page record, the same object for the same record. */
export function briefOf(page: Page): PageBrief {
  let brief = briefs.get(page);
  if (!brief) {
    brief = Object.freeze({ id: page.id, title: page.title, icon: page.icon, isDatabase: page.databaseId !== null });
    briefs.set(page, brief);
  }
  return brief;
}

/** Appends blocks to a page's content, then stores its links and marks it edited. */
export async function moveBlocksToPage(services: Pick<HostServices, 'store' | 'registry'>, pageId: string, blocks: readonly BlockJson[]): Promise<void> {
  const { store, registry } = services;
  if (!store.getPage(pageId)) throw new Error('Page not found');
  await registry.with(`page:${pageId}`, (doc) => {
    const fragment = contentFragment(doc);
    appendBlocks(fragment, blocks);
    const refs = scanContent(fragment);
    store.transact(() => {
      store.setLinks(pageId, refs.links);
      store.syncReminders(pageId, refs.reminders);
    });
  });
  store.touch(pageId);
}

/** Starting comments on one page: each request opens the panel with a draft (on this device the author is "me"). */
function commentsFor(desk: CommentDesk, pageId: string): EditorComments {
  return {
    author: () => ({ id: 'me', name: ownName() }),
    onSelection: (from, to, quote) => desk.startDraft({ pageId, kind: 'text', from, to, quote }),
    onBlock: (blockId) => desk.startDraft({ pageId, kind: 'block', blockId }),
  };
}

/** The services one page's editor may use. */
export function editorHostFor(services: HostServices, pageId: string): EditorHost {
  const { store, registry } = services;
  return {
    pageId,
    getPage: (id) => {
      const page = store.getPage(id);
      return page ? briefOf(page) : undefined;
    },
    subscribe: (listener) => store.subscribe(listener),
    getVersion: () => store.getVersion(),
    ancestors: (id) => store.ancestors(id).map(briefOf),
    searchPages: (query, limit = 10) => services.search(query, limit).map(briefOf),
    createPage: (parentId, title = '') => services.createPage(parentId, title),
    openPage: (id, blockId) => navigate(pageAddress(id, blockId)),
    people: () => [{ id: 'me', name: ownName() }],
    uploadFile: (file) => uploadFile(file),
    resolveFile: (src) => resolveFile(src),
    // Link previews need a server, which this build never has.
    unfurl: async (): Promise<LinkPreview | null> => null,
    acquireSyncedDoc: (syncedId) => registry.acquire(`synced:${syncedId}`),
    moveBlocksToPage: (id, blocks) => moveBlocksToPage(services, id, blocks),
    blockLink: (id, blockId) => pageLink(id, blockId),
    notify: (message) => {
      toast(message);
    },
    comments: services.commentDesk ? commentsFor(services.commentDesk, pageId) : undefined,
    databases:
      services.databaseBlock && services.createDatabase
        ? {
            Block: services.databaseBlock,
            createInline: (view) => services.createDatabase!({ inline: true, hostPageId: pageId, view }).id,
            createFullPage: (view) => services.createDatabase!({ inline: false, parentId: pageId, view }).hostPageId,
          }
        : undefined,
  };
}
