import { afterAll, beforeAll, it } from 'vitest';
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { promisify } from 'node:util';
import { chromium, type Browser, type CDPSession, type Page } from 'playwright-core';

// A page of 200 pictures stored on the device beside a page of 200 paragraphs,
// in a real browser: time until the page is painted (and until the pictures on
// screen are decoded), memory once open, and frame times while scrolling each.

const ROOT = join(import.meta.dirname, '..');
const COUNT = 200;
const SCROLL_FRAMES = 180;
const OPENS = 3;

const run = promisify(execFile);
let outDir = '';
let server: ChildProcess | null = null;
let browser: Browser | null = null;
let page: Page;
let cdp: CDPSession;
let origin = '';

function chromiumPath(): string {
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(dir, 'chromium');
    if (dir && existsSync(candidate)) return candidate;
  }
  throw new Error('chromium is not on PATH');
}

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as { port: number };
      probe.close(() => resolve(port));
    });
  });
}

async function waitForServer(url: string, child: ChildProcess): Promise<void> {
  const deadline = Date.now() + 30_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`vite preview exited with ${child.exitCode}`);
    try {
      if ((await fetch(url)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`vite preview did not answer at ${url}`);
}

function quantile(values: readonly number[], q: number): number {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
}
const median = (values: readonly number[]) => quantile(values, 0.5);
const ms = (v: number) => `${v.toFixed(1)} ms`;
const mb = (v: number) => `${(v / 1024 / 1024).toFixed(1)} MB`;

interface BenchWindow {
  __app: {
    createPage(parentId: string | null, title: string): string;
    hostFor(id: string): { uploadFile(file: File): Promise<{ src: string; name: string; size: number }>; moveBlocksToPage(id: string, blocks: unknown[]): Promise<void> };
    registry: { flushAll(): Promise<void> };
  };
}

async function openApp(): Promise<void> {
  await page.goto(`${origin}/?debug#/home`);
  await page.waitForFunction(() => '__app' in window, null, { timeout: 30_000 });
}

/** The two pages: 200 pictures (800 × 500 PNGs, each its own stored file) and 200 paragraphs. */
async function createPages(): Promise<{ pictures: string; paragraphs: string }> {
  await openApp();
  const ids = await page.evaluate(async (count) => {
    const app = (window as unknown as BenchWindow).__app;
    const pictures = app.createPage(null, 'Bench pictures');
    const paragraphs = app.createPage(null, 'Bench paragraphs');
    const host = app.hostFor(pictures);
    const canvas = document.createElement('canvas');
    canvas.width = 800;
    canvas.height = 500;
    const g = canvas.getContext('2d')!;
    const blocks: unknown[] = [];
    for (let i = 0; i < count; i++) {
      g.fillStyle = `hsl(${(i * 37) % 360} 60% 60%)`;
      g.fillRect(0, 0, 800, 500);
      g.fillStyle = '#fff';
      g.font = '64px sans-serif';
      g.fillText(`Picture ${i + 1}`, 60, 260);
      const blob = await new Promise<Blob>((r) => canvas.toBlob((b) => r(b!), 'image/png'));
      const done = await host.uploadFile(new File([blob], `picture-${i + 1}.png`, { type: 'image/png' }));
      blocks.push({ type: 'media', attrs: { kind: 'image', src: done.src, name: done.name, size: done.size, caption: `Caption ${i + 1}` } });
    }
    await host.moveBlocksToPage(pictures, blocks);
    const text = Array.from({ length: count }, (_, i) => ({
      type: 'paragraph',
      content: [{ type: 'text', text: `Paragraph ${i + 1}: a line of ordinary prose, long enough to wrap once on a wide window and show what text costs to lay out.` }],
    }));
    await app.hostFor(paragraphs).moveBlocksToPage(paragraphs, text);
    await app.registry.flushAll();
    return { pictures, paragraphs };
  }, COUNT);
  await openApp();
  return ids;
}

interface OpenSample {
  /** Setting the address to the first frame painted with the page's last block in the editor. */
  painted: number;
  /** Setting the address to every picture on screen decoded (equal to `painted` for text). */
  onScreen: number;
}

async function openPage(id: string): Promise<OpenSample> {
  await page.evaluate(() => (window.location.hash = '#/home'));
  await page.waitForFunction(() => document.querySelector('.ProseMirror') === null, null, { timeout: 30_000 });
  return page.evaluate(
    ({ id, count }) =>
      new Promise<OpenSample>((resolve, reject) => {
        const t0 = performance.now();
        const editor = () => document.querySelector('.ProseMirror[aria-label="Page content"]');
        const holdsAll = () => (editor()?.querySelectorAll(':scope > p:not(:empty), :scope > [data-type="media"]').length ?? 0) >= count;
        const timer = setTimeout(() => reject(new Error('the page never held all its blocks')), 30_000);
        const onScreenDecoded = async (painted: number) => {
          const visible = [...(editor()?.querySelectorAll('img') ?? [])].filter((img) => {
            const r = img.getBoundingClientRect();
            return r.bottom > 0 && r.top < innerHeight;
          });
          await Promise.all(visible.map((img) => img.decode().catch(() => undefined)));
          // Pictures appear as their addresses resolve; wait until the first screen has them.
          if (visible.length === 0 && editor()?.querySelector('[data-type="media"]')) {
            requestAnimationFrame(() => void onScreenDecoded(painted));
            return;
          }
          requestAnimationFrame(() => {
            clearTimeout(timer);
            resolve({ painted, onScreen: performance.now() - t0 });
          });
        };
        const observer = new MutationObserver(() => {
          if (!holdsAll()) return;
          observer.disconnect();
          requestAnimationFrame(() => {
            const painted = performance.now() - t0;
            void onScreenDecoded(painted);
          });
        });
        observer.observe(document.body, { childList: true, subtree: true });
        window.location.hash = `#/page/${id}`;
      }),
    { id, count: COUNT },
  );
}

/** JS heap after a collection, and the DOM's size, with the page open. */
async function memory(): Promise<{ heap: number; nodes: number }> {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const get = (name: string) => metrics.find((m) => m.name === name)?.value ?? 0;
  return { heap: get('JSHeapUsedSize'), nodes: get('Nodes') };
}

/** Frame-to-frame times while the page scrolls 60 px every frame from the top. */
async function scrollFrames(): Promise<number[]> {
  return page.evaluate(
    (frames) =>
      new Promise<number[]>((resolve) => {
        let scroller: HTMLElement | null = document.querySelector('.ProseMirror[aria-label="Page content"]');
        while (scroller && !(scroller.scrollHeight > scroller.clientHeight && /auto|scroll/.test(getComputedStyle(scroller).overflowY))) scroller = scroller.parentElement;
        const target = scroller ?? document.scrollingElement!;
        target.scrollTop = 0;
        const gaps: number[] = [];
        let last = -1;
        const step = (now: number) => {
          if (last >= 0) gaps.push(now - last);
          last = now;
          if (gaps.length >= frames) return resolve(gaps);
          target.scrollTop += 60;
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
    SCROLL_FRAMES,
  );
}

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), 'tesk-bench-'));
  await run('npx', ['vite', 'build', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'warn'], {
    cwd: ROOT,
    env: { ...process.env, NODE_ENV: 'production' },
  });
  const port = await freePort();
  server = spawn('npx', ['vite', 'preview', '--outDir', outDir, '--host', '127.0.0.1', '--port', String(port), '--strictPort', '--bypass-lock'], {
    cwd: ROOT,
    stdio: ['ignore', 'ignore', 'pipe'],
    detached: true,
  });
  server.stderr?.on('data', (chunk: Buffer) => process.stderr.write(`[vite preview] ${chunk}`));
  origin = `http://127.0.0.1:${port}`;
  await waitForServer(origin, server);
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
  });
  page = await (await browser.newContext({ viewport: { width: 1280, height: 900 } })).newPage();
  cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
}, 300_000);

afterAll(async () => {
  await browser?.close();
  if (server?.pid) {
    try {
      process.kill(-server.pid, 'SIGTERM');
    } catch {
      // already gone
    }
  }
  if (outDir) rmSync(outDir, { recursive: true, force: true });
});

it('opens and scrolls a page of 200 stored pictures beside a page of 200 paragraphs', async () => {
  const ids = await createPages();
  const results = new Map<string, { painted: number; onScreen: number; heap: number; nodes: number; frames: number[] }>();
  for (const [label, id] of [
    ['200 paragraphs', ids.paragraphs],
    ['200 pictures', ids.pictures],
  ] as const) {
    const opens: OpenSample[] = [];
    for (let i = 0; i < OPENS; i++) opens.push(await openPage(id));
    const mem = await memory();
    const frames = await scrollFrames();
    results.set(label, {
      painted: median(opens.map((o) => o.painted)),
      onScreen: median(opens.map((o) => o.onScreen)),
      ...mem,
      frames,
    });
  }
  const text = results.get('200 paragraphs')!;
  const pics = results.get('200 pictures')!;
  console.info(
    `[media-browser] open to first paint with every block (median of ${OPENS}): paragraphs ${ms(text.painted)}, pictures ${ms(pics.painted)}, ratio ${(pics.painted / text.painted).toFixed(2)}x`,
  );
  console.info(`[media-browser] open until the pictures on screen are decoded: ${ms(pics.onScreen)} (paragraphs ${ms(text.onScreen)})`);
  console.info(
    `[media-browser] memory with the page open, after GC: paragraphs JS heap ${mb(text.heap)} / ${text.nodes} DOM nodes, pictures ${mb(pics.heap)} / ${pics.nodes} DOM nodes, heap ratio ${(pics.heap / text.heap).toFixed(2)}x`,
  );
  for (const [label, r] of results) {
    console.info(
      `[media-browser] scroll frame times, ${label} (${SCROLL_FRAMES} frames, 60 px each): median ${ms(median(r.frames))}, p95 ${ms(quantile(r.frames, 0.95))}, max ${ms(Math.max(...r.frames))}, frames over 33 ms ${r.frames.filter((f) => f > 33.4).length}`,
    );
  }
});
