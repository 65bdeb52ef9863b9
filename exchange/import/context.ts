// What every step of one import shares: the files, the pages made so far, the
// files stored so far and the counts reported at the end.
import type * as Y from 'yjs';
import { fileFromBytes } from '../../core/files/files';
import type { WorkspaceStore } from '../../core/workspace/store';
import type { DatabaseStore } from '../../databases/model/store';
import type { VirtualFileSet } from './fileSet';
import { ImportCancelled } from './cancel';
import { inPageParser, type ImportParser } from './parser';

/** What an import needs of the application. */
export interface ImportApp {
  readonly store: WorkspaceStore;
  readonly dbs: DatabaseStore;
  readonly registry: {
    with<T>(name: string, operation: (doc: Y.Doc) => T | Promise<T>): Promise<T>;
    /** When given, documents are opened a few pages ahead, so their loading overlaps the work on the page before. */
    acquire?(name: string): { readonly ready: Promise<unknown>; release(): void };
    /** When given, a page's document is closed once its body is in, rather than kept open for the grace period. */
    close?(name: string): void;
  };
  /** When given, imported pages are searchable at once rather than after the next backfill. */
  readonly index?: { setText(pageId: string, text: string): void };
  /** Deletes pages for good with their subtrees and content; what a cancelled import uses to take back what it made. */
  purge?(ids: readonly string[]): Promise<unknown>;
}

/** How far an import has come: files done of the files it reads. */
export interface ImportProgress {
  readonly done: number;
  readonly total: number;
  /** While the pages are being made, before any body goes in: pages made of the pages to make. */
  readonly making?: { readonly done: number; readonly total: number };
}

/** How the dialog follows and stops an import. */
export interface ImportRun {
  readonly signal?: AbortSignal;
  readonly onProgress?: (progress: ImportProgress) => void;
  /** Parses off the page when it can; the page's own thread otherwise. */
  readonly parser?: ImportParser;
}

export { CANCELLED, ImportCancelled } from './cancel';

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
  readonly parser: ImportParser;
  readonly signal: AbortSignal | null;
  readonly progress: { done: number; total: number; report: (progress: ImportProgress) => void; pausedAt: number };
  /** Links and texts of pages whose bodies are in, not yet handed to the store and the index. */
  readonly finished: FinishedPage[];
}

/** What a page's body gives the rest of the workspace once it is appended. */
export interface FinishedPage {
  readonly pageId: string;
  readonly links: readonly string[];
  readonly text: string;
}

/** A fresh context for one import of the set under the parent. */
export function createContext(app: ImportApp, vfs: VirtualFileSet, parentId: string | null, saveFile: SaveFile = saveAsAttachment, run: ImportRun = {}): ImportContext {
  return {
    app,
    vfs,
    parentId,
    pageByPath: new Map(),
    savedFiles: new Map(),
    stats: { rootIds: [], pages: 0, databases: 0, files: 0, warnings: [] },
    saveFile,
    parser: run.parser ?? inPageParser,
    signal: run.signal ?? null,
    progress: { done: 0, total: 0, report: run.onProgress ?? (() => {}), pausedAt: now() },
    finished: [],
  };
}

const now = () => (typeof performance === 'undefined' ? Date.now() : performance.now());

/** How long the import works before the page gets a turn (to draw, to take a click on Cancel). */
const SLICE_MS = 30;

/** Fails with ImportCancelled once the import has been cancelled. */
export function checkCancelled(ctx: ImportContext): void {
  if (ctx.signal?.aborted) throw new ImportCancelled();
}

/** A point where a long import lets the page have its turn, and where a cancel takes effect. */
export async function pause(ctx: ImportContext): Promise<void> {
  checkCancelled(ctx);
  if (now() - ctx.progress.pausedAt < SLICE_MS) return;
  // A timer, not a posted message: messages can keep running ahead of the page's own due timers.
  await new Promise<void>((resolve) => setTimeout(resolve, 0));
  ctx.progress.pausedAt = now();
  checkCancelled(ctx);
}

/** Sets how many files the import works through. */
export function expectFiles(ctx: ImportContext, total: number): void {
  ctx.progress.total = total;
  ctx.progress.done = 0;
  ctx.progress.report({ done: 0, total });
}

/** Counts a file done, and pauses. */
export async function fileDone(ctx: ImportContext): Promise<void> {
  ctx.progress.done = Math.min(ctx.progress.total, ctx.progress.done + 1);
  ctx.progress.report({ done: ctx.progress.done, total: ctx.progress.total });
  await pause(ctx);
}

/**
 * The most pages one workspace transaction of an import makes or updates. Each
 * transaction notifies the store's listeners once (the sidebar, the views, the
 * search facts each look over every page), so a page at a time would cost the
 * square of the pages; a few hundred at a time keeps an import linear.
 */
export const PAGES_PER_STEP = 250;

/**
 * Runs `make` on each item, a step at a time: each step one workspace
 * transaction of at most PAGES_PER_STEP items, with a turn for the page (and a
 * chance to cancel) between steps, so a cancel never leaves a step half-made.
 * `make` only writes: whatever takes long is worked out before.
 */
export async function inSteps<T>(ctx: ImportContext, items: readonly T[], make: (item: T) => void): Promise<void> {
  const { progress } = ctx;
  // Only worth telling when it takes more than one step.
  const tell = items.length > PAGES_PER_STEP;
  for (let at = 0; at < items.length; at += PAGES_PER_STEP) {
    checkCancelled(ctx);
    if (tell) progress.report({ done: progress.done, total: progress.total, making: { done: at, total: items.length } });
    const step = items.slice(at, at + PAGES_PER_STEP);
    ctx.app.store.transact(() => step.forEach(make));
    await pause(ctx);
  }
  if (tell) progress.report({ done: progress.done, total: progress.total });
}

/** Keeps a page's links and text until enough pages are done to hand them over in one step. */
export function pageFinished(ctx: ImportContext, page: FinishedPage): void {
  ctx.finished.push(page);
  if (ctx.finished.length >= PAGES_PER_STEP) handOverFinished(ctx);
}

/**
 * Stores the links of the finished pages in one workspace transaction, then
 * gives their texts to the search index (one look at the workspace for all of
 * them, since the store changes once).
 */
export function handOverFinished(ctx: ImportContext): void {
  if (ctx.finished.length === 0) return;
  const pages = ctx.finished.splice(0);
  const { store, index } = ctx.app;
  store.transact(() => {
    for (const page of pages) store.setLinks(page.pageId, page.links);
  });
  if (index) for (const page of pages) index.setText(page.pageId, page.text);
}

/** Makes a page and counts it; a page made under the import's parent is a root. */
export function createImportedPage(ctx: ImportContext, parentId: string | null, title: string): string {
  const page = ctx.app.store.createPage({ parentId, title });
  ctx.stats.pages++;
  if (parentId === ctx.parentId) ctx.stats.rootIds.push(page.id);
  return page.id;
}
