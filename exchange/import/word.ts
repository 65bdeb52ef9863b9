// Word documents: each .docx a page, its images stored as attachments.
import { unzipSync } from 'fflate';
import { createImportedPage, expectFiles, fileDone, ImportCancelled, inSteps, PAGES_PER_STEP, unreadable, type ImportContext } from './context';
import { filesWith, type VirtualFile } from './fileSet';
import { extensionOf, lastSegment, withoutExtension } from './names';
import { appendBody, htmlParts, resolveParts } from './references';

type Mammoth = typeof import('mammoth');
let converter: Promise<Mammoth> | null = null;

// The converter is large and most imports never need it: it loads on first use.
function loadConverter(): Promise<Mammoth> {
  converter ??= import('mammoth').then((m) => ((m as { default?: Mammoth }).default ?? m) as Mammoth);
  return converter;
}

/** The file extension an image's media type stands for: the subtype, "jpg" for "jpeg", "png" when there is none. */
export function imageExtension(contentType: string | undefined): string {
  const subtype = (contentType ?? '').split('/')[1]?.split(/[;+]/)[0]?.trim().toLowerCase() ?? '';
  if (subtype === 'jpeg') return 'jpg';
  return subtype || 'png';
}

/**
 * Whether every XML part of a document is well formed. The converter's own XML
 * reader recovers from broken markup in time that grows with the square of its
 * depth (a few kilobytes of unclosed tags took minutes), so a document that the
 * platform's parser rejects is never handed to it.
 */
export function wellFormedParts(file: VirtualFile): boolean {
  let parts: Record<string, Uint8Array>;
  try {
    parts = unzipSync(file.data, { filter: (entry) => ['xml', 'rels'].includes(extensionOf(entry.name)) });
  } catch {
    return false;
  }
  const parser = new DOMParser();
  for (const data of Object.values(parts)) {
    const xml = parser.parseFromString(new TextDecoder().decode(data), 'application/xml');
    if (xml.getElementsByTagName('parsererror').length > 0) return false;
  }
  return true;
}

/** A document read and converted, whose page is not made yet. */
interface Converted {
  readonly name: string;
  readonly html: string;
  pageId?: string;
}

/**
 * Each .docx a page under the import's parent, with the converter's warnings
 * noted. Documents are converted a step at a time; each step's pages are made
 * in one go, then their bodies go in.
 */
export async function importWord(ctx: ImportContext): Promise<void> {
  const mammoth = await loadConverter();
  const documents = filesWith(ctx.vfs, 'docx');
  expectFiles(ctx, documents.length);
  for (let at = 0; at < documents.length; at += PAGES_PER_STEP) {
    const converted: Converted[] = [];
    try {
      for (const file of documents.slice(at, at + PAGES_PER_STEP)) {
        const html = await convert(ctx, mammoth, file);
        if (html !== null) converted.push({ name: lastSegment(file.path), html });
        await fileDone(ctx);
      }
    } catch (error) {
      // A failure to store keeps the documents converted before it.
      if (!(error instanceof ImportCancelled)) await makePages(ctx, converted);
      throw error;
    }
    await makePages(ctx, converted);
  }
}

/** The converted documents' pages, made a step at a time, then their bodies. */
async function makePages(ctx: ImportContext, converted: Converted[]): Promise<void> {
  await inSteps(ctx, converted, (doc) => {
    doc.pageId = createImportedPage(ctx, ctx.parentId, withoutExtension(doc.name));
  });
  for (const doc of converted) await appendBody(ctx, doc.pageId!, await resolveParts(ctx, htmlParts(doc.html), ''));
}

/** A document's body as HTML, its images stored; null (with a note) when it cannot be read. */
async function convert(ctx: ImportContext, mammoth: Mammoth, file: VirtualFile): Promise<string | null> {
  const name = lastSegment(file.path);
  if (!wellFormedParts(file)) {
    ctx.stats.warnings.push(unreadable(name));
    return null;
  }
  // A storage failure ends the import; a document the converter cannot read is only skipped.
  let saveFailure: unknown = null;
  const convertImage = mammoth.images.imgElement(async (image) => {
    const ext = imageExtension(image.contentType);
    const bytes = new Uint8Array(await image.readAsArrayBuffer());
    try {
      const src = await ctx.saveFile(bytes, `image.${ext}`, image.contentType || `image/${ext}`);
      ctx.stats.files++;
      return { src };
    } catch (e) {
      saveFailure = e ?? new Error('Import failed');
      throw e;
    }
  });
  // The package reads `arrayBuffer` in its browser build and `buffer` in Node (the tests).
  const input = { arrayBuffer: file.data.slice().buffer, buffer: file.data } as unknown as Parameters<Mammoth['convertToHtml']>[0];
  let result: Awaited<ReturnType<Mammoth['convertToHtml']>>;
  try {
    result = await mammoth.convertToHtml(input, { convertImage });
  } catch {
    if (saveFailure !== null) throw saveFailure;
    ctx.stats.warnings.push(unreadable(name));
    return null;
  }
  // The converter reports a failed image as a message and goes on; storage failures must end the import.
  if (saveFailure !== null) throw saveFailure;
  for (const message of result.messages) ctx.stats.warnings.push(`${name}: ${message.message}`);
  return result.value;
}
