import { appendBlocks, contentFragment, scanContent } from '../editor/content/blocks';
import { ID_LENGTH, newId } from '../core/shared/newId';
import type { DocRegistry } from '../core/storage/registry';
import type { WorkspaceStore } from '../core/workspace/store';
import { part, type Api } from './api';
import { onceEach, readPublishedPages, rewritePublishedBlocks, type PublishedPageJson } from './publishedCopy';

export const DUPLICATED = 'Duplicated into your workspace';
export const NOT_DUPLICABLE = 'The owner of this page doesn’t allow copying it.';

export interface DuplicateDeps {
  store: WorkspaceStore;
  registry: DocRegistry;
  api: Api;
  /** Fetches a published file: its bytes and type, or null. */
  fetchFile(path: string): Promise<{ bytes: Uint8Array; type: string } | null>;
  /** Stores bytes as a new attachment; gives its reference. */
  storeFile(bytes: Uint8Array, name: string, type: string): Promise<string>;
}

/** Parents before children, whatever order the server listed them in; pages whose parent never comes go to the top. */
function parentsFirst(pages: readonly PublishedPageJson[]): PublishedPageJson[] {
  const ids = new Set(pages.map((p) => p.id));
  const placed = new Set<string>();
  const out: PublishedPageJson[] = [];
  let rest = [...pages];
  while (rest.length > 0) {
    const ready = rest.filter((p) => !p.parentId || !ids.has(p.parentId) || placed.has(p.parentId));
    // A parent cycle: place the rest at the top rather than loop.
    const batch = ready.length > 0 ? ready : rest.map((p) => ({ ...p, parentId: null }));
    for (const p of batch) {
      out.push(p);
      placed.add(p.id);
    }
    const done = new Set(batch.map((p) => p.id));
    rest = rest.filter((p) => !done.has(p.id));
  }
  return out;
}

/** Copies a published page and its published sub-pages into the open workspace; gives the new top page's id. */
export async function duplicatePublished(deps: DuplicateDeps, slug: string): Promise<string> {
  const answer = await deps.api('GET', `/api/public/${part(slug)}`);
  // The owner chose whether visitors may copy it; only an explicit no refuses.
  if ((answer as { duplicate?: unknown } | null)?.duplicate === false) throw new Error(NOT_DUPLICABLE);
  const pages = readPublishedPages(answer);
  const top = pages[0].id;
  const ordered = parentsFirst(pages);
  const idMap = new Map(ordered.map((p) => [p.id, newId(ID_LENGTH.page)]));
  const copyFile = onceEach(async (fileId, name) => {
    const file = await deps.fetchFile(`/p/${part(slug)}/files/${part(fileId)}`);
    return file ? deps.storeFile(file.bytes, name, file.type) : null;
  });
  // Every file and block is ready before the first page is made, so a failure leaves nothing behind.
  const contents = new Map<string, Awaited<ReturnType<typeof rewritePublishedBlocks>>>();
  for (const page of ordered) contents.set(page.id, await rewritePublishedBlocks(page.blocks, idMap, copyFile));
  deps.store.transact(() => {
    for (const page of ordered) {
      const parentId = page.id !== top && page.parentId ? (idMap.get(page.parentId) ?? null) : null;
      deps.store.createPage({ id: idMap.get(page.id)!, title: page.title, icon: page.icon, parentId });
    }
  });
  for (const page of ordered) {
    const id = idMap.get(page.id)!;
    const blocks = contents.get(page.id) ?? [];
    if (blocks.length === 0) continue;
    await deps.registry.with(`page:${id}`, (doc) => {
      const fragment = contentFragment(doc);
      appendBlocks(fragment, blocks);
      const refs = scanContent(fragment);
      deps.store.transact(() => {
        deps.store.setLinks(id, refs.links);
        deps.store.syncReminders(id, refs.reminders);
      });
    });
  }
  return idMap.get(top)!;
}
