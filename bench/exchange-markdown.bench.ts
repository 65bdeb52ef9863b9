// @vitest-environment jsdom
import { strToU8, zipSync, type Zippable } from 'fflate';
import { marked } from 'marked';
import { it } from 'vitest';
import { AppCore } from '../app/appCore';
import { createUpdateLog } from '../core/storage/updateLog';
import { appendBlocks, contentFragment } from '../editor/content/blocks';
import type { BlockJson } from '../editor/content/types';
import { buildExport } from '../exchange/export/build';
import { bytesFile } from '../exchange/import/fileSet';
import { runImport } from '../exchange/import/importers';

// A 10,000-page workspace exported as Markdown and the result imported again,
// each beside the Markdown library alone on the same files: zipping the written
// texts (the floor of an export) and rendering every file with marked (the
// floor of an import). Heap figures are growth over the run, without a forced GC.
// Both sides run on the application object over its update log (fake IndexedDB),
// as the window does: the memory provider of the unit tests merges every update
// into one record, which grows quadratically with thousands of pages.

const PAGES = Number(process.env.BENCH_PAGES ?? 10_000);
const TOP = 100;

const text = (t: string, ...marks: string[]): BlockJson => ({ type: 'text', text: t, ...(marks.length ? { marks: marks.map((m) => ({ type: m })) } : {}) });
const para = (...content: BlockJson[]): BlockJson => ({ type: 'paragraph', content });

function body(i: number): BlockJson[] {
  return [
    { type: 'heading', attrs: { level: 2 }, content: [text(`Section ${i}`)] },
    para(text('Some '), text('bold', 'bold'), text(' and '), text('italic', 'italic'), text(` text with code `), text('x = 1', 'code'), text(' in it.')),
    { type: 'bulletList', content: [1, 2, 3].map((n) => ({ type: 'listItem', content: [para(text(`item ${n} of page ${i}`))] })) },
    { type: 'codeBlock', attrs: { language: 'js' }, content: [text(`const page = ${i};\nconsole.log(page);`)] },
  ];
}

const mb = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;
const s = (ms: number) => `${(ms / 1000).toFixed(2)} s`;
const heap = () => process.memoryUsage().heapUsed;

it(`exports a ${PAGES.toLocaleString('en-US')}-page workspace as Markdown and imports the result`, async () => {
  const src = await AppCore.open(createUpdateLog('bench-exchange-export'), { searchDbName: 'bench-exchange-export-search' });
  const write = (id: string, blocks: BlockJson[]) => src.registry.with(`page:${id}`, (d) => appendBlocks(contentFragment(d), blocks));
  const tops: string[] = [];
  for (let t = 0; t < TOP; t++) {
    const top = src.createPage(null, `Area ${t}`);
    tops.push(top);
    await write(top, body(t * 1000));
    for (let c = 1; c < PAGES / TOP; c++) await write(src.createPage(top, `Note ${t}.${c}`), body(t * 1000 + c));
  }
  await src.registry.flushAll();
  console.log(`[bench] ${PAGES} pages written`);
  let h0 = heap();
  let t0 = performance.now();
  const result = await buildExport(src, tops, 'markdown', { recursive: true, zipName: 'Bench' });
  const exportMs = performance.now() - t0;
  const exportHeap = heap() - h0;

  console.log(`[bench] exported in ${s(exportMs)}`);
  // The same files, already written, zipped by the library alone.
  const { unzipSync } = await import('fflate');
  const written = unzipSync(result.data);
  const texts: Zippable = {};
  for (const [path, bytes] of Object.entries(written)) texts[path] = strToU8(new TextDecoder().decode(bytes));
  t0 = performance.now();
  zipSync(texts, { level: 6 });
  const zipMs = performance.now() - t0;

  // Importing the export, beside rendering every file with marked alone.
  const app = await AppCore.open(createUpdateLog('bench-exchange-import'), { searchDbName: 'bench-exchange-import-search' });
  h0 = heap();
  t0 = performance.now();
  const stats = await runImport(app, [bytesFile('Bench.zip', result.data)], 'markdown', null);
  const importMs = performance.now() - t0;
  const importHeap = heap() - h0;
  t0 = performance.now();
  for (const bytes of Object.values(written)) marked.parse(new TextDecoder().decode(bytes), { gfm: true, async: false });
  const markedMs = performance.now() - t0;

  console.log(
    [
      `pages: ${result.pages}, zip ${mb(result.data.length)}, imported ${stats.pages} pages`,
      `export: ${s(exportMs)} (heap +${mb(exportHeap)}); zipping the same files alone: ${s(zipMs)} (${(exportMs / zipMs).toFixed(1)}×)`,
      `import: ${s(importMs)} (heap +${mb(importHeap)}); marked alone on the same files: ${s(markedMs)} (${(importMs / markedMs).toFixed(1)}×)`,
    ].join('\n'),
  );
  for (const a of [src, app]) {
    await a.index.dispose();
    await a.registry.destroyAll();
  }
});
