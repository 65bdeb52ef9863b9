import type { BlockJson } from '../../editor/content/types';
import { bookmarkHeadings, linesOfPage, pdfTitle, structureFromLines, TEXT_PAGE_LIMIT, type PdfLine, type PdfOutlineEntry, type PdfPageText, type PdfSource } from './pdfText';

// Reads a PDF on this device through pdf.js: its parsing runs in pdf.js's
// worker; here only the outline and one page's text at a time come back, so
// the window keeps answering and a long file can be cancelled between pages.

/** The few pdf.js calls the reader makes. */
export interface PdfLib {
  getDocument(params: Record<string, unknown>): PdfLoadingTask;
}

export interface PdfLoadingTask {
  readonly promise: Promise<PdfDocument>;
  destroy(): Promise<void>;
}

export interface PdfDocument {
  readonly numPages: number;
  getMetadata(): Promise<{ info?: unknown }>;
  getOutline(): Promise<PdfOutlineEntry[] | null>;
  getPage(n: number): Promise<{ getTextContent(): Promise<PdfPageText>; cleanup(): unknown }>;
  destroy(): Promise<void>;
}

export interface PdfRead {
  readonly title: string;
  readonly blocks: BlockJson[];
  readonly source: PdfSource;
  readonly pages: number;
}

export interface PdfReadOptions {
  readonly signal?: AbortSignal;
  /** Pages of text read so far, of how many will be read. */
  readonly progress?: (done: number, total: number) => void;
}

/** pdf.js opened for reading only: no eval, no fonts installed, no system fonts, nothing fetched. */
export const PDF_OPTIONS = Object.freeze({
  isEvalSupported: false,
  disableFontFace: true,
  useSystemFonts: false,
  useWorkerFetch: false,
  useWasm: false,
  enableXfa: false,
  isOffscreenCanvasSupported: false,
  isImageDecoderSupported: false,
  disableAutoFetch: true,
  disableStream: true,
  disableRange: true,
  stopAtErrors: false,
  verbosity: 0,
});

export const PASSWORD_MESSAGE = 'That PDF is password-protected, so it can’t be read.';
export const DAMAGED_MESSAGE = 'That file couldn’t be read as a PDF.';

/** An error a user can read; cancelling gives an AbortError instead. */
export function pdfFailure(error: unknown): Error {
  if (error instanceof DOMException && error.name === 'AbortError') return error;
  const name = error instanceof Error ? error.name : '';
  const message = error instanceof Error ? error.message : String(error ?? '');
  return new Error(/password/i.test(`${name} ${message}`) ? PASSWORD_MESSAGE : DAMAGED_MESSAGE);
}

const aborted = () => new DOMException('The reading was cancelled', 'AbortError');

/**
 * The title, headings, lists and paragraphs of a PDF: from its bookmarks when
 * it has at least two, else from the type sizes of its first 80 pages, else one
 * heading per page. The document is always closed; failures carry the user's words.
 */
export async function readPdf(lib: PdfLib, bytes: Uint8Array, fileName: string, options: PdfReadOptions = {}): Promise<PdfRead> {
  const { signal, progress } = options;
  if (signal?.aborted) throw aborted();
  // pdf.js takes the buffer over; the caller keeps its own.
  const task = lib.getDocument({ ...PDF_OPTIONS, data: bytes.slice() });
  const onAbort = () => void task.destroy();
  signal?.addEventListener('abort', onAbort);
  try {
    let doc: PdfDocument;
    try {
      doc = await task.promise;
    } catch (error) {
      if (signal?.aborted) throw aborted();
      throw pdfFailure(error);
    }
    const metadata = await doc.getMetadata().catch(() => ({ info: undefined }));
    const info = metadata.info as { Title?: unknown } | undefined;
    const title = pdfTitle(info?.Title, fileName);
    const pages = doc.numPages;

    const outline = await doc.getOutline().catch(() => null);
    const marks = bookmarkHeadings(outline);
    if (marks.blocks.length >= 2) {
      return { title: !title.fromMeta && marks.topTitle ? marks.topTitle : title.title, blocks: marks.blocks, source: 'bookmarks', pages };
    }

    const count = Math.min(pages, TEXT_PAGE_LIMIT);
    const lines: PdfLine[] = [];
    progress?.(0, count);
    for (let n = 1; n <= count; n++) {
      if (signal?.aborted) throw aborted();
      try {
        const page = await doc.getPage(n);
        lines.push(...linesOfPage(await page.getTextContent(), n));
        page.cleanup();
      } catch (error) {
        if (signal?.aborted) throw aborted();
        // A damaged page is skipped; the rest still reads.
        if (n === 1 && count === 1) throw pdfFailure(error);
      }
      progress?.(n, count);
    }
    if (signal?.aborted) throw aborted();
    const structure = structureFromLines(lines, count, title);
    return { title: structure.title, blocks: structure.blocks, source: structure.source, pages };
  } finally {
    signal?.removeEventListener('abort', onAbort);
    await task.destroy().catch(() => undefined);
  }
}
