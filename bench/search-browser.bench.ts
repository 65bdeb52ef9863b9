import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { fmt, median, quantile, startBrowser, type BenchBrowser } from './browserKit';

// Search in a real browser at 10,000 pages of ~300 words whose texts were stored by an earlier run: the
// moments the sidebar is painted and the full-text index is ready after a reload, then each keystroke of a
// typed sequence in the search dialog to the frame that shows its results (the "New page “…”" row carries
// the query, so a drawn answer can be told apart from a stale one). Keys come 200 ms apart.

const PAGES = 10_000;
const KEY_DELAY_MS = 200;
const QUERIES = ['heart failure', 'budget review', 'saffron risotto', 'tomato harvest', 'passport', 'deploy server'];

let bench: BenchBrowser | null = null;
let page: Page;

type BenchWindow = Window & {
  __app: {
    store: { doc: { transact(run: () => void): void }; createPage(fields: { title: string; parentId?: string | null }): { id: string } };
    registry: { flushAll(): Promise<void> };
    index: { isReady: boolean };
  };
  __seen: { sidebar?: number; ready?: number };
  __keys: { query: string; at: number; drawn?: number }[];
};

beforeAll(async () => {
  bench = await startBrowser();
  page = bench.page;
  await page.goto(`${bench.origin}/?debug#/home`);
  await page.waitForFunction(() => '__app' in window, null, { timeout: 30_000 });
  await page.evaluate(async (count) => {
    const app = (window as unknown as BenchWindow).__app;
    let seed = 42;
    const next = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
    const base = `the of and to in is for on with as at by from that this project meeting notes budget review plan design team
      patient heart failure clinic treatment dose garden tomato seed water soil harvest recipe flour butter saffron risotto
      travel flight hotel station ticket passport museum invoice payment software release bug feature server deploy build
      reading chapter novel author library journal archive`.split(/\s+/);
    const words = [...base];
    for (let i = 0; words.length < 4000; i++) words.push(Array.from({ length: 2 + (i % 3) }, () => 'bcdfghklmnprstvw'[Math.floor(next() * 16)] + 'aeiou'[Math.floor(next() * 5)]).join(''));
    const pick = () => words[Math.floor(words.length * Math.pow(next(), 2.2))];
    const texts: { id: string; text: string; at: number }[] = [];
    app.store.doc.transact(() => {
      const archive = app.store.createPage({ title: 'Archive' });
      for (let i = 0; i < count; i++) {
        const made = app.store.createPage({ title: `${pick()} ${pick()} ${pick()}`, parentId: archive.id });
        texts.push({ id: made.id, text: Array.from({ length: 300 }, pick).join(' '), at: Date.now() + 86_400_000 });
      }
    });
    await app.registry.flushAll();
    await new Promise<void>((resolve, reject) => {
      const open = indexedDB.open('workspace-search', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('texts', { keyPath: 'id' });
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('texts', 'readwrite');
        for (const t of texts) tx.objectStore('texts').put(t);
        tx.oncomplete = () => {
          open.result.close();
          resolve();
        };
        tx.onerror = () => reject(tx.error);
      };
    });
  }, PAGES);
  await page.addInitScript(() => {
    const w = window as unknown as BenchWindow;
    w.__seen = {};
    w.__keys = [];
    const seen = new MutationObserver(() => {
      if (w.__seen.sidebar === undefined && document.querySelector('nav.sidebar') !== null) requestAnimationFrame(() => (w.__seen.sidebar = performance.now()));
      // each keystroke's answer is drawn when the last row names the query as typed after it
      const last = w.__keys.at(-1);
      const row = document.querySelector('.search-new .search-title')?.textContent;
      if (last !== undefined && last.drawn === undefined && row === `New page “${last.query.trim()}”`) {
        requestAnimationFrame(() => (last.drawn ??= performance.now()));
      }
    });
    seen.observe(document, { childList: true, subtree: true, characterData: true });
    const poll = setInterval(() => {
      if (w.__app?.index.isReady) {
        w.__seen.ready = performance.now();
        clearInterval(poll);
      }
    }, 20);
    document.addEventListener(
      'input',
      (e) => {
        const field = e.target as HTMLInputElement;
        if (field.getAttribute('role') === 'combobox') w.__keys.push({ query: field.value, at: e.timeStamp });
      },
      true,
    );
  });
}, 600_000);

afterAll(async () => {
  await bench?.stop();
});

it('paints a 10,000-page workspace before indexing it and draws each search keystroke', async () => {
  await page.reload();
  await page.waitForFunction(() => (window as unknown as BenchWindow).__seen.ready !== undefined, null, { timeout: 300_000 });
  const seen = await page.evaluate(() => (window as unknown as BenchWindow).__seen);
  console.info(`[search browser] ${PAGES} pages × 300 words: sidebar painted at ${fmt(seen.sidebar ?? NaN)}, index ready at ${fmt(seen.ready ?? NaN)} (from navigation)`);

  await page.keyboard.press('Control+K');
  const field = page.getByRole('combobox', { name: 'Search' });
  await field.waitFor();
  for (const q of QUERIES) {
    await field.fill('');
    await page.waitForTimeout(300);
    await page.evaluate(() => ((window as unknown as BenchWindow).__keys.length = 0));
    await field.pressSequentially(q, { delay: KEY_DELAY_MS });
    await page.waitForTimeout(1000);
    const keys = await page.evaluate(() => (window as unknown as BenchWindow).__keys);
    all.push(...keys.filter((k) => k.query.trim() !== '' && !k.query.endsWith(' ')));
  }
  const drawn = all.filter((k) => k.drawn !== undefined).map((k) => k.drawn! - k.at);
  const missed = all.length - drawn.length;
  console.info(
    `[search browser] keystroke to drawn results (${all.length} keys, ${KEY_DELAY_MS} ms apart): median ${fmt(median(drawn))}, p95 ${fmt(quantile(drawn, 0.95))}, max ${fmt(Math.max(...drawn))}; ${missed} key(s) superseded before their answer was drawn`,
  );
});

const all: { query: string; at: number; drawn?: number }[] = [];
