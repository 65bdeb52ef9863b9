// @vitest-environment happy-dom
import { it } from 'vitest';
import { marked } from 'marked';
import { DocRegistry } from '../core/storage/registry';
import type { StorageProvider } from '../core/storage/provider';
import { WorkspaceStore } from '../core/workspace/store';
import { DatabaseStore } from '../databases/model/store';
import type { ImportApp } from '../exchange/import/context';
import { runImport } from '../exchange/import/importers';
import { bytesFile } from '../exchange/import/fileSet';

// Import figures beside the parsing library alone on the same input: a 10 MB
// Markdown file beside marked's render, and a 100,000-row CSV beside a plain
// split-based parse. Peak memory is the most memory in use sampled while
// each runs (heap and buffers, the result still held), above what was in use before it.

const MB = 1024 * 1024;

// Documents kept in memory only: the figures are the import's, not a storage's
// (the test storage merges every update into its copy, which would dominate).
const inMemory: StorageProvider = () => ({ whenSynced: Promise.resolve(), destroy: () => Promise.resolve() });

async function benchApp(): Promise<ImportApp> {
  const registry = new DocRegistry(inMemory);
  const doc = await registry.acquire('workspace').ready;
  const store = new WorkspaceStore(doc);
  return { store, dbs: new DatabaseStore(store, {}), registry };
}
const saveFile = async () => 'local:none';
const MARKDOWN_BYTES = Number(process.env.TESK_BENCH_MD_MB ?? 10) * MB;
const CSV_ROWS = 100_000;

function markdownText(bytes: number): string {
  const parts: string[] = ['# Big\n\n'];
  let length = 0;
  for (let i = 0; length < bytes; i++) {
    const section = `## Part ${i}\n\nSome **bold** words, a [link](https://example.com/${i}) and \`code\` in a paragraph of ordinary length.\n\n- one\n- two\n  - nested\n\n> a quote\n\n`;
    parts.push(section);
    length += section.length;
  }
  return parts.join('');
}

function csvText(rows: number): string {
  const lines = ['Name,Count,Done,Due,Tags'];
  for (let i = 0; i < rows; i++) lines.push(`Row ${i},${i % 977},${i % 3 === 0 ? 'yes' : 'no'},2026-0${1 + (i % 9)}-1${i % 10},"a, ${String.fromCharCode(98 + (i % 5))}"`);
  return lines.join('\n');
}

const used = () => {
  const m = process.memoryUsage();
  return m.heapUsed + m.arrayBuffers;
};

/** Runs `fn` while sampling the memory in use (its result still held at the end); gives the time and the peak above the start. */
async function measure(fn: () => unknown): Promise<{ ms: number; peakMb: number }> {
  const start = used();
  let peak = start;
  const timer = setInterval(() => (peak = Math.max(peak, used())), 5);
  const t0 = performance.now();
  const result = await fn();
  const ms = performance.now() - t0;
  clearInterval(timer);
  peak = Math.max(peak, used());
  void result;
  return { ms, peakMb: (peak - start) / MB };
}

const show = (label: string, m: { ms: number; peakMb: number }) => `${label.padEnd(34)} ${m.ms.toFixed(0).padStart(8)} ms   peak +${m.peakMb.toFixed(0)} MB`;

it(`imports ${MARKDOWN_BYTES / MB} MB of Markdown, beside marked alone`, async () => {
  const text = markdownText(MARKDOWN_BYTES);
  const library = await measure(() => marked.parse(text, { gfm: true, async: false }));
  const app = await benchApp();
  const imported = await measure(() => runImport(app, [bytesFile('Big.md', text)], 'markdown', null, saveFile));
  console.log(
    [
      show('marked.parse alone', library),
      show('Markdown import (convert + write)', imported),
      `ratio: ${(imported.ms / library.ms).toFixed(1)}× the time, ${(imported.peakMb / Math.max(1, library.peakMb)).toFixed(1)}× the peak memory`,
    ].join('\n'),
  );
}, 900_000);

it(`imports a CSV of ${CSV_ROWS.toLocaleString('en-US')} rows, beside a split-based parse`, async () => {
  const text = csvText(CSV_ROWS);
  // The floor: lines and cells by split, quotes ignored.
  const library = await measure(() => text.split('\n').map((line) => line.split(',')));
  const app = await benchApp();
  const imported = await measure(() => runImport(app, [bytesFile('Rows.csv', text)], 'csv', null, saveFile));
  console.log(
    [
      show('split-based parse', library),
      show('CSV import (parse + types + rows)', imported),
      `ratio: ${(imported.ms / library.ms).toFixed(1)}× the time, ${(imported.peakMb / Math.max(1, library.peakMb)).toFixed(1)}× the peak memory`,
    ].join('\n'),
  );
}, 900_000);
