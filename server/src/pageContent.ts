/** What the server reads from page documents: their blocks, and the device files ("local:{id}") they point to. */
import type { Page } from '../../core/workspace/page';
import { contentFragment, readBlocks } from '../../editor/content/blocks';
import type { BlockJson } from '../../editor/content/types';
import type { Storage } from './storage/types';
import { loadDocument } from './workspaceTree';

export async function pageBlocks(storage: Storage, workspaceId: string, pageId: string): Promise<BlockJson[]> {
  const doc = await loadDocument(storage, workspaceId, `page:${pageId}`);
  try {
    return readBlocks(contentFragment(doc));
  } finally {
    doc.destroy();
  }
}

const LOCAL = /^local:([A-Za-z0-9_-]{1,64})$/;

/** Every file id that a value (block JSON, page fields) refers to as "local:{id}", at any depth. */
export function collectFileRefs(value: unknown, into = new Set<string>(), depth = 0): Set<string> {
  if (depth > 200) return into;
  if (typeof value === 'string') {
    const m = LOCAL.exec(value);
    if (m) into.add(m[1]);
  } else if (Array.isArray(value)) {
    for (const item of value) collectFileRefs(item, into, depth + 1);
  } else if (value && typeof value === 'object') {
    for (const item of Object.values(value)) collectFileRefs(item, into, depth + 1);
  }
  return into;
}

/** The files referred to by these pages' blocks, covers and icons. */
export async function filesOfPages(storage: Storage, workspaceId: string, pages: readonly Page[]): Promise<Set<string>> {
  const refs = new Set<string>();
  for (const page of pages) {
    collectFileRefs([page.cover, page.icon], refs);
    collectFileRefs(await pageBlocks(storage, workspaceId, page.id), refs);
  }
  return refs;
}
