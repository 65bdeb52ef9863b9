// The sources an import can read, and the import operation itself.
import { createContext, type ImportApp, type ImportContext, type ImportStats, type SaveFile } from './context';
import { importConfluence } from './confluence';
import { importCsvFiles } from './csvFiles';
import { importEvernote } from './evernote';
import { readFileSet, type ImportFile } from './fileSet';
import { importFolder } from './folder';
import { importNotion } from './notion';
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
  run(ctx: ImportContext): Promise<void>;
}

export const IMPORTERS: readonly Importer[] = Object.freeze([
  { id: 'notion', name: 'Notion', hint: 'The .zip from Export → Markdown & CSV (or HTML), with sub-pages.', accept: '.zip', folders: false, run: importNotion },
  { id: 'markdown', name: 'Markdown', hint: 'One or more .md files, a folder, or a .zip of a folder.', accept: '.md,.markdown,.txt,.zip', folders: true, run: (ctx) => importFolder(ctx, 'md') },
  { id: 'html', name: 'HTML', hint: '.html files or a .zip of a website folder.', accept: '.html,.htm,.zip', folders: true, run: (ctx) => importFolder(ctx, 'html') },
  { id: 'csv', name: 'CSV', hint: 'Each file becomes a database; column types are detected.', accept: '.csv', folders: false, run: importCsvFiles },
  { id: 'docx', name: 'Word', hint: '.docx documents, with images.', accept: '.docx', folders: false, run: importWord },
  { id: 'enex', name: 'Evernote', hint: '.enex exports; notes become pages in a database with their tags.', accept: '.enex', folders: false, run: importEvernote },
  { id: 'confluence', name: 'Confluence', hint: 'A space exported as HTML (.zip).', accept: '.zip', folders: false, run: importConfluence },
] satisfies Importer[]);

export const NOTHING_IMPORTED = 'Nothing in those files could be imported.';
export const UNKNOWN_IMPORTER = 'Import failed';

export function importerById(id: string): Importer | null {
  return IMPORTERS.find((i) => i.id === id) ?? null;
}

/**
 * Imports the files with one importer under the parent (the top level from the
 * dialog). Gives the counts and warnings; fails with the message to show. What
 * was made before a failure stays in the workspace.
 */
export async function runImport(
  app: ImportApp,
  files: readonly ImportFile[],
  importerId: ImporterId,
  parentId: string | null,
  saveFile?: SaveFile,
): Promise<ImportStats> {
  const importer = importerById(importerId);
  if (!importer) throw new Error(UNKNOWN_IMPORTER);
  const vfs = await readFileSet(files);
  const ctx = createContext(app, vfs, parentId, saveFile);
  await importer.run(ctx);
  if (ctx.stats.rootIds.length === 0 && ctx.stats.pages === 0) throw new Error(NOTHING_IMPORTED);
  return ctx.stats;
}
