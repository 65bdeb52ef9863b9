import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import type { CDPSession, Page } from 'playwright-core';
import { fmt, median, quantile, startBrowser, type BenchBrowser } from './browserKit';

// One database of 10,000 and then 100,000 rows drawn in every layout in turn, in a
// real browser, beside the plain table of the same rows: time to the first screen,
// scroll frame p95, a filter change, JS heap after GC and the longest main-thread task.

// TESK_BENCH_SIZES=100000 and TESK_BENCH_LAYOUTS=board,gallery narrow a run (the plain table is always measured);
// TESK_BENCH_PROFILE=dir writes a CPU profile of each layout's first open, scroll and filter there.
const SIZES = (process.env.TESK_BENCH_SIZES ?? '10000,100000').split(',').map(Number);
const ONLY = process.env.TESK_BENCH_LAYOUTS?.split(',').map((s) => s.trim());
const PROFILE_DIR = process.env.TESK_BENCH_PROFILE;
// The first screen is the median of these opens (the first one also runs the view's query).
const OPENS = 3;
const SCROLL_FRAMES = 60;
const SCROLL_STEP = 120;
/** Past this a measure is cut short and reported as such. */
const CUTOFF_MS = 60_000;

interface Layout {
  readonly name: string;
  /** The view patch that shows it. */
  readonly view: (ids: Ids) => Record<string, unknown>;
  /** Something drawn once the first screen is up (its text changes with a filter). */
  readonly first: string;
  /** The element that scrolls it, or null for the page's own scroller. */
  readonly scroller: string | null;
}

interface Ids {
  readonly status: string;
  readonly date: string;
}

const grouped = (ids: Ids) => ({ propertyId: ids.status, hidden: [], order: [] });
const LAYOUTS: readonly Layout[] = [
  { name: 'plain table', view: () => ({ type: 'table', groupBy: null }), first: '[role="grid"] [role="row"][data-row-id]', scroller: null },
  { name: 'grouped table', view: (ids) => ({ type: 'table', groupBy: grouped(ids) }), first: '[role="grid"] [role="row"][data-row-id]', scroller: '.db-table-windowed' },
  { name: 'board', view: (ids) => ({ type: 'board', groupBy: grouped(ids) }), first: '.db-card', scroller: '.db-board-cards' },
  { name: 'list', view: (ids) => ({ type: 'list', groupBy: grouped(ids) }), first: '.db-list-line', scroller: '.db-list-scroll' },
  { name: 'gallery', view: (ids) => ({ type: 'gallery', groupBy: grouped(ids) }), first: '.db-card', scroller: '.db-gallery-scroll' },
  { name: 'calendar', view: (ids) => ({ type: 'calendar', groupBy: null, dateProperty: ids.date }), first: '.db-cal-event', scroller: null },
  { name: 'timeline', view: (ids) => ({ type: 'timeline', groupBy: null, dateProperty: ids.date }), first: '.db-tl-lane', scroller: '.db-tl-body' },
];

interface DebugDbs {
  create(o: { inline: boolean; name?: string; view?: string; blankRows?: number }): { id: string; hostPageId: string };
  database(id: string): { properties: { id: string; type: string; options?: { id: string }[] }[] } | null;
  addProperty(id: string, o: { type: string; name: string }): { id: string };
  views(id: string): { id: string }[];
  updateView(id: string, viewId: string, patch: Record<string, unknown>): void;
  transact<T>(fn: () => T): T;
  addRow(id: string, o: { title?: string; values?: Record<string, unknown>; silent?: boolean }): string;
}
type BenchWindow = {
  __app: { dbs: DebugDbs };
  __longest: number;
  /** Milliseconds from t0 until `ready` holds (checked each frame) and one more frame is painted; null past the cutoff. */
  __until(ready: () => boolean, t0: number, cutoff: number): Promise<number | null>;
};

let b: BenchBrowser;
let cdp: CDPSession;

beforeAll(async () => {
  b = await startBrowser();
  cdp = await b.page.context().newCDPSession(b.page);
  await b.page.goto(`${b.origin}/?debug`);
  await b.page.waitForFunction(() => '__app' in window, null, { timeout: 30_000 });
  // The longest main-thread task seen since the last reset.
  await b.page.evaluate(() => {
    const w = window as unknown as BenchWindow;
    w.__until = (ready, t0, cutoff) =>
      new Promise((resolve) => {
        const poll = () => {
          if (ready()) requestAnimationFrame(() => resolve(performance.now() - t0));
          else if (performance.now() - t0 > cutoff) resolve(null);
          else requestAnimationFrame(poll);
        };
        requestAnimationFrame(poll);
      });
    w.__longest = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) w.__longest = Math.max(w.__longest, e.duration);
    }).observe({ type: 'longtask', buffered: false });
  });
}, 180_000);

afterAll(async () => {
  await b?.stop();
});

/** A database of n rows "Task {i}" over three statuses and 28 days of this month, made in one transaction. */
async function makeDatabase(page: Page, n: number): Promise<{ id: string; hostPageId: string; viewId: string; ids: Ids }> {
  const now = new Date();
  return page.evaluate(
    ([count, year, month]) => {
      const dbs = (window as unknown as BenchWindow).__app.dbs;
      const db = dbs.create({ inline: false, name: `Tasks ${count}`, view: 'board', blankRows: 0 });
      const status = dbs.database(db.id)!.properties.find((p) => p.type === 'status')!;
      const date = dbs.addProperty(db.id, { type: 'date', name: 'Due' });
      const options = status.options!;
      const day = (d: number) => `${year}-${String(month).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
      dbs.transact(() => {
        for (let i = 0; i < count; i++) {
          dbs.addRow(db.id, { title: `Task ${i}`, values: { [status.id]: options[i % options.length].id, [date.id]: { start: day(1 + (i % 28)) } }, silent: true });
        }
      });
      return { id: db.id, hostPageId: db.hostPageId, viewId: dbs.views(db.id)[0].id, ids: { status: status.id, date: date.id } };
    },
    [n, now.getFullYear(), now.getMonth() + 1] as const,
  );
}

/** The longest main-thread task seen since the last call (tasks are reported just after they end, so a moment is let pass). */
async function takeLongest(page: Page): Promise<number> {
  await page.waitForTimeout(60);
  return page.evaluate(() => {
    const w = window as unknown as BenchWindow;
    const longest = w.__longest;
    w.__longest = 0;
    return longest;
  });
}

/** Tasks over this long, per phase: on the home page between opens (not the layout's), opening, scrolling and filtering. */
interface Longest {
  home: number;
  open: number;
  scroll: number;
  filter: number;
}

/** Milliseconds from routing to the page until its first screen is painted (null past the cutoff). */
async function open(page: Page, hostPageId: string, selector: string, longest?: Longest): Promise<number | null> {
  await page.evaluate(() => {
    window.location.hash = '#/';
  });
  await page.waitForFunction(() => !document.querySelector('[role="tablist"][aria-label="Views"]'));
  await page.waitForTimeout(150);
  const home = await takeLongest(page);
  const ms = await page.evaluate(
    ([id, sel, cutoff]) => {
      const t0 = performance.now();
      window.location.hash = `#/page/${id}`;
      return (window as unknown as BenchWindow).__until(() => !!document.querySelector(sel), t0, cutoff);
    },
    [hostPageId, selector, CUTOFF_MS] as const,
  );
  const opened = await takeLongest(page);
  if (longest) {
    longest.home = Math.max(longest.home, home);
    longest.open = Math.max(longest.open, opened);
  }
  return ms;
}

/** Frame times while the layout's scroller moves down one step a frame. */
function scrollFrames(page: Page, scroller: string | null): Promise<number[]> {
  return page.evaluate(
    ([sel, frames, step]) =>
      new Promise<number[]>((resolve) => {
        const el = (sel ? document.querySelector(sel) : document.querySelector('.route-scroll')) as HTMLElement | null;
        if (!el) return resolve([]);
        el.scrollTop = 0;
        const times: number[] = [];
        let last = performance.now();
        const tick = () => {
          const now = performance.now();
          times.push(now - last);
          last = now;
          if (times.length > frames) return resolve(times.slice(1));
          el.scrollTop += step;
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    [scroller, SCROLL_FRAMES, SCROLL_STEP] as const,
  );
}

/** Milliseconds from setting a title filter until the first drawn item's text changes, then the filter is cleared. */
async function filterChange(page: Page, dbId: string, viewId: string, selector: string): Promise<number | null> {
  const ms = await page.evaluate(
    ([id, view, sel, cutoff]) => {
      const w = window as unknown as BenchWindow;
      const dbs = w.__app.dbs;
      const before = document.querySelector(sel)?.textContent ?? '';
      const t0 = performance.now();
      dbs.updateView(id, view, { filter: { kind: 'group', id: 'root', op: 'and', items: [{ kind: 'rule', id: 'bench', propertyId: 'title', operator: 'contains', value: '7' }] } });
      return w.__until(
        () => {
          const first = document.querySelector(sel);
          return !!first && first.textContent !== before;
        },
        t0,
        cutoff,
      );
    },
    [dbId, viewId, selector, CUTOFF_MS] as const,
  );
  await page.evaluate(([id, view]) => (window as unknown as BenchWindow).__app.dbs.updateView(id, view, { filter: null }), [dbId, viewId] as const);
  await page.waitForTimeout(300);
  return ms;
}

async function heapAfterGc(): Promise<number> {
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = (await cdp.send('Runtime.getHeapUsage')) as { usedSize: number };
  return usedSize;
}

const mb = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(0)} MB`;
const shown = (ms: number | null) => (ms === null ? `over ${CUTOFF_MS / 1000} s` : fmt(ms));
const ratio = (a: number | null, base: number | null) => (a === null || base === null || base <= 0 ? '-' : `${(a / base).toFixed(2)}x`);

interface Figures {
  /** The first open after the layout is chosen: it runs the view's query too. */
  cold: number | null;
  first: number | null;
  scrollP95: number;
  filter: number | null;
  heap: number;
  longest: Longest;
}

it(
  'draws every layout of a 10,000- and a 100,000-row database beside the plain table',
  async () => {
    const page = b.page;
    for (const n of SIZES) {
      const empty = await heapAfterGc();
      const t0 = Date.now();
      const db = await makeDatabase(page, n);
      console.log(`[databases-scale] ${n.toLocaleString('en-US')} rows made in ${fmt(Date.now() - t0)}; JS heap after GC ${mb(await heapAfterGc())} (${mb(empty)} before)`);
      const all = new Map<string, Figures>();
      // One unmeasured open: the views' code is loaded on first use.
      await open(page, db.hostPageId, LAYOUTS[0].first);
      for (const layout of LAYOUTS) {
        if (ONLY && layout.name !== 'plain table' && !ONLY.includes(layout.name)) continue;
        await page.evaluate(([id, view, patch]) => (window as unknown as BenchWindow).__app.dbs.updateView(id, view, patch), [db.id, db.viewId, layout.view(db.ids)] as const);
        // Switching the shown page's layout is part of opening it.
        const longest: Longest = { home: 0, open: await takeLongest(page), scroll: 0, filter: 0 };
        const opens: (number | null)[] = [];
        if (PROFILE_DIR) await cdp.send('Profiler.enable').then(() => cdp.send('Profiler.start'));
        for (let i = 0; i < OPENS; i++) opens.push(await open(page, db.hostPageId, layout.first, longest));
        const first = opens.includes(null) ? null : median(opens as number[]);
        const frames = first === null ? [] : await scrollFrames(page, layout.scroller);
        longest.scroll = await takeLongest(page);
        const filter = first === null ? null : await filterChange(page, db.id, db.viewId, layout.first);
        longest.filter = await takeLongest(page);
        if (PROFILE_DIR) {
          const { profile } = (await cdp.send('Profiler.stop')) as { profile: unknown };
          mkdirSync(PROFILE_DIR, { recursive: true });
          writeFileSync(join(PROFILE_DIR, `${n}-${layout.name.replace(/ /g, '-')}.cpuprofile`), JSON.stringify(profile));
        }
        const heap = await heapAfterGc();
        all.set(layout.name, { cold: opens[0] ?? null, first, scrollP95: frames.length ? quantile(frames, 0.95) : NaN, filter, heap, longest });
      }
      const base = all.get('plain table')!;
      for (const [name, f] of all) {
        console.log(
          `[databases-scale] ${n.toLocaleString('en-US')} rows, ${name}: first screen ${shown(f.first)} (${ratio(f.first, base.first)} the plain table; ` +
            `first open with the query ${shown(f.cold)}, ${ratio(f.cold, base.cold)}), ` +
            `scroll frame p95 ${Number.isNaN(f.scrollP95) ? '-' : fmt(f.scrollP95)} (${ratio(f.scrollP95, base.scrollP95)}), ` +
            `a filter ${shown(f.filter)} (${ratio(f.filter, base.filter)}), JS heap after GC ${mb(f.heap)}, ` +
            `longest task ${fmt(Math.max(f.longest.open, f.longest.scroll, f.longest.filter))} (open ${fmt(f.longest.open)}, scroll ${fmt(f.longest.scroll)}, filter ${fmt(f.longest.filter)}; on the home page between opens ${fmt(f.longest.home)})`,
        );
      }
      await page.evaluate(() => {
        window.location.hash = '#/';
      });
    }
  },
  900_000,
);
