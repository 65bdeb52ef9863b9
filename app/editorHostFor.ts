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
import type { CloudSession } from '../cloud/cloudSession';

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
  /** A shared workspace's session: its people, presence and author. */
  cloud?: CloudSession | null;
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

/** Starting comments on one page: each request opens the panel with a draft (the signed-in user writes them, on this device "me"). */
function commentsFor(desk: CommentDesk, pageId: string, cloud: CloudSession | null): EditorComments {
  return {
    author: () => (cloud ? { id: cloud.me.id, name: cloud.me.name } : { id: 'me', name: ownName() }),
    onSelection: (from, to, quote) => desk.startDraft({ pageId, kind: 'text', from, to, quote }),
    onBlock: (blockId) => desk.startDraft({ pageId, kind: 'block', blockId }),
  };
}

/** The services one page's editor may use. */
export function editorHostFor(services: HostServices, pageId: string): EditorHost {
  const { store, registry } = services;
  const cloud = services.cloud ?? null;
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
    people: () => (cloud ? cloudPeople(cloud) : [{ id: 'me', name: ownName() }]),
    uploadFile: (file) => uploadFile(file),
    resolveFile: (src) => resolveFile(src),
    // Link previews need a server, which the desktop build never has.
    unfurl: async (url: string): Promise<LinkPreview | null> => {
      if (LOCAL_ONLY) return null;
      try {
        const { api } = await import('../cloud/api');
        return await api<LinkPreview>('GET', `/api/unfurl?url=${encodeURIComponent(url)}`);
      } catch {
        return null;
      }
    },
    acquireSyncedDoc: (syncedId) => registry.acquire(`synced:${syncedId}`),
    moveBlocksToPage: (id, blocks) => moveBlocksToPage(services, id, blocks),
    blockLink: (id, blockId) => pageLink(id, blockId),
    notify: (message) => {
      toast(message);
    },
    comments: services.commentDesk ? commentsFor(services.commentDesk, pageId, cloud) : undefined,
    presence: cloud
      ? () => {
          const awareness = cloud.awarenessFor(`page:${pageId}`);
          if (!awareness) return null;
          const { id, name, colour } = cloud.me;
          const user = { id, name, colour, color: colour };
          return { awareness, user };
        }
      : undefined,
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

/** Everyone in a shared workspace, the signed-in user marked " (you)". */
function cloudPeople(cloud: CloudSession): { id: string; name: string }[] {
  const members = cloud.info?.members ?? [];
  const people = members.map((m) => ({ id: m.userId, name: m.userId === cloud.me.id ? `${m.name} (you)` : m.name }));
  if (!people.some((p) => p.id === cloud.me.id)) people.unshift({ id: cloud.me.id, name: `${cloud.me.name} (you)` });
  return people;
}
