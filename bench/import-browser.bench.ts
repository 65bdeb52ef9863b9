import { strToU8, zipSync, type Zippable } from 'fflate';
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openBenchApp, startBrowser, type BenchBrowser } from './browserKit';

// The import a person starts: a zip of Markdown pages (the shape of an exported folder) chosen in
// the Import dialog of the built app in chromium, timed from the choice to "Imported {n} pages."
// For sizes of 1,000 and, unless BENCH_IMPORT_PAGES says otherwise, 10,000 pages; the main
// thread's longest stall while it runs says whether the window stays usable. The sizes import
// one after the other into the same workspace.

const SIZES = (process.env.BENCH_IMPORT_PAGES ?? '1000,10000').split(',').map(Number);

const pageText = (i: number) =>
  `# Note ${i}\n\nSome **bold** and *italic* text with \`x = ${i}\` in it, and a [link](Note%20${(i + 1) % 100}.md).\n\n` +
  `- item one of ${i}\n- item two\n- [ ] a task\n\n\`\`\`js\nconst page = ${i};\n\`\`\`\n`;

function folderZip(pages: number): Buffer {
  const files: Zippable = {};
  for (let i = 0; i < pages; i++) files[`Notes/Area ${Math.floor(i / 100)}/Note ${i}.md`] = strToU8(pageText(i));
  return Buffer.from(zipSync(files, { level: 6 }));
}

let bench: BenchBrowser | null = null;
let page: Page;
/** Milliseconds per import, by size. */
const took = new Map<number, number>();

beforeAll(async () => {
  bench = await startBrowser();
  page = bench.page;
});

afterAll(async () => {
  await bench?.stop();
  // Linear means the cost of a page does not depend on how many come with it.
  const [small, large] = [Math.min(...took.keys()), Math.max(...took.keys())];
  if (took.size > 1) {
    console.log(
      `[bench] ${large.toLocaleString('en-US')} pages took ${(took.get(large)! / took.get(small)!).toFixed(1)}× the time of ${small.toLocaleString('en-US')} ` +
        `(linear: ${(large / small).toFixed(0)}×); a page cost ${(took.get(large)! / large / (took.get(small)! / small)).toFixed(2)}× as much`,
    );
  }
});

it.each(SIZES)('imports a zip of %i Markdown pages from the Import dialog', async (pages) => {
  await openBenchApp(page, bench!.origin);
  // The launch intro off, as someone who has seen it has it.
  await page.evaluate(() => localStorage.setItem('workspace-prefs', JSON.stringify({ ...JSON.parse(localStorage.getItem('workspace-prefs') ?? '{}'), intro: false })));
  await openBenchApp(page, bench!.origin);
  const zip = folderZip(pages);
  await page.getByRole('navigation', { name: 'Sidebar' }).getByRole('button', { name: 'Import', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Import' });
  await dialog.getByText('Markdown', { exact: true }).click();
  // Long tasks on the main thread while the import runs.
  await page.evaluate(() => {
    const w = window as unknown as { __stalls: number[] };
    w.__stalls = [];
    new PerformanceObserver((list) => list.getEntries().forEach((e) => w.__stalls.push(e.duration))).observe({ type: 'longtask', buffered: false });
    // The observer's own check: a 120 ms task must be seen.
    const until = performance.now() + 120;
    while (performance.now() < until);
  });
  const t0 = Date.now();
  await dialog.getByTestId('import-files').setInputFiles({ name: 'Notes.zip', mimeType: 'application/zip', buffer: zip });
  await dialog.getByText(/^Imported \d[\d,]* pages/).waitFor({ timeout: 590_000 });
  const ms = Date.now() - t0;
  took.set(pages, ms);
  const stalls = await page.evaluate(() => (window as unknown as { __stalls: number[] }).__stalls);
  const longest = Math.max(0, ...stalls);
  const memory = await page.evaluate(() => (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? 0);
  console.log(
    `[bench] browser import of ${pages.toLocaleString('en-US')} pages (${(zip.length / 1024).toFixed(0)} KB zip): ${(ms / 1000).toFixed(1)} s, ` +
      `${(ms / pages).toFixed(1)} ms a page; longest main-thread stall ${longest.toFixed(0)} ms over ${stalls.length} long tasks; JS heap ${(memory / 1024 / 1024).toFixed(0)} MB`,
  );
});
