// The sources an import can read, and the import operation itself.
import { ImportCancelled } from './cancel';
import { createContext, handOverFinished, type ImportApp, type ImportContext, type ImportRun, type ImportStats, type SaveFile } from './context';
import { importConfluence } from './confluence';
import { importCsvFiles } from './csvFiles';
import { importEvernote } from './evernote';
import { readFileSet, textOf, type ImportFile, type VirtualFileSet } from './fileSet';
import { importFolder } from './folder';
import { importNotion } from './notion';
import { extensionOf, lastSegment } from './names';
import { importWord } from './word';

export type ImporterId = 'notion' | 'markdown' | 'html' | 'csv' | 'docx' | 'enex' | 'confluence';

export interface Importer {
  readonly id: ImporterId;
  readonly name: string;
  readonly hint: string;
  /** What the file picker offers. */
  readonly accept: string;
  /** Whether a whole folder may be chosen. */
  readonly folders: boolean;
  /** The extensions of the files it reads as text. */
  readonly texts: readonly string[];
  run(ctx: ImportContext): Promise<void>;
}

const PAGES_MD = ['md', 'markdown', 'txt'];
const PAGES_HTML = ['html', 'htm'];

export const IMPORTERS: readonly Importer[] = Object.freeze([
  { id: 'notion', name: 'Notion', hint: 'The .zip from Export → Markdown & CSV (or HTML), with sub-pages.', accept: '.zip', folders: false, texts: [...PAGES_MD, ...PAGES_HTML, 'csv'], run: importNotion },
  { id: 'markdown', name: 'Markdown', hint: 'One or more .md files, a folder, or a .zip of a folder.', accept: '.md,.markdown,.txt,.zip', folders: true, texts: [...PAGES_MD, 'csv'], run: (ctx) => importFolder(ctx, 'md') },
  { id: 'html', name: 'HTML', hint: '.html files or a .zip of a website folder.', accept: '.html,.htm,.zip', folders: true, texts: [...PAGES_HTML, 'csv'], run: (ctx) => importFolder(ctx, 'html') },
  { id: 'csv', name: 'CSV', hint: 'Each file becomes a database; column types are detected.', accept: '.csv', folders: false, texts: ['csv'], run: importCsvFiles },
  { id: 'docx', name: 'Word', hint: '.docx documents, with images.', accept: '.docx', folders: false, texts: [], run: importWord },
  { id: 'enex', name: 'Evernote', hint: '.enex exports; notes become pages in a database with their tags.', accept: '.enex', folders: false, texts: ['enex'], run: importEvernote },
  { id: 'confluence', name: 'Confluence', hint: 'A space exported as HTML (.zip).', accept: '.zip', folders: false, texts: [...PAGES_HTML, 'csv'], run: importConfluence },
] satisfies Importer[]);

export const NOTHING_IMPORTED = 'Nothing in those files could be imported.';
export const UNKNOWN_IMPORTER = 'Import failed';

export function importerById(id: string): Importer | null {
  return IMPORTERS.find((i) => i.id === id) ?? null;
}

/** The largest Markdown or HTML file an import reads as one page. */
export const MAX_PAGE_FILE_BYTES = 16 * 1024 * 1024;
export const pageFileTooLarge = (name: string) => `${name} is larger than 16 MB; Markdown and HTML files can be at most 16 MB each.`;

/** Refuses, before anything is made, a set whose text files are not text or whose page files are too large to convert. */
function checkTexts(vfs: VirtualFileSet, importer: Importer): void {
  for (const file of vfs.values()) {
    const ext = extensionOf(file.path);
    if (!importer.texts.includes(ext)) continue;
    if ((PAGES_MD.includes(ext) || PAGES_HTML.includes(ext)) && file.data.length > MAX_PAGE_FILE_BYTES) throw new Error(pageFileTooLarge(lastSegment(file.path)));
    textOf(file);
  }
}

/** Takes back everything a cancelled import made: its root pages hold every page, database and row it created. */
async function takeBack(ctx: ImportContext): Promise<void> {
  const ids = [...ctx.stats.rootIds];
  if (ids.length === 0) return;
  if (ctx.app.purge) await ctx.app.purge(ids);
  else ctx.app.dbs.purgeHosted(ctx.app.store.purgePages(ids));
}

/**
 * Imports the files with one importer under the parent (the top level from the
 * dialog). Gives the counts and warnings; fails with the message to show. What
 * was made before a failure stays in the workspace, but a cancelled import
 * (through the run's signal) takes back everything it made.
 */
export async function runImport(
  app: ImportApp,
  files: readonly ImportFile[],
  importerId: ImporterId,
  parentId: string | null,
  saveFile?: SaveFile,
  run: ImportRun = {},
): Promise<ImportStats> {
  const importer = importerById(importerId);
  if (!importer) throw new Error(UNKNOWN_IMPORTER);
  const vfs = await readFileSet(files);
  if (run.signal?.aborted) throw new ImportCancelled();
  checkTexts(vfs, importer);
  const ctx = createContext(app, vfs, parentId, saveFile, run);
  try {
    await importer.run(ctx);
  } catch (error) {
    if (error instanceof ImportCancelled || run.signal?.aborted) {
      await takeBack(ctx);
      throw new ImportCancelled();
    }
    // What was made stays, with the links and texts of its finished pages.
    handOverFinished(ctx);
    throw error;
  }
  handOverFinished(ctx);
  if (ctx.stats.rootIds.length === 0 && ctx.stats.pages === 0) throw new Error(NOTHING_IMPORTED);
  return ctx.stats;
}
