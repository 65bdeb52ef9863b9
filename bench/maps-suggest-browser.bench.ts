import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import * as Y from 'yjs';
import { appendBlocks, contentFragment } from '../editor/content/blocks';
import { generatedPage } from '../editor/testing/generate';
import { makePdf, type FixtureLine } from '../maps/fromDocument/testing';
import { fmt, median, openBenchApp, startBrowser, storePageContent, type BenchBrowser } from './browserKit';

// Document-to-map in a real browser (Debian's chromium, built front-end): a
// 5,000-block page beside a 50-block page, and a 300-page PDF beside a 10-page
// one, each from the menu choice until the proposal is on screen. Besides the
// time it prints whether the window kept answering: the longest main-thread
// task (the browser reports tasks of 50 ms or more) and the longest gap
// between two animation frames. The small document is the baseline.

const RUNS = 3;

let bench: BenchBrowser | null = null;
let page: Page;

function pageUpdate(blocks: number): number[] {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), generatedPage(blocks));
  return Array.from(Y.encodeStateAsUpdate(doc));
}

/** A report of the given length: a chapter heading every 10 pages, a section heading and body text on every page. */
function reportPages(count: number): FixtureLine[][] {
  return Array.from({ length: count }, (_, i) => [
    { text: 'Annual report 2025', size: 8 },
    ...(i % 10 === 0 ? [{ text: `Chapter ${i / 10 + 1}`, size: 22 }] : []),
    { text: `Section ${i + 1}`, size: 15 },
    ...Array.from({ length: 12 }, (_, k) => ({ text: `Body line ${k} of page ${i + 1}, with enough words to be the body size.` })),
    { text: '• A point worth listing' },
    { text: '• Another point' },
  ]);
}

/** Starts watching long tasks and frame gaps in the window. */
async function watch(): Promise<void> {
  await page.evaluate(() => {
    const w = window as unknown as { __watch: { longest: number; gap: number; last: number; on: boolean } };
    w.__watch = { longest: 0, gap: 0, last: performance.now(), on: true };
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) w.__watch.longest = Math.max(w.__watch.longest, e.duration);
    }).observe({ type: 'longtask' });
    const frame = (t: number) => {
      if (!w.__watch.on) return;
      w.__watch.gap = Math.max(w.__watch.gap, t - w.__watch.last);
      w.__watch.last = t;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

async function watched(): Promise<{ longest: number; gap: number }> {
  return page.evaluate(() => {
    const w = window as unknown as { __watch: { longest: number; gap: number; on: boolean } };
    w.__watch.on = false;
    return { longest: w.__watch.longest, gap: w.__watch.gap };
  });
}

interface Run {
  ms: number;
  longest: number;
  gap: number;
}

const panel = () => page.getByRole('region', { name: 'AI suggestions' });

async function measure(start: () => Promise<void>): Promise<Run> {
  await watch();
  const t0 = Date.now();
  await start();
  await panel().getByRole('heading').waitFor({ timeout: 120_000 });
  const ms = Date.now() - t0;
  const { longest, gap } = await watched();
  await panel().getByRole('button', { name: 'Dismiss suggestions' }).click();
  return { ms, longest, gap };
}

async function mapPage(title: string): Promise<Run> {
  return measure(async () => {
    await page.getByRole('button', { name: 'AI assist (preview)' }).click();
    await page.getByRole('menuitem', { name: 'Map a workspace page…' }).click();
    await page.getByRole('textbox', { name: 'Search pages…' }).fill(title);
    await page.getByRole('option', { name: new RegExp(title) }).click();
  });
}

async function mapPdf(bytes: Uint8Array, name: string): Promise<Run> {
  return measure(async () => {
    await page.getByRole('button', { name: 'AI assist (preview)' }).click();
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('menuitem', { name: 'Map a PDF…' }).click();
    await (await chooser).setFiles({ name, mimeType: 'application/pdf', buffer: Buffer.from(bytes) });
  });
}

const summary = (runs: Run[]) => ({ ms: median(runs.map((r) => r.ms)), longest: Math.max(...runs.map((r) => r.longest)), gap: Math.max(...runs.map((r) => r.gap)) });
const task = (ms: number) => (ms === 0 ? 'none of 50 ms or more' : fmt(ms));

beforeAll(async () => {
  bench = await startBrowser();
  page = bench.page;
}, 300_000);

afterAll(async () => {
  await bench?.stop();
});

it('maps a 5,000-block page and a 300-page PDF without stalling the window', async () => {
  // The launch intro would cover the window.
  await page.addInitScript(() => {
    const prefs = JSON.parse(localStorage.getItem('workspace-prefs') ?? '{}') as Record<string, unknown>;
    localStorage.setItem('workspace-prefs', JSON.stringify({ ...prefs, intro: false }));
  });
  await openBenchApp(page, bench!.origin);
  for (const blocks of [50, 5000]) await storePageContent(page, `Bench ${blocks} blocks`, pageUpdate(blocks));
  await page.goto(`${bench!.origin}/?debug#/maps`);
  await page.getByRole('button', { name: 'New map' }).click();
  await page.getByRole('tree', { name: 'Untitled map' }).waitFor();

  const pages = new Map<number, Run[]>();
  for (const blocks of [50, 5000]) {
    const runs: Run[] = [];
    for (let i = 0; i < RUNS; i++) runs.push(await mapPage(`Bench ${blocks} blocks`));
    pages.set(blocks, runs);
  }
  const small = summary(pages.get(50)!);
  const large = summary(pages.get(5000)!);
  console.info(
    `[maps-suggest] workspace page to proposal (median of ${RUNS}, includes the preview's 250 ms wait): 50 blocks ${fmt(small.ms)}, 5,000 blocks ${fmt(large.ms)}, ratio ${(large.ms / small.ms).toFixed(2)}x; longest task ${task(small.longest)} / ${task(large.longest)}; longest frame gap ${fmt(small.gap)} / ${fmt(large.gap)}`,
  );

  const pdfs = new Map<number, Run[]>();
  for (const count of [10, 300]) {
    const bytes = await makePdf(reportPages(count), { title: `Report of ${count} pages` });
    const runs: Run[] = [];
    for (let i = 0; i < RUNS; i++) runs.push(await mapPdf(bytes, `report-${count}.pdf`));
    pdfs.set(count, runs);
    console.info(`[maps-suggest] ${count}-page PDF: ${(bytes.length / 1024).toFixed(0)} KB`);
  }
  const few = summary(pdfs.get(10)!);
  const many = summary(pdfs.get(300)!);
  console.info(
    `[maps-suggest] PDF to proposal (median of ${RUNS}, includes the 250 ms wait; the long one reads its first 80 pages): 10 pages ${fmt(few.ms)}, 300 pages ${fmt(many.ms)}, ratio ${(many.ms / few.ms).toFixed(2)}x; longest task ${task(few.longest)} / ${task(many.longest)}; longest frame gap ${fmt(few.gap)} / ${fmt(many.gap)}`,
  );
});
