import type { Page } from './page';

/** What the cascades read of the store. */
export interface TreeReader {
  getPage(id: string): Page | undefined;
  children(parentId: string | null): Page[];
  rows(databaseId: string): Page[];
  templates(databaseId: string): Page[];
  everyPage(): Page[];
}

/**
 * What moving pages to Trash takes with them, depth first: each page, its live
 * children, the rows and templates of databases it hosts inline (those whose
 * parent is the page) and, for a full-page database host, that database's rows
 * and templates. Pages already collected are skipped.
 */
export function collectForTrash(store: TreeReader, ids: readonly string[]): string[] {
  // Rows and templates not in Trash, by the page that hosts their database.
  const hosted = new Map<string, string[]>();
  for (const page of store.everyPage()) {
    if (page.deletedAt !== null || (page.rowOf === null && page.templateOf === null) || page.parentId === null) continue;
    const list = hosted.get(page.parentId);
    if (list) list.push(page.id);
    else hosted.set(page.parentId, [page.id]);
  }
  const collected: string[] = [];
  const seen = new Set<string>();
  const visit = (id: string) => {
    if (seen.has(id)) return;
    const page = store.getPage(id);
    if (!page) return;
    seen.add(id);
    collected.push(id);
    for (const child of store.children(id)) visit(child.id);
    for (const dependant of hosted.get(id) ?? []) visit(dependant);
    if (page.databaseId !== null) {
      for (const row of store.rows(page.databaseId)) visit(row.id);
      for (const template of store.templates(page.databaseId)) visit(template.id);
    }
  };
  for (const id of ids) visit(id);
  return collected;
}

/** Each page and, repeatedly, every page whose parent was collected, in Trash or not. */
export function collectForPurge(store: TreeReader, ids: readonly string[]): string[] {
  const byParent = new Map<string, string[]>();
  for (const page of store.everyPage()) {
    if (page.parentId === null) continue;
    const list = byParent.get(page.parentId);
    if (list) list.push(page.id);
    else byParent.set(page.parentId, [page.id]);
  }
  const collected: string[] = [];
  const seen = new Set<string>();
  const queue = ids.filter((id) => store.getPage(id) !== undefined);
  while (queue.length > 0) {
    const id = queue.shift()!;
    if (seen.has(id)) continue;
    seen.add(id);
    collected.push(id);
    for (const child of byParent.get(id) ?? []) queue.push(child);
  }
  return collected;
}
