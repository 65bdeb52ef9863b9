import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import * as Y from 'yjs';
import { appendBlocks, contentFragment } from '../editor/content/blocks';
import { generatedPage, withBlockIds } from '../editor/testing/generate';
import { FRESH_PAGE_MS } from '../app/textPage';
import { fmt, median, openBenchApp, quantile, startBrowser, storePageContent, type BenchBrowser } from './browserKit';

// The block editor in a real browser (Debian's chromium, built front-end served
// by vite preview): opening a 50-block and a 5,000-block page, and the time from
// a keystroke to the next frame in each. The 50-block page is the baseline.
// Pages are stored as the editor leaves them (every block has its id) and are
// older than a just-made page, so opening one loads it before the editor binds.

const SIZES = [50, 5000] as const;
const WARMUP_KEYS = 10;
const KEYS = 50;
const REOPENS = 5;

let bench: BenchBrowser | null = null;
let page: Page;
let origin = '';

/**
 * The stored form of a generated page, written by the product's own appendBlocks.
 * blocks.ts is not reachable from the window, so the page's content goes into the
 * browser as one Yjs update, the same bytes the update log would have stored.
 */
function pageUpdate(blocks: number): number[] {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), withBlockIds(generatedPage(blocks)));
  return Array.from(Y.encodeStateAsUpdate(doc));
}

/** Opens the app with the debug globals and waits for the application object. */
const openApp = () => openBenchApp(page, origin);

/**
 * Creates the pages through __app and stores their content in the window's
 * update log (IndexedDB "workspace", store "updates", records {doc, update}),
 * then reloads so each page is first opened, loaded and bound as a user would.
 */
async function createPages(): Promise<Map<number, string>> {
  await openApp();
  const ids = new Map<number, string>();
  for (const blocks of SIZES) {
    const update = pageUpdate(blocks);
    const id = await storePageContent(page, `Bench ${blocks} blocks`, update);
    ids.set(blocks, id);
  }
  // A page made moments ago opens at once and takes its stored content later; these are older.
  await page.waitForTimeout(FRESH_PAGE_MS + 500);
  await openApp();
  return ids;
}

/** Reloads the app and waits until the window has had an idle moment after starting. */
async function openSettled(): Promise<void> {
  await openApp();
  await page.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve, { timeout: 5000 })));
}

/** The text the last top-level block of a generated page shows. */
function lastBlockText(blocks: number): string {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), generatedPage(blocks));
  const fragment = contentFragment(doc);
  const last = fragment.get(fragment.length - 1) as Y.XmlElement;
  const text: string[] = [];
  const walk = (node: Y.XmlElement | Y.XmlText) => {
    if (node instanceof Y.XmlText) text.push(node.toString().replace(/<[^>]*>/g, ''));
    else node.toArray().forEach((child) => walk(child as Y.XmlElement | Y.XmlText));
  };
  walk(last);
  return text.join('');
}

/**
 * Milliseconds from setting the address to the moment the editor holds the
 * page's last block, checked on every DOM mutation.
 */
async function openTime(id: string, lastText: string): Promise<number> {
  // Start from home so each open is a fresh navigation to the page.
  await page.evaluate(() => (window.location.hash = '#/'));
  await page.waitForFunction(() => document.querySelector('.ProseMirror') === null, null, { timeout: 30_000 });
  return page.evaluate(
    ({ id, lastText }) =>
      new Promise<number>((resolve, reject) => {
        const holdsLast = () => {
          // The editor keeps an empty paragraph after the content; skip it.
          let last = document.querySelector('.ProseMirror[aria-label="Page content"]')?.lastElementChild;
          while (last && last.textContent === '') last = last.previousElementSibling;
          return !!last && (last.textContent ?? '').includes(lastText);
        };
        const t0 = performance.now();
        const observer = new MutationObserver(() => {
          if (!holdsLast()) return;
          observer.disconnect();
          clearTimeout(timer);
          resolve(performance.now() - t0);
        });
        const timer = setTimeout(() => {
          observer.disconnect();
          const pm = document.querySelector('.ProseMirror[aria-label="Page content"]');
          const tail = pm?.lastElementChild?.outerHTML.slice(0, 300) ?? document.body.innerHTML.slice(0, 300);
          reject(new Error(`the last block never appeared; ${pm?.childElementCount ?? 'no'} blocks, last: ${tail}`));
        }, 20_000);
        observer.observe(document.body, { childList: true, subtree: true, characterData: true });
        window.location.hash = `#/page/${id}`;
      }),
    { id, lastText },
  );
}

/**
 * Milliseconds from setting the address until the page takes typing: the caret
 * goes to the start of the first block as soon as the editor is there, a key
 * is pressed, and the clock stops at the frame after the character shows.
 */
async function usableTime(id: string): Promise<number> {
  await page.evaluate(() => (window.location.hash = '#/'));
  await page.waitForFunction(() => document.querySelector('.ProseMirror') === null, null, { timeout: 30_000 });
  await page.evaluate((id) => {
    (window as unknown as { __openedAt: number }).__openedAt = performance.now();
    window.location.hash = `#/page/${id}`;
  }, id);
  const first = '.ProseMirror[aria-label="Page content"] > :first-child';
  await page.waitForSelector(first, { state: 'attached', timeout: 30_000 });
  const before = await page.evaluate((first) => {
    const block = document.querySelector<HTMLElement>(first)!;
    const pm = block.closest<HTMLElement>('.ProseMirror')!;
    pm.focus();
    const selection = window.getSelection()!;
    selection.removeAllRanges();
    const range = document.createRange();
    range.setStart(block, 0);
    selection.addRange(range);
    return block.textContent ?? '';
  }, first);
  await page.keyboard.press('x');
  return page.evaluate(
    ({ first, before }) =>
      new Promise<number>((resolve, reject) => {
        const shown = () => (document.querySelector(first)?.textContent ?? '') === `x${before}`;
        const done = () => requestAnimationFrame(() => resolve(performance.now() - (window as unknown as { __openedAt: number }).__openedAt));
        if (shown()) return done();
        const timer = setTimeout(() => reject(new Error(`the key never reached the first block: "${document.querySelector(first)?.textContent}"`)), 20_000);
        const observer = new MutationObserver(() => {
          if (!shown()) return;
          observer.disconnect();
          clearTimeout(timer);
          done();
        });
        observer.observe(document.body, { childList: true, subtree: true, characterData: true });
      }),
    { first, before },
  );
}

interface KeySample {
  /** keydown to the next animation frame callback after the change reached the page's document. */
  frame: number;
  /** keydown to the change reaching the page's Y document. */
  applied: number;
  /** keydown to a task queued from that frame callback, after the frame's style, layout and paint. */
  painted: number;
}

/**
 * Puts the cursor at the end of the paragraph nearest the middle of the page
 * and installs the in-page probe: a capturing keydown listener starts the clock,
 * the page's Y document reports the change (the editor's transaction has gone
 * through ProseMirror and the binding), and the next animation frame stops it.
 */
async function installProbe(id: string): Promise<void> {
  await page.evaluate(async (id) => {
    const app = (window as unknown as { __app: { registry: { acquire(name: string): { doc: { on(e: string, f: (tr: { changed: Map<unknown, unknown> }) => void): void }; release(): void } } } }).__app;
    const pm = document.querySelector<HTMLElement>('.ProseMirror[aria-label="Page content"]')!;
    const blocks = [...pm.children];
    const paragraphs = blocks.map((el, i) => ({ el, i })).filter(({ el }) => el.tagName === 'P' && (el.textContent ?? '').length > 0);
    const target = paragraphs.reduce((best, p) => (Math.abs(p.i - blocks.length / 2) < Math.abs(best.i - blocks.length / 2) ? p : best)).el;
    target.scrollIntoView({ block: 'center' });
    const walker = document.createTreeWalker(target, NodeFilter.SHOW_TEXT);
    let lastText: Text | null = null;
    while (walker.nextNode()) lastText = walker.currentNode as Text;
    pm.focus();
    const range = document.createRange();
    range.setStart(lastText!, lastText!.length);
    range.collapse(true);
    const selection = window.getSelection()!;
    selection.removeAllRanges();
    selection.addRange(range);
    // Let ProseMirror read the new selection.
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)));

    const handle = app.registry.acquire(`page:${id}`);
    const samples: { frame: number; applied: number; painted: number }[] = [];
    let start = -1;
    let applied = -1;
    let waiters: (() => void)[] = [];
    const onFrame = () => {
      const frame = performance.now() - start;
      const appliedMs = applied;
      const begun = start;
      start = -1;
      // A message posted from the frame callback runs after that frame is rendered.
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        samples.push({ frame, applied: appliedMs, painted: performance.now() - begun });
        for (const w of waiters) w();
        waiters = [];
      };
      channel.port2.postMessage(null);
    };
    handle.doc.on('afterTransaction', (tr) => {
      // Selection-only updates also run an (empty) transaction.
      if (start < 0 || applied >= 0 || tr.changed.size === 0) return;
      applied = performance.now() - start;
      requestAnimationFrame(onFrame);
    });
    window.addEventListener(
      'keydown',
      () => {
        start = performance.now();
        applied = -1;
      },
      { capture: true },
    );
    (window as unknown as { __bench: unknown }).__bench = {
      samples,
      typed: () => target.textContent ?? '',
      next(count: number) {
        return new Promise<void>((resolve) => {
          if (samples.length >= count) resolve();
          else waiters.push(() => samples.length >= count && resolve());
        });
      },
    };
  }, id);
}

async function keystrokes(id: string): Promise<KeySample[]> {
  await installProbe(id);
  for (let i = 0; i < WARMUP_KEYS + KEYS; i++) {
    await page.keyboard.press('k');
    await page.evaluate((n) => (window as unknown as { __bench: { next(n: number): Promise<void> } }).__bench.next(n), i + 1);
  }
  const typed = await page.evaluate(() => (window as unknown as { __bench: { typed(): string } }).__bench.typed());
  // Every key must have landed at the end of the paragraph in the middle of the page.
  if (!typed.endsWith('k'.repeat(WARMUP_KEYS + KEYS))) throw new Error(`the keys went elsewhere: "${typed.slice(-80)}"`);
  const samples = await page.evaluate(() => (window as unknown as { __bench: { samples: KeySample[] } }).__bench.samples);
  return samples.slice(WARMUP_KEYS);
}

beforeAll(async () => {
  bench = await startBrowser();
  page = bench.page;
  origin = bench.origin;
}, 300_000);

afterAll(async () => {
  await bench?.stop();
});

it('opens a 5,000-block page beside a 50-block page, and types in each (target at most 1.5x)', async () => {
  const ids = await createPages();
  const open = new Map<number, { usable: number; first: number; again: number }>();
  const keys = new Map<number, KeySample[]>();
  for (const blocks of SIZES) {
    const id = ids.get(blocks)!;
    const last = lastBlockText(blocks);
    // Each first open is in a window just started and settled, and loads the page from IndexedDB;
    // reopens find it still open in the registry.
    await openSettled();
    const usable = await usableTime(id);
    await openSettled();
    const first = await openTime(id, last);
    const again: number[] = [];
    for (let i = 0; i < REOPENS; i++) again.push(await openTime(id, last));
    open.set(blocks, { usable, first, again: median(again) });
    keys.set(blocks, await keystrokes(id));
  }
  const [s, l] = SIZES;
  const os = open.get(s)!;
  const ol = open.get(l)!;
  console.info(
    `[editor-browser] open from storage until a key typed in the first block shows (target 1 s at 5,000): 50 blocks ${fmt(os.usable)}, 5,000 blocks ${fmt(ol.usable)}`,
  );
  console.info(
    `[editor-browser] open from storage until the editor holds the last block (drawn or, on a long page, hidden): 50 blocks ${fmt(os.first)}, 5,000 blocks ${fmt(ol.first)}, ratio ${(ol.first / os.first).toFixed(1)}x for 100x the blocks`,
  );
  console.info(
    `[editor-browser] reopen while loaded (median of ${REOPENS}): 50 blocks ${fmt(os.again)}, 5,000 blocks ${fmt(ol.again)}, ratio ${(ol.again / os.again).toFixed(1)}x`,
  );
  const stat = (blocks: number, key: keyof KeySample) => {
    const values = keys.get(blocks)!.map((k) => k[key]);
    return { median: median(values), p95: quantile(values, 0.95) };
  };
  const line = (label: string, key: keyof KeySample, target: string) => {
    const a = stat(s, key);
    const b = stat(l, key);
    console.info(
      `[editor-browser] ${label} (${KEYS} keys): 50 blocks median ${fmt(a.median)} p95 ${fmt(a.p95)}, 5,000 blocks median ${fmt(b.median)} p95 ${fmt(b.p95)}, ratio ${(b.median / a.median).toFixed(2)}x median, ${(b.p95 / a.p95).toFixed(2)}x p95${target}`,
    );
  };
  line('keystroke to next frame', 'frame', ' (target <= 1.5x)');
  line('keystroke to change in the page document', 'applied', '');
  line('keystroke to after that frame is rendered', 'painted', '');
});
