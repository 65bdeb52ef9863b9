// What every step of one import shares: the files, the pages made so far, the
// files stored so far and the counts reported at the end.
import type * as Y from 'yjs';
import { fileFromBytes } from '../../core/files/files';
import type { WorkspaceStore } from '../../core/workspace/store';
import type { DatabaseStore } from '../../databases/model/store';
import type { VirtualFileSet } from './fileSet';

/** What an import needs of the application. */
export interface ImportApp {
  readonly store: WorkspaceStore;
  readonly dbs: DatabaseStore;
  readonly registry: { with<T>(name: string, operation: (doc: Y.Doc) => T | Promise<T>): Promise<T> };
  /** When given, imported pages are searchable at once rather than after the next backfill. */
  readonly index?: { setText(pageId: string, text: string): void };
}

/** Stores bytes as an attachment and gives its "local:" reference. */
export type SaveFile = (bytes: Uint8Array, name: string, type: string) => Promise<string>;

/** The note for a file that could not be read; the import goes on without it. */
export const unreadable = (name: string) => `${name} couldn't be read`;

export const saveAsAttachment: SaveFile = async (bytes, name, type) => (await fileFromBytes(bytes, name, type)).src;

export interface ImportStats {
  /** Pages created directly under the import's parent. */
  readonly rootIds: string[];
  pages: number;
  databases: number;
  files: number;
  readonly warnings: string[];
}

export interface PageRef {
  readonly id: string;
  readonly title: string;
}

export interface ImportContext {
  readonly app: ImportApp;
  readonly vfs: VirtualFileSet;
  /** The parent every import lands under (the top level, null, from the dialog). */
  readonly parentId: string | null;
  /** Path without extension → the page made from it; links between files become mentions of these. */
  readonly pageByPath: Map<string, PageRef>;
  /** Path → stored-file reference, so that a file used twice is stored once. */
  readonly savedFiles: Map<string, string>;
  readonly stats: ImportStats;
  readonly saveFile: SaveFile;
}

/** A fresh context for one import of the set under the parent. */
export function createContext(app: ImportApp, vfs: VirtualFileSet, parentId: string | null, saveFile: SaveFile = saveAsAttachment): ImportContext {
  return {
    app,
    vfs,
    parentId,
    pageByPath: new Map(),
    savedFiles: new Map(),
    stats: { rootIds: [], pages: 0, databases: 0, files: 0, warnings: [] },
    saveFile,
  };
}

/** Makes a page and counts it; a page made under the import's parent is a root. */
export function createImportedPage(ctx: ImportContext, parentId: string | null, title: string): string {
  const page = ctx.app.store.createPage({ parentId, title });
  ctx.stats.pages++;
  if (parentId === ctx.parentId) ctx.stats.rootIds.push(page.id);
  return page.id;
}
