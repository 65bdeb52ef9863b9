import { buildExport, type ExportResult } from './build';
import { hostedDatabases, pageDatabase } from './plan';
import { printPage } from './print';
import type { ExportSource } from './source';

/** The formats the export dialog offers; "pdf" prints. */
export type DialogFormat = 'markdown' | 'html' | 'pdf';

export interface FormatCard {
  readonly value: DialogFormat;
  readonly label: string;
  readonly text: string;
}

/** The format cards, in order; the first is chosen at first. */
export const FORMAT_CARDS: readonly FormatCard[] = Object.freeze([
  { value: 'markdown', label: 'Markdown', text: 'Plain text files that work anywhere. Databases become CSV.' },
  { value: 'html', label: 'HTML', text: 'Web pages that keep formatting and colours.' },
  { value: 'pdf', label: 'PDF', text: 'Opens your browser’s print dialog; choose “Save as PDF”.' },
]);

export const FORMAT_GROUP_LABEL = 'Format';
export const RECURSIVE_LABEL = 'Include sub-pages and databases (as a .zip)';
export const EXPORT_LABEL = 'Export';
export const EXPORTING_LABEL = 'Exporting…';
export const CANCEL_LABEL = 'Cancel';
export const EXPORT_FAILED = 'Export failed';

/** The dialog's heading for a page title. */
export function exportHeading(title: string | null | undefined): string {
  return `Export “${title || 'Untitled'}”`;
}

/** Whether the page takes more than itself along: sub-pages, its own database's rows, or inline databases. */
export function hasDescendants(source: Pick<ExportSource, 'store' | 'dbs'>, pageId: string): boolean {
  const page = source.store.getPage(pageId);
  if (!page) return false;
  return source.store.children(pageId).length > 0 || pageDatabase(source, page) !== null || hostedDatabases(source, pageId).length > 0;
}

/** Whether the "include sub-pages" switch shows: never for printing. */
export function showsRecursiveSwitch(source: Pick<ExportSource, 'store' | 'dbs'>, pageId: string, format: DialogFormat): boolean {
  return format !== 'pdf' && hasDescendants(source, pageId);
}

/** The success toast: "Exported {N} pages" for more than one page, else "Exported". */
export function exportedMessage(pages: number): string {
  return pages > 1 ? `Exported ${pages} pages` : 'Exported';
}

/** The failure toast: the error's own message, else "Export failed". */
export function failureMessage(error: unknown): string {
  return error instanceof Error && error.message ? error.message : EXPORT_FAILED;
}

/** What running the dialog's export needs besides the source; tests give their own. */
export interface ExportServices {
  build(source: ExportSource, pageIds: readonly string[], format: 'markdown' | 'html', options: { recursive: boolean; zipName: string }): Promise<ExportResult>;
  print(source: ExportSource, pageId: string): Promise<void>;
  save(data: Uint8Array, name: string, type: string): void;
}

export interface ExportRequest {
  readonly pageId: string;
  readonly format: DialogFormat;
  /** The switch's state; ignored when the switch is not shown. */
  readonly recursive: boolean;
}

/**
 * Runs the dialog's export: prints, or builds and offers the download.
 * Returns the success toast's text; throws when anything fails, before any download.
 */
export async function runExport(source: ExportSource, request: ExportRequest, services: ExportServices): Promise<string> {
  if (request.format === 'pdf') {
    await services.print(source, request.pageId);
    return exportedMessage(1);
  }
  const recursive = request.recursive && showsRecursiveSwitch(source, request.pageId, request.format);
  const title = source.store.getPage(request.pageId)?.title ?? '';
  const result = await services.build(source, [request.pageId], request.format, { recursive, zipName: title });
  services.save(result.data, result.name, result.type);
  return exportedMessage(result.pages);
}

/** The window's services: the export builder, printing, and the download. */
export function windowServices(save: ExportServices['save']): ExportServices {
  return { build: buildExport, print: (source, pageId) => printPage(source, pageId), save };
}
