import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { promisify } from 'node:util';
import { chromium, type Browser, type Page } from 'playwright-core';

// The parts of a browser benchmark that do not depend on what it measures:
// a production build served by vite preview, Debian's chromium, and statistics.

const ROOT = join(import.meta.dirname, '..');
const run = promisify(execFile);

/** The chromium on PATH; playwright-core wants a full path. */
export function chromiumPath(): string {
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(dir, 'chromium');
    if (dir && existsSync(candidate)) return candidate;
  }
  throw new Error('chromium is not on PATH');
}

export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as { port: number };
      probe.close(() => resolve(port));
    });
  });
}

export async function waitForServer(url: string, child: ChildProcess): Promise<void> {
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

export function quantile(values: readonly number[], q: number): number {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
}
export const median = (values: readonly number[]) => quantile(values, 0.5);
export const fmt = (ms: number) => `${ms.toFixed(2)} ms`;

/** A running front-end in a browser page; `stop` ends the browser and the server. */
export interface BenchBrowser {
  origin: string;
  page: Page;
  stop(): Promise<void>;
}

/**
 * Turns the launch intro off unless the page stored its own choice: it makes the
 * shell inert until a key is pressed, so a benchmark's first key would go to it.
 */
export function introOff(): void {
  const key = 'workspace-prefs';
  try {
    const stored = JSON.parse(localStorage.getItem(key) ?? '{}') as Record<string, unknown>;
    if (stored && typeof stored === 'object' && !('intro' in stored)) localStorage.setItem(key, JSON.stringify({ ...stored, intro: false }));
  } catch {
    // Damaged prefs are the app's to handle.
  }
}

/** Builds the front-end as it ships, serves it and opens one browser page on it. */
export async function startBrowser(): Promise<BenchBrowser> {
  const outDir = mkdtempSync(join(tmpdir(), 'tesk-bench-'));
  // TESK_BENCH_NAMES=1 keeps function names (no minifying) so CPU profiles read plainly.
  const names = process.env.TESK_BENCH_NAMES ? ['--minify', 'false'] : [];
  await run('npx', ['vite', 'build', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'warn', ...names], {
    cwd: ROOT,
    // Vitest sets NODE_ENV=test, which would build React's development bundle: measure what ships.
    env: { ...process.env, NODE_ENV: 'production' },
  });
  const port = await freePort();
  const server = spawn('npx', ['vite', 'preview', '--outDir', outDir, '--host', '127.0.0.1', '--port', String(port), '--strictPort', '--bypass-lock'], {
    // --bypass-lock: other engineers' previews of this project may be running.
    cwd: ROOT,
    stdio: ['ignore', 'ignore', 'pipe'],
    detached: true,
  });
  server.stderr?.on('data', (chunk: Buffer) => process.stderr.write(`[vite preview] ${chunk}`));
  const origin = `http://127.0.0.1:${port}`;
  let browser: Browser | null = null;
  const stop = async () => {
    await browser?.close();
    // npx starts vite in its own process group; end the whole group.
    if (server.pid) {
      try {
        process.kill(-server.pid, 'SIGTERM');
      } catch {
        // already gone
      }
    }
    rmSync(outDir, { recursive: true, force: true });
  };
  try {
    await waitForServer(origin, server);
    browser = await chromium.launch({
      executablePath: chromiumPath(),
      args: [
        '--disable-gpu',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      ],
    });
    const page = await (await browser.newContext({ viewport: { width: 1280, height: 900 } })).newPage();
    await page.addInitScript(introOff);
    return { origin, page, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

interface BenchAppWindow {
  __app: {
    createPage(parentId: string | null, title: string): string;
    registry: { flushAll(): Promise<void>; isOpen(name: string): boolean };
  };
}

/** Opens the app with the debug globals and waits for the application object. */
export async function openBenchApp(page: Page, origin: string): Promise<void> {
  await page.goto(`${origin}/?debug`);
  await page.waitForFunction(() => '__app' in window, null, { timeout: 30_000 });
}

/**
 * Makes a page through __app and stores its content in the window's update log
 * (IndexedDB "workspace", store "updates", records {doc, update}), as the editor
 * would have, so the page is first loaded and bound when it is opened.
 */
export function storePageContent(page: Page, title: string, update: number[]): Promise<string> {
  return page.evaluate(
    async ({ title, update }) => {
      const app = (window as unknown as BenchAppWindow).__app;
      const pageId = app.createPage(null, title);
      const name = `page:${pageId}`;
      await new Promise<void>((resolve, reject) => {
        const open = indexedDB.open('workspace', 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction('updates', 'readwrite');
          tx.objectStore('updates').add({ doc: name, update: new Uint8Array(update) });
          tx.oncomplete = () => (db.close(), resolve());
          tx.onerror = () => reject(tx.error);
        };
      });
      // A document already open would not see the stored record.
      if (app.registry.isOpen(name)) throw new Error(`${name} was open before its content was stored`);
      await app.registry.flushAll();
      return pageId;
    },
    { title, update },
  );
}
