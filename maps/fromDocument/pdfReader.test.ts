import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import type { BlockJson } from '../../editor/content/types';
import { DAMAGED_MESSAGE, PASSWORD_MESSAGE, readPdf, type PdfLib } from './pdfReader';
import { makePdf, REPORT_BOOKMARKS, REPORT_PAGES } from './testing';

// The reader on real files: pdf.js's own build reads PDFs made by the test.

let lib: PdfLib;
beforeAll(async () => {
  const pdfjs = await import('pdfjs-dist/legacy/build/pdf.mjs');
  const require = createRequire(import.meta.url);
  pdfjs.GlobalWorkerOptions.workerSrc = pathToFileURL(require.resolve('pdfjs-dist/legacy/build/pdf.worker.mjs')).href;
  lib = pdfjs as unknown as PdfLib;
});

/** Headings as "level text", lists as "- item", paragraphs as their text. */
const shape = (blocks: readonly BlockJson[]) =>
  blocks.flatMap((b) =>
    b.type === 'heading'
      ? [`${String(b.attrs?.level)} ${b.content?.[0]?.text}`]
      : b.type === 'bulletList'
        ? (b.content ?? []).map((i) => `- ${i.content?.[0]?.content?.[0]?.text}`)
        : [b.content?.[0]?.text ?? ''],
  );

describe('reading a PDF', () => {
  it('takes the bookmarks when there are any, with the single top entry as the title', async () => {
    const bytes = await makePdf(REPORT_PAGES, { bookmarks: [{ title: 'Field report', children: REPORT_BOOKMARKS }] });
    const read = await readPdf(lib, bytes, 'report.pdf');
    expect([read.source, read.title, read.pages]).toEqual(['bookmarks', 'Field report', 2]);
    expect(shape(read.blocks)).toEqual(['1 Soil and water', '2 Samples', '1 Plants and animals', '2 Birds', '2 Insects']);
  });

  it('finds headings by type size without bookmarks, ranked largest first; the lone level-1 heading becomes the title', async () => {
    const read = await readPdf(lib, await makePdf(REPORT_PAGES), 'field.PDF');
    expect([read.source, read.title]).toEqual(['headings', 'Field report']);
    expect(shape(read.blocks)).toEqual([
      '2 Soil and water',
      'The soil was sampled at four sites along the river.',
      '3 Samples',
      '- Clay near the bank',
      '- Sand further out',
      '2 Plants and animals',
      '3 Birds',
      'Herons were seen at dawn on every visit.',
      '3 Insects',
    ]);
  });

  it('keeps a meaningful metadata title, and names the file otherwise', async () => {
    const titled = await readPdf(lib, await makePdf(REPORT_PAGES, { title: 'Survey 2024' }), 'x.pdf');
    expect(titled.title).toBe('Survey 2024');
    // With a real title the first heading stays a heading.
    expect(shape(titled.blocks)[0]).toBe('1 Field report');
    const word = await readPdf(lib, await makePdf([[{ text: 'plain words' }]], { title: 'Microsoft Word - draft.docx' }), 'My notes.pdf');
    expect(word.title).toBe('My notes');
  });

  it('gives a PDF without text only its title', async () => {
    const read = await readPdf(lib, await makePdf([[], []]), 'scan.pdf');
    expect([read.title, read.blocks, read.source]).toEqual(['scan', [], 'pages']);
  });

  it('reads the first 80 pages of a long file, one heading per page when it has none', async () => {
    const pages = Array.from({ length: 120 }, (_, i) => [{ text: `Running header` }, { text: `Page ${i + 1} begins here with plain text` }]);
    const progress: number[] = [];
    const read = await readPdf(lib, await makePdf(pages), 'long.pdf', { progress: (done, total) => progress.push(done, total) });
    expect([read.source, read.pages]).toEqual(['pages', 120]);
    expect(read.blocks).toHaveLength(40);
    expect(shape(read.blocks).slice(0, 2)).toEqual(['1 p. 1: Page 1 begins here with plain text', '1 p. 2: Page 2 begins here with plain text']);
    expect(progress.slice(-2)).toEqual([80, 80]);
  });

  it.each([
    ['a password', () => makePdf(REPORT_PAGES, { password: true }), PASSWORD_MESSAGE],
    ['no PDF at all', async () => new TextEncoder().encode('just some text, not a PDF'), DAMAGED_MESSAGE],
    ['a cut-off file', async () => (await makePdf(REPORT_PAGES)).slice(0, 300), DAMAGED_MESSAGE],
  ])('a file with %s fails with the user’s message', async (_name, bytes, message) => {
    await expect(readPdf(lib, await bytes(), 'bad.pdf')).rejects.toThrow(message);
  });

  it('stops when cancelled between pages', async () => {
    const controller = new AbortController();
    const pages = Array.from({ length: 30 }, (_, i) => [{ text: `Line ${i}` }]);
    const reading = readPdf(lib, await makePdf(pages), 'c.pdf', { signal: controller.signal, progress: (done) => done === 3 && controller.abort() });
    await expect(reading).rejects.toMatchObject({ name: 'AbortError' });
  });
});
