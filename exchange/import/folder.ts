// A folder of pages: Markdown or HTML files, folders as pages, CSV files as
// databases whose rows are the page files in the folder of the same name.
import type { ImportContext, PageRef } from './context';
import { createImportedPage, expectFiles, fileDone, inSteps, pause } from './context';
import { markdownHtmlForBlocks } from '../../editor/paste/convert';
import { filesWith, textOf, type VirtualFile } from './fileSet';
import { htmlBody, htmlTitle, markdownSource, markdownTitle } from './bodies';
import { appendBody, htmlParts, letGoOfPage, parseHtml, resolveParts } from './references';
import { databaseFromTable } from './table';
import type { TablePlan } from './tablePlan';
import { depthOf, displayName, extensionOf, folderOf, lastSegment, withoutExtension } from './names';

export type FolderKind = 'md' | 'html';

const KIND_NAMES: Readonly<Record<FolderKind, string>> = { md: 'Markdown', html: 'HTML' };
export const nothingFound = (kind: FolderKind) => `No ${KIND_NAMES[kind]} or CSV files found.`;

const PAGE_EXTENSIONS: Readonly<Record<FolderKind, readonly string[]>> = { md: ['md', 'markdown', 'txt'], html: ['html', 'htm'] };

const byCode = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
const shallowFirst = (a: Candidate, b: Candidate) => depthOf(a.stripped) - depthOf(b.stripped) || byCode(a.file.path, b.file.path);

interface Candidate {
  readonly file: VirtualFile;
  /** The path without extension (and "_all"), less the common top folder. */
  readonly stripped: string;
}

interface DatabaseEntry {
  readonly databaseId: string;
  /** Rows not yet claimed by a page file, by title; the first row of a title wins. */
  readonly rows: Map<string, PageRef>;
}

const bare = (path: string) => withoutExtension(path).replace(/_all$/, '');

/** The top folder every candidate sits in, when there is one (the folder a zip was made of). */
function commonTop(paths: readonly string[]): string | null {
  if (paths.length === 0 || !paths.every((p) => p.includes('/'))) return null;
  const top = paths[0].split('/')[0];
  return paths.every((p) => p.split('/')[0] === top && p !== top) ? top : null;
}

/** Imports the page files and CSV files of the set as a tree of pages and databases. */
export async function importFolder(ctx: ImportContext, kind: FolderKind): Promise<void> {
  const extensions = PAGE_EXTENSIONS[kind];
  const pageFiles = filesWith(ctx.vfs, ...extensions).filter((f) => lastSegment(f.path) !== 'index.html');
  const csvPaths = new Set(filesWith(ctx.vfs, 'csv').map((f) => f.path));
  // Exporters write a table twice, as X.csv and the full X_all.csv: the full one wins.
  const csvFiles = filesWith(ctx.vfs, 'csv').filter((f) => !csvPaths.has(`${withoutExtension(f.path)}_all.csv`));
  if (pageFiles.length === 0 && csvFiles.length === 0) throw new Error(nothingFound(kind));

  const top = commonTop([...pageFiles, ...csvFiles].map((f) => bare(f.path)));
  const strip = (path: string) => (top === null ? path : path.slice(top.length + 1));
  const candidate = (file: VirtualFile): Candidate => ({ file, stripped: strip(bare(file.path)) });

  // Stripped path → the page that stands for it: folder pages, database hosts, page files.
  const pageFor = new Map<string, string>();
  const folderPage = (folder: string): string | null => {
    if (folder === '') return ctx.parentId;
    const known = pageFor.get(folder);
    if (known) return known;
    const parent = folderPage(folderOf(folder));
    const id = createImportedPage(ctx, parent, displayName(lastSegment(folder)));
    pageFor.set(folder, id);
    return id;
  };

  expectFiles(ctx, csvFiles.length + pageFiles.length);
  // Every table is read before anything is made, so a table too large is refused with nothing left behind.
  const tables: { file: VirtualFile; stripped: string; plan: TablePlan }[] = [];
  for (const { file, stripped } of csvFiles.map(candidate).sort(shallowFirst)) {
    const plan = await ctx.parser.csv(textOf(file), lastSegment(file.path));
    await pause(ctx);
    if (plan) tables.push({ file, stripped, plan });
  }

  const databases = new Map<string, DatabaseEntry>();
  for (const { file, stripped, plan } of tables) {
    const parent = folderPage(folderOf(stripped));
    const made = await databaseFromTable(ctx, plan, displayName(lastSegment(stripped)), parent);
    pageFor.set(stripped, made.hostPageId);
    const ref = { id: made.hostPageId, title: ctx.app.store.getPage(made.hostPageId)?.title ?? '' };
    ctx.pageByPath.set(withoutExtension(file.path), ref);
    ctx.pageByPath.set(bare(file.path), ref);
    const rows = new Map<string, PageRef>();
    for (const row of made.rows) if (!rows.has(row.title)) rows.set(row.title, row);
    databases.set(stripped, { databaseId: made.databaseId, rows });
    await fileDone(ctx);
  }

  // Titles first (an HTML title means parsing the page), so that the steps that make the pages only write.
  const pages: (Candidate & { readonly title: string; readonly name: string })[] = [];
  for (const page of pageFiles.map(candidate).sort(shallowFirst)) {
    const text = textOf(page.file);
    const name = displayName(lastSegment(page.stripped));
    pages.push({ ...page, name, title: (kind === 'html' ? htmlTitle(parseHtml(text)) : markdownTitle(text)) || name });
    await pause(ctx);
  }
  const made: MadePage[] = [];
  await inSteps(ctx, pages, ({ file, stripped, name, title }) => {
    const database = databases.get(folderOf(stripped));
    let pageId: string;
    let shownTitle = title;
    if (database) {
      const row = database.rows.get(title) ?? database.rows.get(name);
      pageId = row?.id ?? ctx.app.dbs.addRow(database.databaseId, { title, silent: true, templateId: null });
      if (!row) ctx.stats.pages++;
      shownTitle = row?.title ?? title;
      database.rows.delete(shownTitle);
    } else if (pageFor.has(stripped)) {
      pageId = pageFor.get(stripped)!;
      ctx.app.store.updatePage(pageId, { title });
    } else {
      pageId = createImportedPage(ctx, folderPage(folderOf(stripped)), title);
    }
    pageFor.set(stripped, pageId);
    ctx.pageByPath.set(withoutExtension(file.path), { id: pageId, title: shownTitle });
    made.push({ file, pageId, title, isRow: database !== undefined });
  });

  // The parse of each body and the loading of its page's document start a few pages ahead of need.
  const { parser } = ctx;
  const { registry } = ctx.app;
  const ahead = new Ahead(
    made,
    (page) => {
      const markdown = isHtmlPath(page.file.path) ? null : parser.markdown(markdownSource(textOf(page.file), page.title, page.isRow));
      // Handled where it is awaited; a cancel leaves some never awaited.
      markdown?.catch(() => {});
      return { markdown, doc: registry.acquire?.(`page:${page.pageId}`) ?? null };
    },
    (started) => started.doc?.release(),
  );
  try {
    for (let i = 0; i < made.length; i++) {
      const { file, pageId } = made[i];
      const folder = folderOf(file.path);
      const { markdown, doc } = ahead.take(i);
      try {
        const parts = markdown
          ? await resolveParts(ctx, await markdown, folder, markdownHtmlForBlocks)
          : await resolveParts(ctx, htmlParts(htmlBody(parseHtml(textOf(file)))), folder);
        await appendBody(ctx, pageId, parts);
      } finally {
        doc?.release();
        letGoOfPage(ctx, pageId);
      }
      await fileDone(ctx);
    }
  } finally {
    ahead.dispose();
  }
}

interface MadePage {
  readonly file: VirtualFile;
  readonly pageId: string;
  readonly title: string;
  readonly isRow: boolean;
}

const isHtmlPath = (path: string) => extensionOf(path) === 'html' || extensionOf(path) === 'htm';

/** How many pages are prepared ahead of the one being written, so the page's thread is not kept waiting between pages. */
const PREPARED_AHEAD = 8;

/** Work on each item started a few items before it is taken; `dispose` lets go of what was started and never taken. */
class Ahead<T, R> {
  private readonly started = new Map<number, R>();
  private next = 0;

  constructor(
    private readonly items: readonly T[],
    private readonly start: (item: T) => R,
    private readonly letGo: (started: R) => void,
  ) {}

  take(i: number): R {
    while (this.next < this.items.length && this.next <= i + PREPARED_AHEAD) this.started.set(this.next, this.start(this.items[this.next++]));
    const started = this.started.get(i) ?? this.start(this.items[i]);
    this.started.delete(i);
    return started;
  }

  dispose(): void {
    for (const started of this.started.values()) this.letGo(started);
    this.started.clear();
  }
}
