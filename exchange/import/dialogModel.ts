// What the import dialog shows and does; the view only draws these.
import { ImportCancelled, CANCELLED } from './cancel';
import type { ImportApp, ImportProgress, ImportStats, SaveFile } from './context';
import type { ImportFile } from './fileSet';
import { IMPORTERS, runImport, type Importer, type ImporterId } from './importers';
import { createImportParser } from './parser';

export const IMPORT_TITLE = 'Import';
export const IMPORT_FROM = 'Import from';
export const DROP_HERE = 'Drop files here, or';
export const IMPORTING = 'Importing…';
export const CHOOSE_FILES = 'Choose files';
export const CHOOSE_FOLDER = 'Choose a folder';
export const OPEN = 'Open';
export const IMPORT_FAILED = 'Import failed';
export const CANCEL = 'Cancel';
export { CANCELLED };
/** How many warnings the notes list shows. */
export const MAX_NOTES = 50;

/** The importers the dialog offers, in order; the first is chosen when it opens. */
export const DIALOG_IMPORTERS: readonly Importer[] = IMPORTERS;
export const FIRST_IMPORTER: ImporterId = 'notion';

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

/** "Imported 3 pages, 1 database and 2 files." */
export function resultText(stats: Pick<ImportStats, 'pages' | 'databases' | 'files'>): string {
  let text = `Imported ${plural(stats.pages, 'page')}`;
  if (stats.databases > 0) text += `, ${plural(stats.databases, 'database')}`;
  if (stats.files > 0) text += ` and ${plural(stats.files, 'file')}`;
  return `${text}.`;
}

/** The heading of the collapsible warnings, or null when there are none. */
export function notesLabel(warnings: readonly string[]): string | null {
  return warnings.length === 0 ? null : plural(warnings.length, 'note');
}

/** The warnings listed: the first fifty. */
export function shownNotes(warnings: readonly string[]): readonly string[] {
  return warnings.slice(0, MAX_NOTES);
}

/** The page "Open" goes to, or null when the import made no root page. */
export function pageToOpen(stats: Pick<ImportStats, 'rootIds'>): string | null {
  return stats.rootIds[0] ?? null;
}

/** What the drop zone says while an import runs: which page is being made, then which file of how many, once there are several. */
export function progressText(progress: ImportProgress | null): string {
  const making = progress?.making;
  if (making && making.total > 1) return `Making page ${Math.min(making.done + 1, making.total)} of ${making.total}…`;
  if (!progress || progress.total <= 1) return IMPORTING;
  return `Importing ${Math.min(progress.done + 1, progress.total)} of ${progress.total} files…`;
}

/** The message shown for a failure. */
export function failureText(error: unknown): string {
  return error instanceof Error && error.message ? error.message : IMPORT_FAILED;
}

/** The file-like the picker and drop give: a name, a size, a path inside a chosen folder, and its bytes. */
export interface PickedFile {
  readonly name: string;
  readonly size: number;
  readonly webkitRelativePath?: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

/** Picked or dropped files as import input: a file of a chosen folder keeps its path, beginning with the folder's name. */
export function importFiles(files: Iterable<PickedFile>): ImportFile[] {
  return [...files].map((file) => ({
    path: file.webkitRelativePath || file.name,
    size: file.size,
    read: async () => new Uint8Array(await file.arrayBuffer()),
  }));
}

/** What the dialog shows after an import: the summary, the notes and the page "Open" goes to; or the failure. */
export type ImportOutcome =
  | {
      readonly kind: 'done';
      readonly text: string;
      readonly notesLabel: string | null;
      readonly notes: readonly string[];
      readonly openId: string | null;
    }
  | { readonly kind: 'failed'; readonly message: string }
  | { readonly kind: 'cancelled'; readonly text: string };

/** How the dialog follows and stops the import it started. */
export interface DialogRun {
  readonly signal?: AbortSignal;
  readonly onProgress?: (progress: ImportProgress) => void;
}

/** Runs an import for the dialog; never fails, a failure is an outcome with its message. */
export async function importForDialog(
  app: ImportApp,
  input: Iterable<PickedFile> | (() => Promise<ImportFile[]>),
  importerId: ImporterId,
  parentId: string | null,
  saveFile?: SaveFile,
  run: DialogRun = {},
): Promise<ImportOutcome> {
  const parser = createImportParser(run.signal);
  try {
    const files = typeof input === 'function' ? await input() : importFiles(input);
    const stats = await runImport(app, files, importerId, parentId, saveFile, { ...run, parser });
    return { kind: 'done', text: resultText(stats), notesLabel: notesLabel(stats.warnings), notes: shownNotes(stats.warnings), openId: pageToOpen(stats) };
  } catch (error) {
    if (error instanceof ImportCancelled) return { kind: 'cancelled', text: CANCELLED };
    return { kind: 'failed', message: failureText(error) };
  } finally {
    parser.close();
  }
}

/** The parts of a dropped file-system entry that are read (the platform's FileSystemEntry). */
export interface DroppedEntry {
  readonly isFile: boolean;
  readonly isDirectory: boolean;
  /** "/" followed by the path within the drop: a folder's name begins it. */
  readonly fullPath: string;
  file?(success: (file: File) => void, failure?: (error: unknown) => void): void;
  createReader?(): { readEntries(success: (entries: DroppedEntry[]) => void, failure?: (error: unknown) => void): void };
}

async function entryFiles(entry: DroppedEntry, out: ImportFile[]): Promise<void> {
  if (entry.isFile && entry.file) {
    const file = await new Promise<File>((resolve, reject) => entry.file!(resolve, reject));
    out.push({ path: entry.fullPath.replace(/^\/+/, ''), size: file.size, read: async () => new Uint8Array(await file.arrayBuffer()) });
    return;
  }
  if (!entry.isDirectory || !entry.createReader) return;
  const reader = entry.createReader();
  // A folder is listed in batches; an empty batch ends it.
  for (;;) {
    const batch = await new Promise<DroppedEntry[]>((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) return;
    for (const child of batch) await entryFiles(child, out);
  }
}

/**
 * The files of a drop: dropped folders are walked, so their files keep their
 * paths beginning with the folder's name, as when a folder is chosen.
 */
export async function droppedFiles(entries: readonly (DroppedEntry | null)[], files: Iterable<PickedFile>): Promise<ImportFile[]> {
  if (entries.length === 0 || entries.some((e) => e === null)) return importFiles(files);
  const out: ImportFile[] = [];
  for (const entry of entries) await entryFiles(entry!, out);
  return out;
}
