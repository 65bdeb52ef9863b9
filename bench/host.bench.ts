import { it } from 'vitest';
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer, type Server } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';

// The desktop executable beside Debian's chromium in app mode on a loopback server
// serving the same front-end build. Neither has a driver or debugger attached: both
// run the same ready beacon (the host injects it with --ready-log, the loopback
// server puts it at the head of the start document), which reports the first
// contentful paint and the first frame with the sidebar. Memory is sampled over the
// whole process tree: the peak during start-up, and the private and proportional
// set once the window has idled after the shell. The beacon also reports a timeline
// (navigation start, script received, the front-end's "tesk:" marks), printed as medians
// so each arm shows where its time before the shell went. Figures only; nothing is asserted.

const PAIRS = Number(process.env.TESK_BENCH_RUNS ?? 10);
const binary = resolve(process.env.TESK_HOST_BIN ?? 'host/build/tesk');
// Optional: an earlier build of the host (with --ready-log) run as a third arm, for before and after in one run.
const earlier = process.env.TESK_HOST_EARLIER_BIN ? resolve(process.env.TESK_HOST_EARLIER_BIN) : undefined;
const dist = resolve(process.env.TESK_DIST ?? 'dist');
const SETTLE_MS = 4000; // idle time after the shell before the idle memory is read
const PEAK_EVERY_MS = 250; // sparse, so sampling does not slow the start it measures

function freeDisplay(): number {
  for (let n = 150; n < 250; n++) if (!existsSync(`/tmp/.X${n}-lock`) && !existsSync(`/tmp/.X11-unix/X${n}`)) return n;
  throw new Error('no free display');
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** The beacon exactly as the host injects it, so both arms measure the same moments. */
function beaconSource(post: string): string {
  const source = readFileSync(resolve('host/src/app/InjectedScripts.cpp'), 'utf8');
  const body = /kReadyBeacon = R"JS\(([\s\S]*?)\)JS"/.exec(source)?.[1];
  if (!body) throw new Error('the ready beacon was not found in the host sources');
  return body.replace('@POST@', post);
}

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

interface Memory {
  rss: number;
  pss: number;
  priv: number; // Private_Clean + Private_Dirty: what the tree alone holds
}

/** Summed memory of a process tree, in MiB. */
function treeMemory(root: number): Memory {
  const sum = { rss: 0, pss: 0, priv: 0 };
  for (const pid of processTree(root)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const field = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(rollup)?.[1] ?? 0);
      sum.rss += field('Rss');
      sum.pss += field('Pss');
      sum.priv += field('Private_Clean') + field('Private_Dirty');
    } catch {
      // gone or not readable
    }
  }
  return { rss: sum.rss / 1024, pss: sum.pss / 1024, priv: sum.priv / 1024 };
}

/** Samples a tree's memory until stopped; keeps the peak PSS. */
function peakSampler(root: number) {
  let peak = 0;
  const timer = setInterval(() => {
    peak = Math.max(peak, treeMemory(root).pss);
  }, PEAK_EVERY_MS);
  return { peak: () => peak, stop: () => clearInterval(timer) };
}

interface Marks {
  paint: number;
  shell: number;
  /** Named moments before the shell (epoch ms): navigation start, script received, the page's marks. */
  timeline?: Record<string, number>;
  /** The desktop host's own moments (epoch ms): GTK up, instance checked, window built, load issued, first request. */
  host?: Record<string, number>;
}

interface Run {
  firstPaint: number; // ms from launch to the first contentful paint
  shell: number; // ms from launch to the first frame with the sidebar
  timeline: Record<string, number>; // ms from launch to each named moment
  peakPss: number;
  idle: Memory;
}

async function pollUntil<T>(read: () => T | null | undefined, ms = 60_000): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = read();
    if (value !== null && value !== undefined) return value;
    if (Date.now() > deadline) throw new Error('timed out waiting for the ready beacon');
    await sleep(10);
  }
}

/** Launches, waits for the beacon, idles, reads memory, then ends the whole tree. */
async function measure(start: () => ChildProcess, marks: () => Marks | undefined): Promise<Run> {
  const launched = Date.now();
  const child = start();
  const peak = peakSampler(child.pid!);
  try {
    const ready = await pollUntil(marks);
    await sleep(SETTLE_MS);
    const idle = treeMemory(child.pid!);
    const moments = { ...ready.timeline, ...Object.fromEntries(Object.entries(ready.host ?? {}).map(([name, at]) => [`host:${name}`, at])) };
    const timeline = Object.fromEntries(Object.entries(moments).map(([name, at]) => [name, at - launched]));
    return { firstPaint: ready.paint - launched, shell: ready.shell - launched, timeline, peakPss: Math.max(peak.peak(), idle.pss), idle };
  } finally {
    peak.stop();
    const tree = processTree(child.pid!);
    for (const pid of tree) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // already gone
      }
    }
    await sleep(500);
  }
}

function runHost(display: string, program: string, route: string): Promise<Run> {
  const data = mkdtempSync(join(tmpdir(), 'tesk-bench-host-'));
  const log = join(data, 'ready.log');
  return measure(
    () =>
      spawn(program, ['--data-dir', join(data, 'data'), '--ready-log', log, ...(route ? [route] : [])], {
        env: { ...process.env, DISPLAY: display },
        stdio: 'ignore',
      }),
    () => (existsSync(log) && readFileSync(log, 'utf8').trim() ? (JSON.parse(readFileSync(log, 'utf8').split('\n')[0]) as Marks) : undefined),
  ).finally(() => rmSync(data, { recursive: true, force: true }));
}

/** A loopback server for the build, falling back to index.html like the asset table; it takes the beacon's report. */
function serveDist(): Promise<{ server: Server; url: string; reports: Marks[] }> {
  const types: Record<string, string> = {
    '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.png': 'image/png',
    '.webp': 'image/webp', '.woff': 'font/woff', '.woff2': 'font/woff2', '.ttf': 'font/ttf', '.json': 'application/json',
  };
  const beacon = `<script>${beaconSource("(marks) => navigator.sendBeacon('/__ready', marks)")}</script>`;
  const reports: Marks[] = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent((request.url ?? '/').split('?')[0]);
    if (request.method === 'POST' && path === '/__ready') {
      let body = '';
      request.on('data', (chunk: Buffer) => (body += chunk.toString('utf8')));
      request.on('end', () => {
        reports.push(JSON.parse(body) as Marks);
        response.end();
      });
      return;
    }
    let file = join(dist, path);
    if (!file.startsWith(dist) || !existsSync(file) || statSync(file).isDirectory()) file = join(dist, 'index.html');
    response.setHeader('Content-Type', types[extname(file)] ?? 'application/octet-stream');
    if (file.endsWith('.html')) response.end(readFileSync(file, 'utf8').replace('<head>', `<head>${beacon}`));
    else response.end(readFileSync(file));
  });
  return new Promise((done) =>
    server.listen(0, '127.0.0.1', () => {
      const a = server.address();
      done({ server, url: `http://127.0.0.1:${typeof a === 'object' && a ? a.port : 0}/`, reports });
    }),
  );
}

function runChromium(display: string, url: string, route: string, reports: Marks[]): Promise<Run> {
  const profile = mkdtempSync(join(tmpdir(), 'tesk-bench-chromium-'));
  const flags = [
    `--app=${url}${route}`, `--user-data-dir=${profile}`, '--window-size=1280,820',
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
  ];
  reports.length = 0;
  return measure(
    () => spawn('chromium', flags, { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' }),
    () => reports[0],
  ).finally(() => rmSync(profile, { recursive: true, force: true }));
}

const median = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

function summary(name: string, runs: Run[]) {
  const m = {
    firstPaint: median(runs.map((r) => r.firstPaint)),
    shell: median(runs.map((r) => r.shell)),
    peakPss: median(runs.map((r) => r.peakPss)),
    pss: median(runs.map((r) => r.idle.pss)),
    priv: median(runs.map((r) => r.idle.priv)),
    rss: median(runs.map((r) => r.idle.rss)),
  };
  const spread = (key: 'firstPaint' | 'shell') => runs.map((r) => r[key].toFixed(0)).join(' ');
  console.info(
    `[bench] ${name.padEnd(18)} first paint ${m.firstPaint.toFixed(0)} ms, shell ${m.shell.toFixed(0)} ms, ` +
      `idle private ${m.priv.toFixed(0)} MiB, idle PSS ${m.pss.toFixed(0)} MiB, idle RSS ${m.rss.toFixed(0)} MiB, ` +
      `peak PSS ${m.peakPss.toFixed(0)} MiB (median of ${runs.length})`,
  );
  console.info(`[bench] ${name.padEnd(18)} first paints ${spread('firstPaint')}; shells ${spread('shell')}`);
  // Moments in the order they happen; a name missing from a run (an older build) is left out of its median.
  const names = [...new Set(runs.flatMap((r) => Object.keys(r.timeline)))];
  const moments = names
    .map((key) => ({ key, at: median(runs.flatMap((r) => (key in r.timeline ? [r.timeline[key]] : []))) }))
    .sort((a, b) => a.at - b.at);
  console.info(`[bench] ${name.padEnd(18)} timeline (median ms from launch): ${moments.map((m) => `${m.key} ${m.at.toFixed(0)}`).join(', ')}`);
  return m;
}

it('desktop host beside chromium in app mode', async () => {
  if (!existsSync(binary)) throw new Error(`${binary} is not built`);
  const n = freeDisplay();
  const xvfb = spawn('Xvfb', [`:${n}`, '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  await pollUntil(() => (existsSync(`/tmp/.X11-unix/X${n}`) ? true : null));
  const display = `:${n}`;
  const { server, url, reports } = await serveDist();
  try {
    // Without a route the intro plays first, and the two arms take different roads through
    // it: in the desktop host it waits up to 300 ms for its sound to start, outside it asks
    // for a key at once. With a route both open the same view with no intro.
    const scenarios = [
      { name: 'no route (intro)', route: '' },
      { name: 'route #/home', route: '#/home' },
    ];
    for (const { name, route } of scenarios) {
      console.info(`[bench] --- ${name}`);
      const host: Run[] = [];
      const browser: Run[] = [];
      const before: Run[] = [];
      // Alternating, and each round starts with another arm, so none always runs on a warmer machine.
      const arms: (() => Promise<void>)[] = [
        async () => void host.push(await runHost(display, binary, route)),
        async () => void browser.push(await runChromium(display, url, route, reports)),
        ...(earlier ? [async () => void before.push(await runHost(display, earlier, route))] : []),
      ];
      for (let i = 0; i < PAIRS; i++) {
        for (let k = 0; k < arms.length; k++) await arms[(i + k) % arms.length]();
      }
      const h = summary('tesk (WebKitGTK)', host);
      const c = summary('chromium --app', browser);
      const ratios = (arm: string, m: ReturnType<typeof summary>) =>
        console.info(
          `[bench] ratios ${arm}/chromium: first paint ${(m.firstPaint / c.firstPaint).toFixed(2)}, shell ${(m.shell / c.shell).toFixed(2)}, ` +
            `idle private ${(m.priv / c.priv).toFixed(2)}, idle PSS ${(m.pss / c.pss).toFixed(2)}, peak PSS ${(m.peakPss / c.peakPss).toFixed(2)}`,
        );
      ratios('tesk', h);
      if (earlier) ratios('earlier tesk', summary('earlier tesk', before));
    }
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
