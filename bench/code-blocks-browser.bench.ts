import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import * as Y from 'yjs';
import { appendBlocks, contentFragment } from '../editor/content/blocks';
import type { BlockJson } from '../editor/content/types';
import { fmt, median, openBenchApp, quantile, startBrowser, storePageContent, type BenchBrowser } from './browserKit';

// Code highlighting in a real browser: a 2,000-block page in which every tenth
// block is a 50-line TypeScript code block (200 of them), beside the same page
// with plain paragraphs in their place (the baseline), and, to single out what
// highlighting costs, with the same code blocks in plain text. Time to the
// first painted frame of the opened page, and a keystroke inside a code block
// (inside a paragraph on the plain page) to its rendered frame.

const BLOCKS = 2000;
const CODE_EVERY = 10;
const CODE_LINES = 50;
const WARMUP_KEYS = 10;
const KEYS = 50;
const OPENS = 5;

let bench: BenchBrowser | null = null;
let page: Page;

function codeText(seed: number): string {
  const lines: string[] = [];
  for (let i = 0; i < CODE_LINES; i++) {
    lines.push(
      i % 5 === 0
        ? `export function step${seed}_${i}(input: number[]): number {`
        : i % 5 === 4
          ? '}'
          : `  const value${i} = input.map((x) => x * ${i} + ${seed}).filter((y) => y > 0); // step ${i}`,
    );
  }
  return lines.join('\n');
}

const paragraph = (i: number): BlockJson => ({ type: 'paragraph', content: [{ type: 'text', text: `Paragraph ${i} with a few plain words in it.` }] });

type Variant = 'paragraphs' | 'code' | 'unhighlighted';

/** The page: code blocks every tenth block (highlighted or plain text), or plain paragraphs in their place. */
function benchPage(variant: Variant): BlockJson[] {
  const blocks: BlockJson[] = [];
  const language = variant === 'code' ? 'typescript' : 'plaintext';
  for (let i = 0; i < BLOCKS; i++) {
    if (variant !== 'paragraphs' && i % CODE_EVERY === 5) blocks.push({ type: 'codeBlock', attrs: { language }, content: [{ type: 'text', text: codeText(i) }] });
    else blocks.push(paragraph(i));
  }
  blocks.push({ type: 'paragraph', content: [{ type: 'text', text: 'The very last block.' }] });
  return blocks;
}

function pageUpdate(variant: Variant): number[] {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), benchPage(variant));
  return Array.from(Y.encodeStateAsUpdate(doc));
}

const openApp = (origin: string) => openBenchApp(page, origin);
const storePage = (title: string, update: number[]) => storePageContent(page, title, update);

/**
 * Milliseconds from setting the address until the frame after the editor holds
 * the page's last block has been rendered (and, with code, the first code
 * block in view is highlighted).
 */
async function firstPaint(id: string, variant: Variant): Promise<number> {
  const withCode = variant === 'code';
  await page.evaluate(() => (window.location.hash = '#/'));
  await page.waitForFunction(() => document.querySelector('.ProseMirror') === null, null, { timeout: 30_000 });
  return page.evaluate(
    ({ id, withCode }) =>
      new Promise<number>((resolve, reject) => {
        const ready = () => {
          const pm = document.querySelector('.ProseMirror[aria-label="Page content"]');
          let last = pm?.lastElementChild;
          while (last && last.textContent === '') last = last.previousElementSibling;
          if (!last || !(last.textContent ?? '').includes('The very last block.')) return false;
          return !withCode || !!pm!.querySelector('.code-block .hljs-keyword');
        };
        const t0 = performance.now();
        const done = () => {
          observer.disconnect();
          clearTimeout(timer);
          requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve(performance.now() - t0);
            channel.port2.postMessage(null);
          });
        };
        const observer = new MutationObserver(() => {
          if (ready()) done();
        });
        const timer = setTimeout(() => {
          observer.disconnect();
          reject(new Error('the page never became ready'));
        }, 30_000);
        observer.observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
        window.location.hash = `#/page/${id}`;
      }),
    { id, withCode },
  );
}

/** Keydown to the rendered frame, typing at the end of the first line of the block nearest the middle of the page. */
async function keystrokes(variant: Variant): Promise<number[]> {
  const withCode = variant !== 'paragraphs';
  await page.evaluate(async (withCode) => {
    const pm = document.querySelector<HTMLElement>('.ProseMirror[aria-label="Page content"]')!;
    const candidates = [...pm.querySelectorAll<HTMLElement>(withCode ? '.code-block code' : ':scope > p')].filter((el) => (el.textContent ?? '').length > 0);
    const target = candidates[Math.floor(candidates.length / 2)];
    target.scrollIntoView({ block: 'center' });
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 100)));
    // The first text node and the end of its first line.
    const walker = document.createTreeWalker(target, NodeFilter.SHOW_TEXT);
    walker.nextNode();
    const text = walker.currentNode as Text;
    const lineEnd = (text.data.indexOf('\n') + 1 || text.data.length + 1) - 1;
    pm.focus();
    const range = document.createRange();
    range.setStart(text, lineEnd);
    range.collapse(true);
    const selection = window.getSelection()!;
    selection.removeAllRanges();
    selection.addRange(range);
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)));
    const samples: number[] = [];
    let waiters: (() => void)[] = [];
    let start = -1;
    const observer = new MutationObserver(() => {
      if (start < 0) return;
      const begun = start;
      start = -1;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          samples.push(performance.now() - begun);
          for (const w of waiters) w();
          waiters = [];
        };
        channel.port2.postMessage(null);
      });
    });
    observer.observe(target, { childList: true, subtree: true, characterData: true });
    window.addEventListener('keydown', () => (start = performance.now()), { capture: true });
    (window as unknown as { __bench: unknown }).__bench = {
      samples,
      typed: () => target.textContent ?? '',
      next: (n: number) => new Promise<void>((resolve) => (samples.length >= n ? resolve() : waiters.push(() => samples.length >= n && resolve()))),
    };
  }, withCode);
  for (let i = 0; i < WARMUP_KEYS + KEYS; i++) {
    await page.keyboard.press('k');
    await page.evaluate((n) => (window as unknown as { __bench: { next(n: number): Promise<void> } }).__bench.next(n), i + 1);
  }
  const typed = await page.evaluate(() => (window as unknown as { __bench: { typed(): string } }).__bench.typed());
  if (!typed.includes('k'.repeat(WARMUP_KEYS + KEYS))) throw new Error(`the keys went elsewhere: "${typed.slice(0, 120)}"`);
  const samples = await page.evaluate(() => (window as unknown as { __bench: { samples: number[] } }).__bench.samples);
  return samples.slice(WARMUP_KEYS);
}

beforeAll(async () => {
  bench = await startBrowser();
  page = bench.page;
}, 300_000);

afterAll(async () => {
  await bench?.stop();
});

it('opens and types in a page with 200 highlighted 50-line code blocks, beside the same page in plain paragraphs', async () => {
  const { origin } = bench!;
  await openApp(origin);
  const variants: Variant[] = ['paragraphs', 'unhighlighted', 'code'];
  const ids = new Map<Variant, string>();
  for (const v of variants) ids.set(v, await storePage(`Bench ${v}`, pageUpdate(v)));
  await openApp(origin);
  const results = new Map<Variant, { first: number; again: number; keys: number[] }>();
  for (const v of variants) {
    const id = ids.get(v)!;
    const first = await firstPaint(id, v);
    const again: number[] = [];
    for (let i = 0; i < OPENS; i++) again.push(await firstPaint(id, v));
    results.set(v, { first, again: median(again), keys: await keystrokes(v) });
  }
  const plain = results.get('paragraphs')!;
  const bare = results.get('unhighlighted')!;
  const code = results.get('code')!;
  const ratio = (a: number, b: number) => `${(a / b).toFixed(2)}x`;
  console.info(
    `[code-blocks] first paint from storage: paragraphs ${fmt(plain.first)}, code blocks in plain text ${fmt(bare.first)}, highlighted code blocks ${fmt(code.first)}; highlighted/paragraphs ${ratio(code.first, plain.first)}`,
  );
  console.info(
    `[code-blocks] reopen while loaded (median of ${OPENS}): paragraphs ${fmt(plain.again)}, plain-text code ${fmt(bare.again)}, highlighted ${fmt(code.again)}; highlighted/paragraphs ${ratio(code.again, plain.again)}, highlighted/plain-text code ${ratio(code.again, bare.again)}`,
  );
  const k = (v: number[]) => ({ median: median(v), p95: quantile(v, 0.95) });
  const kp = k(plain.keys);
  const kb = k(bare.keys);
  const kc = k(code.keys);
  console.info(
    `[code-blocks] keystroke to rendered frame (${KEYS} keys): in a paragraph median ${fmt(kp.median)} p95 ${fmt(kp.p95)}, in a plain-text code block median ${fmt(kb.median)} p95 ${fmt(kb.p95)}, in a highlighted code block median ${fmt(kc.median)} p95 ${fmt(kc.p95)}; highlighted/paragraph ${ratio(kc.median, kp.median)} median ${ratio(kc.p95, kp.p95)} p95, highlighted/plain-text code ${ratio(kc.median, kb.median)} median`,
  );
});
