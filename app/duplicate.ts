import { appendBlocks, contentFragment, readBlocks, scanContent, stripIds } from '../editor/content/blocks';
import type { BlockJson } from '../editor/content/types';
import type { DatabaseStore } from '../databases/model/store';
import { duplicateMapContent } from '../maps/store/pages';
import { newId, ID_LENGTH } from '../core/shared/newId';
import type { DocRegistry } from '../core/storage/registry';
import { WORKSPACE_TEMPLATES, type Page } from '../core/workspace/page';
import type { WorkspaceStore } from '../core/workspace/store';

/** What a duplication reads and writes. */
export interface DuplicateApp {
  readonly store: WorkspaceStore;
  readonly dbs: DatabaseStore;
  readonly registry: DocRegistry;
}

export interface DuplicateOptions {
  /** Where the copy's root goes (null: the top level). */
  readonly parentId: string | null;
  /** The root's title; the source's when absent. */
  readonly title?: string;
  readonly afterId?: string | null;
  /** Every copied page becomes part of a workspace template. */
  readonly asTemplate?: boolean;
}

const MAIN_SET = 'main';

/** The root and every page below it that is not in Trash (rows and row templates too), depth first in sibling order. */
export function collectSubtree(store: WorkspaceStore, rootId: string): Page[] {
  const root = store.getPage(rootId);
  if (!root) return [];
  const byParent = new Map<string, Page[]>();
  for (const page of store.everyPage()) {
    if (page.deletedAt !== null || page.parentId === null) continue;
    const list = byParent.get(page.parentId);
    if (list) list.push(page);
    else byParent.set(page.parentId, [page]);
  }
  for (const list of byParent.values()) list.sort((a, b) => (a.order < b.order ? -1 : a.order > b.order ? 1 : a.id < b.id ? -1 : 1));
  const out: Page[] = [];
  const seen = new Set<string>();
  const walk = (page: Page) => {
    // A parent cycle left by concurrent moves must not walk forever.
    if (seen.has(page.id)) return;
    seen.add(page.id);
    out.push(page);
    for (const child of byParent.get(page.id) ?? []) walk(child);
  };
  walk(root);
  return out;
}

/** Replaces every array element that names a copied page with its copy (relations inside the subtree follow it). */
function remapProps(props: Readonly<Record<string, unknown>>, idMap: ReadonlyMap<string, string>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(props)) {
    out[key] = Array.isArray(value) ? value.map((v) => (typeof v === 'string' ? (idMap.get(v) ?? v) : v)) : value;
  }
  return out;
}

/**
 * Copies a page with its whole subtree: records, hosted databases, block
 * content and map documents, with every reference inside the copy pointing at
 * the copy. Records and schemas are written in one transaction; contents follow.
 * Returns the new root id.
 */
export async function duplicateSubtree(app: DuplicateApp, rootId: string, options: DuplicateOptions): Promise<string> {
  const { store, dbs, registry } = app;
  const pages = collectSubtree(store, rootId);
  if (pages.length === 0) throw new Error('Page not found');
  const idMap = new Map(pages.map((p) => [p.id, newId(ID_LENGTH.page)]));
  const databaseIdMap = new Map<string, string>();
  store.databases.forEach((_entry, id) => {
    const db = dbs.database(id);
    if (db && idMap.has(db.hostPageId)) databaseIdMap.set(id, newId(ID_LENGTH.database));
  });
  const sets = new Map<string, string>();
  const viewSetFor = (databaseId: string, set: string): string => {
    const key = `${databaseId}\n${set}`;
    let made = sets.get(key);
    if (made === undefined) {
      if (set === MAIN_SET || databaseIdMap.has(databaseId) || !dbs.hasDatabase(databaseId)) made = set;
      else {
        made = `link:${newId(ID_LENGTH.viewSet)}`;
        dbs.copyViewSet(databaseId, set, made);
      }
      sets.set(key, made);
    }
    return made;
  };

  const rootIdNew = idMap.get(rootId)!;
  store.transact(() => {
    for (const [oldId, newDbId] of databaseIdMap) {
      const db = dbs.database(oldId)!;
      dbs.duplicateSchema(oldId, newDbId, idMap.get(db.hostPageId)!, databaseIdMap);
    }
    for (const page of pages) {
      const isRoot = page.id === rootId;
      const rowTemplate = page.templateOf !== null && page.templateOf !== WORKSPACE_TEMPLATES;
      const templateOf = rowTemplate ? (databaseIdMap.get(page.templateOf!) ?? page.templateOf) : options.asTemplate ? WORKSPACE_TEMPLATES : null;
      const rowOf = page.rowOf !== null ? (databaseIdMap.get(page.rowOf) ?? page.rowOf) : null;
      const parentId = isRoot ? options.parentId : (idMap.get(page.parentId ?? '') ?? options.parentId);
      store.createPage({
        id: idMap.get(page.id),
        parentId,
        title: isRoot && options.title !== undefined ? options.title : page.title,
        icon: page.icon,
        afterId: isRoot ? (options.afterId ?? null) : null,
        rowOf,
        templateOf,
        databaseId: page.databaseId !== null ? (databaseIdMap.get(page.databaseId) ?? page.databaseId) : null,
        kind: page.kind,
        props: page.rowOf !== null || rowTemplate ? remapProps(page.props, idMap) : undefined,
      });
      store.updatePage(
        idMap.get(page.id)!,
        { cover: page.cover, coverPosition: page.coverPosition, font: page.font, smallText: page.smallText, fullWidth: page.fullWidth },
        { touch: false },
      );
    }
  });

  const rewrite = (block: BlockJson): BlockJson => {
    const attrs = block.attrs ? { ...block.attrs } : undefined;
    if (attrs) {
      if (block.type === 'pageBlock' && typeof attrs.pageId === 'string') attrs.pageId = idMap.get(attrs.pageId) ?? attrs.pageId;
      if (block.type === 'mention') {
        if (attrs.kind === 'page' && typeof attrs.id === 'string') attrs.id = idMap.get(attrs.id) ?? attrs.id;
        // A fresh id for every mention, so the copy's reminders never share ids with the source's.
        attrs.mentionId = newId(ID_LENGTH.mention);
      }
      if (block.type === 'database' && typeof attrs.databaseId === 'string' && attrs.databaseId !== '') {
        const oldDb = attrs.databaseId;
        attrs.databaseId = databaseIdMap.get(oldDb) ?? oldDb;
        attrs.viewSet = viewSetFor(oldDb, typeof attrs.viewSet === 'string' && attrs.viewSet !== '' ? attrs.viewSet : MAIN_SET);
      }
    }
    return { ...block, ...(attrs ? { attrs } : {}), ...(block.content ? { content: block.content.map(rewrite) } : {}) };
  };

  for (const page of pages) {
    const newPageId = idMap.get(page.id)!;
    if (page.databaseId !== null) continue; // a full-page database has no block content
    if (page.kind === 'neuralMap') {
      await duplicateMapContent(app, page.id, newPageId, idMap);
      continue;
    }
    const blocks = await registry.with(`page:${page.id}`, (doc) => readBlocks(contentFragment(doc)));
    if (blocks.length === 0) continue;
    const copies = stripIds(blocks).map(rewrite);
    await registry.with(`page:${newPageId}`, (doc) => {
      const fragment = contentFragment(doc);
      appendBlocks(fragment, copies);
      store.setLinks(newPageId, scanContent(fragment).links);
    });
  }
  return rootIdNew;
}

/** The copy lands right after the page, titled "{title} (copy)"; a row is copied by its database. */
export async function duplicatePage(app: DuplicateApp, pageId: string): Promise<string> {
  const page = app.store.getPage(pageId);
  if (!page) throw new Error('Page not found');
  if (page.rowOf !== null) return app.dbs.duplicateRow(pageId);
  return duplicateSubtree(app, pageId, { parentId: page.parentId, title: `${page.title || 'Untitled'} (copy)`, afterId: pageId });
}

/** Saves a copy of the page and its subtree as a workspace template, last in the template list. */
export function saveAsTemplate(app: DuplicateApp, pageId: string): Promise<string> {
  return duplicateSubtree(app, pageId, { parentId: null, asTemplate: true });
}

/** Makes an ordinary copy of a workspace template under the chosen parent, last there. */
export function pagesFromTemplate(app: DuplicateApp, templateId: string, parentId: string | null): Promise<string> {
  return duplicateSubtree(app, templateId, { parentId });
}

/** The roots of the workspace templates, newest first. */
export function workspaceTemplates(store: WorkspaceStore): Page[] {
  return store
    .templates(WORKSPACE_TEMPLATES)
    .filter((p) => store.getPage(p.parentId)?.templateOf !== WORKSPACE_TEMPLATES)
    .sort((a, b) => b.createdAt - a.createdAt);
}
