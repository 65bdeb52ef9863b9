import { it } from 'vitest';
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer, type Server } from 'node:http';
import { createServer as createNetServer } from 'node:net';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { Builder, type WebDriver } from 'selenium-webdriver';
import { chromium as playwright } from 'playwright-core';

// The desktop executable beside Debian's chromium in app mode on a loopback server
// serving the same front-end build: cold start to first paint and to the shell, and
// the peak memory of each whole process tree. Figures only; nothing here is asserted.

const RUNS = Number(process.env.TESK_BENCH_RUNS ?? 5);
const binary = resolve(process.env.TESK_HOST_BIN ?? 'host/build/tesk');
const dist = resolve(process.env.TESK_DIST ?? 'dist');
const SETTLE_MS = 3000; // memory keeps being sampled this long after the shell is up

function freeDisplay(): number {
  for (let n = 150; n < 250; n++) if (!existsSync(`/tmp/.X${n}-lock`) && !existsSync(`/tmp/.X11-unix/X${n}`)) return n;
  throw new Error('no free display');
}

async function freePort(): Promise<number> {
  return new Promise((done) => {
    const s = createNetServer();
    s.listen(0, '127.0.0.1', () => {
      const a = s.address();
      s.close(() => done(typeof a === 'object' && a ? a.port : 0));
    });
  });
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Every process in the tree under `root` (itself included). */
function processTree(root: number): number[] {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const list = children.get(ppid) ?? [];
      list.push(Number(entry));
      children.set(ppid, list);
    } catch {
      // gone
    }
  }
  const out: number[] = [];
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop()!;
    out.push(pid);
    stack.push(...(children.get(pid) ?? []));
  }
  return out;
}

/** Summed RSS and PSS of a process tree, in MiB. */
function treeMemory(root: number): { rss: number; pss: number } {
  let rss = 0;
  let pss = 0;
  for (const pid of processTree(root)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    } catch {
      // gone or not readable
    }
  }
  return { rss: rss / 1024, pss: pss / 1024 };
}

/** Samples a tree's memory every 50 ms until stopped; keeps the peaks. */
function sampler(root: () => number | undefined) {
  const peak = { rss: 0, pss: 0 };
  const timer = setInterval(() => {
    const pid = root();
    if (!pid) return;
    const m = treeMemory(pid);
    peak.rss = Math.max(peak.rss, m.rss);
    peak.pss = Math.max(peak.pss, m.pss);
  }, 50);
  return { peak, stop: () => clearInterval(timer) };
}

interface Run {
  firstPaint: number; // ms from launch to the first contentful paint
  shell: number; // ms from launch until the sidebar exists
  rss: number;
  pss: number;
}

const PAINT = `const p = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
  return p ? performance.timeOrigin + p.startTime : null;`;
const SHELL = `return document.querySelector('nav[aria-label="Sidebar"]') !== null`;

async function pollUntil<T>(read: () => Promise<T | null | false>, ms = 30_000): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await read();
    if (value !== null && value !== false) return value as T;
    if (Date.now() > deadline) throw new Error('timed out');
    await sleep(10);
  }
}

async function runHost(display: string): Promise<Run> {
  const port = await freePort();
  const data = mkdtempSync(join(tmpdir(), 'tesk-bench-host-'));
  const service = spawn('WebKitWebDriver', [`--port=${port}`], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  await pollUntil(async () => fetch(`http://127.0.0.1:${port}/status`).then((r) => r.ok, () => false));
  let hostPid: number | undefined;
  const memory = sampler(() => (hostPid ??= processTree(service.pid!).find((p) => p !== service.pid && isHost(p))));
  const launched = Date.now();
  let driver: WebDriver | undefined;
  try {
    driver = await new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({ browserName: 'Tesk', 'webkitgtk:browserOptions': { binary, args: ['--automation', '--data-dir', data] } })
      .build();
    await pollUntil(() => driver!.executeScript<boolean>(SHELL));
    const shell = Date.now() - launched;
    const paint = await pollUntil(() => driver!.executeScript<number | null>(PAINT));
    await sleep(SETTLE_MS);
    memory.stop();
    return { firstPaint: paint - launched, shell, ...memory.peak };
  } finally {
    memory.stop();
    await driver?.quit().catch(() => {});
    service.kill();
    await sleep(300);
    if (hostPid && isHost(hostPid)) process.kill(hostPid, 'SIGKILL');
    rmSync(data, { recursive: true, force: true });
  }
}

function isHost(pid: number): boolean {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0] === binary;
  } catch {
    return false;
  }
}

/** A loopback server for the build, falling back to index.html like the asset table. */
function serveDist(): Promise<{ server: Server; url: string }> {
  const types: Record<string, string> = {
    '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.png': 'image/png',
    '.webp': 'image/webp', '.woff': 'font/woff', '.woff2': 'font/woff2', '.ttf': 'font/ttf', '.json': 'application/json',
  };
  const server = createServer((request, response) => {
    const path = decodeURIComponent((request.url ?? '/').split('?')[0]);
    let file = join(dist, path);
    if (!file.startsWith(dist) || !existsSync(file) || statSync(file).isDirectory()) file = join(dist, 'index.html');
    response.setHeader('Content-Type', types[extname(file)] ?? 'application/octet-stream');
    response.end(readFileSync(file));
  });
  return new Promise((done) =>
    server.listen(0, '127.0.0.1', () => {
      const a = server.address();
      done({ server, url: `http://127.0.0.1:${typeof a === 'object' && a ? a.port : 0}/` });
    }),
  );
}

async function runChromium(display: string, url: string): Promise<Run> {
  const port = await freePort();
  const profile = mkdtempSync(join(tmpdir(), 'tesk-bench-chromium-'));
  const flags = [
    `--app=${url}`, `--user-data-dir=${profile}`, `--remote-debugging-port=${port}`, '--window-size=1280,820',
    '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
  ];
  const launched = Date.now();
  const browser: ChildProcess = spawn('chromium', flags, { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  const memory = sampler(() => browser.pid);
  try {
    const cdp = await pollUntil(() => playwright.connectOverCDP(`http://127.0.0.1:${port}`).catch(() => null));
    const page = await pollUntil(async () => cdp.contexts()[0]?.pages()[0] ?? null);
    await pollUntil(() => page.evaluate(`(() => { ${SHELL} })()`).catch(() => false) as Promise<boolean>);
    const shell = Date.now() - launched;
    const paint = await pollUntil(() => page.evaluate(`(() => { ${PAINT} })()`) as Promise<number | null>);
    await sleep(SETTLE_MS);
    memory.stop();
    await cdp.close().catch(() => {});
    return { firstPaint: paint - launched, shell, ...memory.peak };
  } finally {
    memory.stop();
    browser.kill('SIGTERM');
    await sleep(500);
    rmSync(profile, { recursive: true, force: true });
  }
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function summary(name: string, runs: Run[]) {
  const m = {
    firstPaint: median(runs.map((r) => r.firstPaint)),
    shell: median(runs.map((r) => r.shell)),
    rss: median(runs.map((r) => r.rss)),
    pss: median(runs.map((r) => r.pss)),
  };
  console.info(
    `[bench] ${name.padEnd(22)} first paint ${m.firstPaint.toFixed(0)} ms, shell ${m.shell.toFixed(0)} ms, ` +
      `peak RSS ${m.rss.toFixed(0)} MiB, peak PSS ${m.pss.toFixed(0)} MiB (median of ${runs.length})`,
  );
  return m;
}

it('desktop host beside chromium in app mode', async () => {
  if (!existsSync(binary)) throw new Error(`${binary} is not built`);
  const n = freeDisplay();
  const xvfb = spawn('Xvfb', [`:${n}`, '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  await pollUntil(async () => existsSync(`/tmp/.X11-unix/X${n}`));
  const display = `:${n}`;
  const { server, url } = await serveDist();
  try {
    const host: Run[] = [];
    const browser: Run[] = [];
    for (let i = 0; i < RUNS; i++) {
      host.push(await runHost(display));
      browser.push(await runChromium(display, url));
    }
    const h = summary('tesk (WebKitGTK)', host);
    const c = summary('chromium --app', browser);
    console.info(
      `[bench] ratios tesk/chromium: first paint ${(h.firstPaint / c.firstPaint).toFixed(2)}, shell ${(h.shell / c.shell).toFixed(2)}, ` +
        `peak RSS ${(h.rss / c.rss).toFixed(2)}, peak PSS ${(h.pss / c.pss).toFixed(2)}`,
    );
    let packed = 0;
    for (const f of readdirSync(dist, { recursive: true }) as string[]) {
      const p = join(dist, f);
      if (statSync(p).isFile()) packed += statSync(p).size;
    }
    console.info(
      `[bench] executable ${(statSync(binary).size / 1048576).toFixed(2)} MiB (front-end build ${(packed / 1048576).toFixed(2)} MiB before packing)`,
    );
  } finally {
    server.close();
    xvfb.kill();
  }
});
