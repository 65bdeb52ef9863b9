import { afterAll, beforeAll, it } from 'vitest';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { fmt, median, quantile, startBrowser, type BenchBrowser } from './browserKit';

// Search in a real browser at 10,000 pages of ~300 words whose texts were stored by an earlier run: the
// moments the sidebar is painted and the full-text index is ready after a reload, first with no stored index
// (built from the texts in the search worker) and then with the index the first start stored; then each
// keystroke of a typed sequence in the search dialog to the frame that shows its results (the "New page “…”"
// row names the query an answer is for, and is drawn only with that answer, so a stale one is told apart).
// Keys come 200 ms apart. Beside it, bare MiniSearch (the same options) and FlexSearch answer the same
// keystrokes on the same texts in the same page, on its main thread.

const MODULES = join(import.meta.dirname, '..', 'node_modules');

const PAGES = 10_000;
const KEY_DELAY_MS = 200;
const QUERIES = ['heart failure', 'budget review', 'saffron risotto', 'tomato harvest', 'passport', 'deploy server'];

let bench: BenchBrowser | null = null;
let page: Page;

type BenchWindow = Window & {
  __app: {
    store: { doc: { transact(run: () => void): void }; createPage(fields: { title: string; parentId?: string | null }): { id: string } };
    registry: { flushAll(): Promise<void> };
    index: { isReady: boolean; startedFrom: string | null; answerTimes: number[]; answerWaits: number[]; answerTransits: number[] };
  };
  __seen: { sidebar?: number; ready?: number };
  __keys: Key[];
};

/** One keystroke: when it came, when its query left for the worker, when the answer came back, when it was drawn. */
interface Key {
  query: string;
  at: number;
  posted?: number;
  answered?: number;
  drawn?: number;
}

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
    // the moments each keystroke's query leaves for the worker and its answer comes back
    const asked = new Map<number, Key>();
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (this: Worker & { __heard?: boolean }, message: unknown, ...rest: never[]) {
      const m = message as { kind?: string; id?: number; query?: string };
      if (m?.kind === 'query') {
        const key = w.__keys.findLast((k) => k.query === m.query && k.posted === undefined);
        if (key !== undefined && m.id !== undefined) {
          key.posted = performance.now();
          asked.set(m.id, key);
        }
        if (!this.__heard) {
          this.__heard = true;
          this.addEventListener('message', (e: MessageEvent<{ kind?: string; id?: number }>) => {
            const key = e.data?.kind === 'answer' && e.data.id !== undefined ? asked.get(e.data.id) : undefined;
            if (key !== undefined) key.answered ??= performance.now();
          });
        }
      }
      return post.call(this, message, ...rest);
    } as typeof Worker.prototype.postMessage;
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

/** When the built index was last stored, or null before it ever was. */
function indexSavedAt(): Promise<number | null> {
  return page.evaluate(
    () =>
      new Promise<number | null>((resolve) => {
        const open = indexedDB.open('workspace-search-index');
        open.onerror = () => resolve(null);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('indexes')) return resolve(null);
          const get = db.transaction('indexes').objectStore('indexes').get('workspace');
          get.onsuccess = () => resolve((get.result as { savedAt?: number } | undefined)?.savedAt ?? null);
          get.onerror = () => resolve(null);
        };
      }),
  );
}

/** Reloads and waits for the index; the moments the sidebar was painted and the index was ready. */
async function start(): Promise<{ sidebar: number; ready: number; from: string | null }> {
  await page.reload();
  await page.waitForFunction(() => (window as unknown as BenchWindow).__seen.ready !== undefined, null, { timeout: 300_000 });
  const seen = await page.evaluate(() => (window as unknown as BenchWindow).__seen);
  const from = await page.evaluate(() => (window as unknown as BenchWindow).__app.index.startedFrom);
  return { sidebar: seen.sidebar ?? NaN, ready: seen.ready ?? NaN, from };
}

it('paints a 10,000-page workspace before indexing it and draws each search keystroke', async () => {
  const fresh = await start();
  console.info(`[search browser] ${PAGES} pages × 300 words, no stored index: sidebar painted at ${fmt(fresh.sidebar)}, index ready (${fresh.from}) at ${fmt(fresh.ready)} (from navigation)`);
  // the worker stores the index once it has been quiet for a few seconds
  const t0 = Date.now();
  while ((await indexSavedAt()) === null && Date.now() - t0 < 120_000) await page.waitForTimeout(250);
  const stored = await start();
  console.info(`[search browser] ${PAGES} pages × 300 words, stored index: sidebar painted at ${fmt(stored.sidebar)}, index ready (${stored.from}) at ${fmt(stored.ready)} (from navigation)`);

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
  const engine = await page.evaluate(() => (window as unknown as BenchWindow).__app.index.answerTimes);
  const queued = await page.evaluate(() => (window as unknown as BenchWindow).__app.index.answerWaits);
  const transits = await page.evaluate(() => (window as unknown as BenchWindow).__app.index.answerTransits);
  console.info(
    `[search browser] dialog, keystroke to drawn results (${all.length} keys, ${KEY_DELAY_MS} ms apart): median ${fmt(median(drawn))}, p95 ${fmt(quantile(drawn, 0.95))}, max ${fmt(Math.max(...drawn))}; ${missed} key(s) left without an update before the next key`,
  );
  console.info(`  of which the query in the worker (${engine.length} answers): median ${fmt(median(engine))}, p95 ${fmt(quantile(engine, 0.95))}, max ${fmt(Math.max(...engine))}`);
  console.info(
    `  from sent to the search beginning in the worker: median ${fmt(median(queued))}, p95 ${fmt(quantile(queued, 0.95))}; ` +
      `the answer's way back to the window's handler: median ${fmt(median(transits))}, p95 ${fmt(quantile(transits, 0.95))}`,
  );
  const timed = all.filter((k) => k.posted !== undefined && k.answered !== undefined && k.drawn !== undefined);
  const leg = (values: number[]) => `median ${fmt(median(values))}, p95 ${fmt(quantile(values, 0.95))}`;
  console.info(
    `  legs (${timed.length} keys): key to query sent ${leg(timed.map((k) => k.posted! - k.at))}; sent to answer back ${leg(timed.map((k) => k.answered! - k.posted!))}; ` +
      `answer to drawn frame ${leg(timed.map((k) => k.drawn! - k.answered!))}`,
  );
  const slowest = [...timed].sort((a, b) => b.drawn! - b.at - (a.drawn! - a.at)).slice(0, 5);
  console.info(
    `  slowest keys: ${slowest.map((k) => `"${k.query}" ${fmt(k.drawn! - k.at)} (sent ${fmt(k.posted! - k.at)}, back ${fmt(k.answered! - k.posted!)}, drawn ${fmt(k.drawn! - k.answered!)})`).join('; ')}`,
  );

  // The peers on the same texts and titles, in this page, asked every prefix the dialog was asked.
  await page.addScriptTag({ path: join(MODULES, 'minisearch/dist/umd/index.js') });
  await page.addScriptTag({ path: join(MODULES, 'flexsearch/dist/flexsearch.bundle.min.js') });
  const typed = all.map((k) => k.query);
  const peers = await page.evaluate(async (queries) => {
    type Mini = { addAll(docs: object[]): void; search(q: string, o?: object): unknown[] };
    type Flex = { add(doc: object): void; search(q: string, o?: object): unknown[] };
    const g = globalThis as unknown as {
      MiniSearch: new (options: object) => Mini;
      FlexSearch: { Document: new (options: object) => Flex };
      __app: { store: { getPage(id: string): { title: string } | undefined } };
    };
    const texts = await new Promise<{ id: string; text: string }[]>((resolve, reject) => {
      const open = indexedDB.open('workspace-search', 1);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const get = open.result.transaction('texts').objectStore('texts').getAll();
        get.onsuccess = () => resolve(get.result as { id: string; text: string }[]);
        get.onerror = () => reject(get.error);
      };
    });
    const docs = texts.map((t) => ({ id: t.id, title: g.__app.store.getPage(t.id)?.title ?? '', text: t.text }));
    let t0 = performance.now();
    const mini = new g.MiniSearch({
      fields: ['title', 'text'],
      searchOptions: { prefix: true, fuzzy: 0.2, maxFuzzy: 6, combineWith: 'AND', boost: { title: 4 }, weights: { prefix: 0.375, fuzzy: 0.45 }, bm25: { k: 1.2, b: 0.7, d: 0.5 } },
    });
    mini.addAll(docs);
    const miniBuild = performance.now() - t0;
    t0 = performance.now();
    const flex = new g.FlexSearch.Document({ document: { id: 'id', index: ['title', 'text'] }, tokenize: 'forward' });
    for (const d of docs) flex.add(d);
    const flexBuild = performance.now() - t0;
    const timeEach = (run: (q: string) => unknown) =>
      queries.map((q) => {
        const start = performance.now();
        run(q);
        return performance.now() - start;
      });
    const miniTimes = timeEach((q) => {
      const found = mini.search(q);
      return found.length > 0 ? found : mini.search(q, { combineWith: 'OR' });
    });
    const flexTimes = timeEach((q) => flex.search(q, { limit: 30 }));
    return { miniBuild, flexBuild, miniTimes, flexTimes };
  }, typed);
  console.info(`[search browser] peers on the same ${PAGES} texts, on the page's main thread (build: MiniSearch ${fmt(peers.miniBuild)}, FlexSearch ${fmt(peers.flexBuild)}):`);
  console.info(`  bare MiniSearch (AND→OR), per keystroke: median ${fmt(median(peers.miniTimes))}, p95 ${fmt(quantile(peers.miniTimes, 0.95))}, max ${fmt(Math.max(...peers.miniTimes))}`);
  console.info(`  FlexSearch (forward), per keystroke:     median ${fmt(median(peers.flexTimes))}, p95 ${fmt(quantile(peers.flexTimes, 0.95))}, max ${fmt(Math.max(...peers.flexTimes))}`);
  console.info(
    `  ratios (p95): dialog, keystroke to drawn / MiniSearch engine alone ${(quantile(drawn, 0.95) / quantile(peers.miniTimes, 0.95)).toFixed(2)}×; ` +
      `/ FlexSearch engine alone ${(quantile(drawn, 0.95) / quantile(peers.flexTimes, 0.95)).toFixed(1)}×`,
  );
});

const all: Key[] = [];
