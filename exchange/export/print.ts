import { pageLink as appPageLink } from '../../core/prefs/routes';
import { windowFiles } from './build';
import { localMediaSources, readContent, readSynced } from './content';
import type { RenderContext } from './context';
import { htmlPage } from './html';
import { pageDatabase } from './plan';
import type { ExportFiles, ExportSource } from './source';
import { databaseTable, rowProperties } from './tables';

/** How long the print frame stays after its dialog opened. */
export const PRINT_FRAME_MS = 60_000;

export interface PrintOptions {
  /** The attachment store; the window's when absent. */
  readonly files?: ExportFiles;
  /** The address of a page in the application; the window's own address and "#/page/{id}" when absent. */
  readonly pageAddress?: (pageId: string) => string;
}

/**
 * One page as a printable HTML document: page links lead back into the
 * application, stored files show through their displayable addresses, and
 * databases carry their tables.
 */
export async function printDocument(source: ExportSource, pageId: string, options: PrintOptions = {}): Promise<string> {
  const page = source.store.getPage(pageId);
  if (!page) throw new Error('Page not found');
  const files = options.files ?? windowFiles;
  const address = options.pageAddress ?? ((id: string) => appPageLink(id));
  const db = pageDatabase(source, page);
  // A database page prints its table; a map has no block content to print.
  const blocks = db
    ? [{ type: 'database', attrs: { databaseId: db.id, viewSet: 'main' } }]
    : page.kind === 'neuralMap'
      ? []
      : await readContent(source, `page:${page.id}`);
  const synced = await readSynced(source, [blocks]);
  const shown = new Map<string, string>();
  for (const src of localMediaSources([blocks, ...synced.values()])) {
    try {
      shown.set(src, await files.resolveFile(src));
    } catch {
      // A file that is gone prints its stored reference, as an export keeps it.
    }
  }
  const ctx: RenderContext = {
    pageLink: (id) => {
      const target = source.store.getPage(id);
      return target ? { title: target.title || 'Untitled', href: address(id) } : undefined;
    },
    fileUrl: (src) => shown.get(src) ?? src,
    database: (databaseId, viewSet) => {
      const found = source.dbs.database(databaseId);
      const rows = found ? databaseTable(source, databaseId, viewSet) : null;
      return found && rows ? { name: found.name, rows } : undefined;
    },
    synced: (id) => synced.get(id) ?? [],
  };
  return htmlPage({ title: page.title, icon: page.icon, props: rowProperties(source, page), blocks }, ctx);
}

/** Resolves when every image of the document has loaded or failed. */
export function imagesSettled(doc: Document): Promise<void> {
  const pending = [...doc.images].filter((img) => !img.complete);
  return Promise.all(
    pending.map(
      (img) =>
        new Promise<void>((resolve) => {
          img.addEventListener('load', () => resolve(), { once: true });
          img.addEventListener('error', () => resolve(), { once: true });
        }),
    ),
  ).then(() => undefined);
}

/**
 * Loads a document into a hidden zero-size frame and opens its print dialog
 * once it and its images have loaded. The frame goes after `PRINT_FRAME_MS`.
 * Resolves when the print dialog has been asked for.
 */
export function printHtml(html: string, host: Document = document): Promise<void> {
  const frame = host.createElement('iframe');
  frame.setAttribute('aria-hidden', 'true');
  frame.tabIndex = -1;
  frame.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;border:0;';
  // No scripts run in the printout; same origin so the window can ask it to print.
  frame.setAttribute('sandbox', 'allow-same-origin allow-modals');
  const printed = new Promise<void>((resolve, reject) => {
    frame.addEventListener(
      'load',
      () => {
        const win = frame.contentWindow;
        const doc = frame.contentDocument;
        if (!win || !doc) {
          reject(new Error('Export failed'));
          return;
        }
        void imagesSettled(doc).then(() => {
          try {
            win.focus();
            win.print();
            resolve();
          } catch (error) {
            reject(error instanceof Error ? error : new Error('Export failed'));
          }
        });
      },
      { once: true },
    );
  });
  frame.srcdoc = html;
  host.body.append(frame);
  setTimeout(() => frame.remove(), PRINT_FRAME_MS);
  return printed;
}

/** Prints a page: the "PDF" format of the export dialog. */
export async function printPage(source: ExportSource, pageId: string, options: PrintOptions = {}): Promise<void> {
  await printHtml(await printDocument(source, pageId, options));
}
