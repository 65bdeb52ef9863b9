import { zipSync, type Zippable } from 'fflate';
import type { Page } from '../../core/workspace/page';
import { fileRecord, resolveFile } from '../../core/files/files';
import type { BlockJson } from '../../editor/content/types';
import { csvText } from './csv';
import { localMediaSources, readContent, readSynced, storedFile, LOCAL_REF } from './content';
import type { PageDocument, RenderContext } from './context';
import { safeFileName } from './fileNames';
import { htmlPage } from './html';
import { markdownPage } from './markdown';
import { baseName, hrefPath, relativePath } from './paths';
import { planExport } from './plan';
import type { ExportFiles, ExportSource } from './source';
import { databaseTable, rowProperties } from './tables';

/** The text formats of the export builder. */
export type ExportFormat = 'markdown' | 'html';

export interface ExportOptions {
  /** Sub-pages, database rows and inline databases' rows go too. */
  readonly recursive?: boolean;
  /** The zip's name without ".zip"; the first page's title when absent. */
  readonly zipName?: string;
  /** Further files for the zip: path → bytes. */
  readonly extra?: Readonly<Record<string, Uint8Array>>;
  /** The attachment store; the window's when absent. */
  readonly files?: ExportFiles;
}

/** A finished export: one file, or a zip of several. */
export interface ExportResult {
  readonly name: string;
  readonly data: Uint8Array;
  readonly type: string;
  /** How many pages went out. */
  readonly pages: number;
}

/** The window's attachment store. */
export const windowFiles: ExportFiles = { fileRecord, resolveFile };

const EXTENSION: Record<ExportFormat, string> = { markdown: 'md', html: 'html' };
const TYPE: Record<string, string> = { csv: 'text/csv', md: 'text/markdown', html: 'text/html' };

/** Neural maps are not block content: they go out with their title only. */
export function isMapPage(page: Page): boolean {
  return page.kind === 'neuralMap';
}

/** Writes one page (not a database page) as a Markdown or HTML document. */
export function writePage(format: ExportFormat, doc: PageDocument, ctx: RenderContext): string {
  return format === 'html' ? htmlPage(doc, ctx) : markdownPage(doc, ctx);
}

/**
 * Exports pages as Markdown or HTML files (database pages as CSV), with the
 * attachments they use. A single file with nothing beside it comes out alone;
 * anything more comes out as a zip.
 */
export async function buildExport(
  source: ExportSource,
  pageIds: readonly string[],
  format: ExportFormat,
  options: ExportOptions = {},
): Promise<ExportResult> {
  const files = options.files ?? windowFiles;
  const extension = EXTENSION[format];
  const plan = planExport(source, pageIds, options.recursive === true);

  const fileOf = new Map<string, string>();
  for (const page of plan.pages) fileOf.set(page.id, `${plan.paths.get(page.id)}.${plan.dbOf.has(page.id) ? 'csv' : extension}`);

  const content = new Map<string, BlockJson[]>();
  for (const page of plan.pages) {
    if (plan.dbOf.has(page.id) || isMapPage(page)) continue;
    content.set(page.id, await readContent(source, `page:${page.id}`));
  }
  const synced = await readSynced(source, content.values());

  const attachments = new Map<string, { path: string; bytes: Uint8Array }>();
  for (const src of localMediaSources([...content.values(), ...synced.values()])) {
    const record = await storedFile(files, src);
    if (!record) continue;
    const id8 = src.slice(LOCAL_REF.length, LOCAL_REF.length + 8);
    const path = `files/${id8}-${safeFileName(record.name, 'file')}`;
    attachments.set(src, { path, bytes: new Uint8Array(await record.blob.arrayBuffer()) });
  }

  const contextFor = (file: string): RenderContext => ({
    pageLink: (pageId) => {
      const page = source.store.getPage(pageId);
      if (!page) return undefined;
      const target = fileOf.get(pageId);
      return { title: page.title || 'Untitled', href: target ? hrefPath(relativePath(file, target)) : '#' };
    },
    fileUrl: (src) => {
      const stored = attachments.get(src);
      return stored ? hrefPath(relativePath(file, stored.path)) : src;
    },
    database: (databaseId, viewSet) => {
      const db = source.dbs.database(databaseId);
      const rows = db ? databaseTable(source, databaseId, viewSet) : null;
      if (!db || !rows) return undefined;
      const host = db.inline ? undefined : fileOf.get(db.hostPageId);
      return { name: db.name, rows, href: host ? hrefPath(relativePath(file, host)) : undefined };
    },
    synced: (syncedId) => synced.get(syncedId) ?? [],
  });

  const texts: [path: string, text: string][] = [];
  for (const page of plan.pages) {
    const file = fileOf.get(page.id) as string;
    const db = plan.dbOf.get(page.id);
    if (db) {
      texts.push([file, csvText(databaseTable(source, db.id) ?? [])]);
      continue;
    }
    const doc: PageDocument = {
      title: page.title,
      icon: format === 'html' ? page.icon : null,
      props: rowProperties(source, page),
      blocks: content.get(page.id) ?? [],
    };
    texts.push([file, writePage(format, doc, contextFor(file))]);
  }

  const extra = Object.entries(options.extra ?? {});
  const encoder = new TextEncoder();
  if (texts.length === 1 && attachments.size === 0 && extra.length === 0) {
    const [path, text] = texts[0];
    const ext = path.slice(path.lastIndexOf('.') + 1);
    return { name: baseName(path), data: encoder.encode(text), type: TYPE[ext], pages: 1 };
  }
  if (texts.length === 0 && extra.length === 0) throw new Error('Page not found');

  const zip: Zippable = {};
  for (const [path, text] of texts) zip[path] = encoder.encode(text);
  for (const { path, bytes } of attachments.values()) zip[path] = bytes;
  for (const [path, bytes] of extra) zip[path] = bytes;
  const zipName = options.zipName ?? plan.pages[0]?.title ?? '';
  return { name: `${safeFileName(zipName)}.zip`, data: zipSync(zip, { level: 6 }), type: 'application/zip', pages: plan.pages.length };
}
