import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import * as Y from 'yjs';
import { appendBlocks, contentFragment } from '../editor/content/blocks';
import { generatedPage } from '../editor/testing/generate';
import { encodeRelative } from '../editor/comments/anchors';
import { ThreadStore } from '../editor/comments/threadStore';
import { fmt, median, openBenchApp, startBrowser, storePageContent, type BenchBrowser } from './browserKit';

// Comments in a real browser: a 2,000-block page with 500 text threads, from
// "Show comments" to the panel drawn with every thread and the highlights laid
// on the text, beside the same page without comments (the baseline).

const BLOCKS = 2000;
const THREADS = 500;
const RUNS = 5;

let bench: BenchBrowser | null = null;
let page: Page;
let origin = '';

/** Every text node of the content, in document order. */
function texts(fragment: Y.XmlFragment): Y.XmlText[] {
  const out: Y.XmlText[] = [];
  const walk = (node: Y.XmlElement | Y.XmlText | Y.XmlFragment) => {
    if (node instanceof Y.XmlText) out.push(node);
    else node.toArray().forEach((child) => walk(child as Y.XmlElement | Y.XmlText));
  };
  walk(fragment);
  return out;
}

/** The page as one stored update: generated blocks, and threads spread evenly over its text. */
function pageUpdate(threads: number): number[] {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), generatedPage(BLOCKS));
  const store = new ThreadStore(doc);
  const all = texts(contentFragment(doc)).filter((t) => t.length > 6);
  for (let i = 0; i < threads; i++) {
    const text = all[Math.floor((i * all.length) / threads)];
    const from = Y.createRelativePositionFromTypeIndex(text, 0, 0);
    const to = Y.createRelativePositionFromTypeIndex(text, 5, -1);
    store.createThread({ kind: 'text', quote: text.toString().slice(0, 5), from: encodeRelative(from), to: encodeRelative(to) }, `Thread ${i}`, [], { id: 'me', name: 'Bench' });
  }
  store.dispose();
  return Array.from(Y.encodeStateAsUpdate(doc));
}

const openApp = () => openBenchApp(page, origin);
const storedPage = (title: string, update: number[]) => storePageContent(page, title, update);

/** Milliseconds from pressing "Show comments" to the frame after the panel holds `threads` entries. */
async function showTime(id: string, threads: number): Promise<{ ms: number; highlights: number }> {
  await page.evaluate((id) => (window.location.hash = `#/page/${id}`), id);
  await page.waitForSelector('.ProseMirror[aria-label="Page content"] p');
  await page.waitForSelector('button[aria-label="Show comments"]');
  return page.evaluate(
    (threads) =>
      new Promise<{ ms: number; highlights: number }>((resolve, reject) => {
        const done = () => {
          const panel = document.querySelector('.comments-panel');
          if (!panel) return false;
          return threads === 0 ? !!panel.querySelector('.comments-empty') : panel.querySelectorAll('.comment-thread').length === threads;
        };
        const t0 = performance.now();
        const observer = new MutationObserver(() => {
          if (!done()) return;
          observer.disconnect();
          clearTimeout(timer);
          requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve({ ms: performance.now() - t0, highlights: document.querySelectorAll('.comment-highlight').length });
            channel.port2.postMessage(null);
          });
        });
        const timer = setTimeout(() => reject(new Error('the panel never filled')), 30_000);
        observer.observe(document.body, { childList: true, subtree: true });
        document.querySelector<HTMLButtonElement>('button[aria-label="Show comments"]')!.click();
      }),
    threads,
  );
}

async function hide(): Promise<void> {
  await page.click('button[aria-label="Hide comments"]');
  await page.waitForFunction(() => !document.querySelector('.comments-panel'));
}

beforeAll(async () => {
  bench = await startBrowser();
  page = bench.page;
  origin = bench.origin;
}, 300_000);

afterAll(async () => {
  await bench?.stop();
});

it('shows the comments of a 2,000-block page with 500 threads beside the same page without comments', async () => {
  await openApp();
  const plain = await storedPage('Without comments', pageUpdate(0));
  const busy = await storedPage('With comments', pageUpdate(THREADS));
  await openApp();
  const results = new Map<string, { ms: number[]; highlights: number }>();
  for (const [label, id, threads] of [
    ['without comments', plain, 0],
    ['with 500 threads', busy, THREADS],
  ] as const) {
    const ms: number[] = [];
    let highlights = 0;
    for (let i = 0; i < RUNS; i++) {
      const run = await showTime(id, threads);
      ms.push(run.ms);
      highlights = run.highlights;
      await hide();
    }
    results.set(label, { ms, highlights });
  }
  const a = results.get('without comments')!;
  const b = results.get('with 500 threads')!;
  console.info(
    `[comments-browser] "Show comments" to the drawn panel (median of ${RUNS}): ${BLOCKS} blocks without comments ${fmt(median(a.ms))}, with ${THREADS} threads ${fmt(median(b.ms))} (${b.highlights} highlight elements drawn), ratio ${(median(b.ms) / median(a.ms)).toFixed(1)}x`,
  );
});
