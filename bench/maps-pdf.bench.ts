import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { beforeAll, it } from 'vitest';
import { PDF_OPTIONS, readPdf, type PdfLib } from '../maps/fromDocument/pdfReader';
import { makePdf, type FixtureLine } from '../maps/fromDocument/testing';
import { fmt, median } from './browserKit';

// The PDF reader in Node against plain pdf.js: the same 300-page file, read
// once as the reader does (metadata, outline, text of the first 80 pages, then
// lines, headings and lists) and once as a bare loop over the same 80 pages'
// text. The ratio is what finding the structure adds to pdf.js's own parsing.

const RUNS = 5;
let lib: PdfLib;
let pdfjs: typeof import('pdfjs-dist/legacy/build/pdf.mjs');

beforeAll(async () => {
  pdfjs = await import('pdfjs-dist/legacy/build/pdf.mjs');
  const require = createRequire(import.meta.url);
  pdfjs.GlobalWorkerOptions.workerSrc = pathToFileURL(require.resolve('pdfjs-dist/legacy/build/pdf.worker.mjs')).href;
  lib = pdfjs as unknown as PdfLib;
});

function reportPages(count: number): FixtureLine[][] {
  return Array.from({ length: count }, (_, i) => [
    { text: 'Annual report 2025', size: 8 },
    ...(i % 10 === 0 ? [{ text: `Chapter ${i / 10 + 1}`, size: 22 }] : []),
    { text: `Section ${i + 1}`, size: 15 },
    ...Array.from({ length: 12 }, (_, k) => ({ text: `Body line ${k} of page ${i + 1}, with enough words to be the body size.` })),
    { text: '• A point worth listing' },
  ]);
}

async function plainRead(bytes: Uint8Array): Promise<number> {
  const task = pdfjs.getDocument({ ...PDF_OPTIONS, data: bytes.slice() });
  const doc = await task.promise;
  let items = 0;
  for (let n = 1; n <= Math.min(80, doc.numPages); n++) items += (await (await doc.getPage(n)).getTextContent()).items.length;
  await task.destroy();
  return items;
}

it('reads a 300-page PDF beside plain pdf.js text extraction of the same pages', async () => {
  const bytes = await makePdf(reportPages(300));
  const ours: number[] = [];
  const plain: number[] = [];
  let headings = 0;
  for (let i = 0; i < RUNS + 1; i++) {
    let t = performance.now();
    const read = await readPdf(lib, bytes, 'report.pdf');
    const a = performance.now() - t;
    t = performance.now();
    await plainRead(bytes);
    const b = performance.now() - t;
    // The first round warms pdf.js up.
    if (i === 0) continue;
    ours.push(a);
    plain.push(b);
    headings = read.blocks.filter((x) => x.type === 'heading').length;
  }
  console.info(
    `[maps-pdf] 300-page PDF (${(bytes.length / 1024).toFixed(0)} KB), first 80 pages, median of ${RUNS}: reader ${fmt(median(ours))} (${headings} headings), plain pdf.js text ${fmt(median(plain))}, ratio ${(median(ours) / median(plain)).toFixed(2)}x`,
  );
});
