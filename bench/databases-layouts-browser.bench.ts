import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { fmt, median, startBrowser, type BenchBrowser } from './browserKit';

// A database of 10,000 rows grouped by status, drawn as a board, a list and a gallery
// beside the plain table of the same rows, in a real browser: time from opening
// the page to its first screen painted, and how many rows or cards the page holds.

const ROWS = 10_000;
const OPENS = 3;
const FIRST = { table: '.db-table [role="row"][data-row-id]', board: '.db-card', list: '.db-list-line', gallery: '.db-card' } as const;
type Layout = keyof typeof FIRST;

let b: BenchBrowser;

beforeAll(async () => {
  b = await startBrowser();
  await b.page.goto(`${b.origin}/?debug`);
  await b.page.waitForFunction(() => '__app' in window, null, { timeout: 30_000 });
}, 180_000);

afterAll(async () => {
  await b?.stop();
});

interface DebugDbs {
  create(o: { inline: boolean; name?: string; view?: string; blankRows?: number }): { id: string; hostPageId: string };
  database(id: string): { properties: { id: string; type: string; options?: { id: string }[] }[] } | null;
  views(id: string): { id: string }[];
  updateView(id: string, viewId: string, patch: Record<string, unknown>): void;
  transact<T>(fn: () => T): T;
  addRow(id: string, o: { title?: string; values?: Record<string, unknown>; silent?: boolean }): string;
}

/** One database per layout, made in one transaction each; returns the host page ids. */
async function makeDatabases(page: Page): Promise<Record<Layout, string>> {
  return page.evaluate((n) => {
    const dbs = (window as unknown as { __app: { dbs: DebugDbs } }).__app.dbs;
    const out: Record<string, string> = {};
    for (const layout of ['table', 'board', 'list', 'gallery']) {
      const db = dbs.create({ inline: false, name: `Tasks ${layout}`, view: 'board', blankRows: 0 });
      const status = dbs.database(db.id)!.properties.find((p) => p.type === 'status')!;
      const options = status.options!;
      dbs.transact(() => {
        for (let i = 0; i < n; i++) dbs.addRow(db.id, { title: `Task ${i}`, values: { [status.id]: options[i % options.length].id }, silent: true });
        // The plain table is not grouped: it is the baseline every layout is held to.
        if (layout === 'table') dbs.updateView(db.id, dbs.views(db.id)[0].id, { type: 'table', groupBy: null });
        if (layout === 'list' || layout === 'gallery') dbs.updateView(db.id, dbs.views(db.id)[0].id, { type: layout });
      });
      out[layout] = db.hostPageId;
    }
    return out as Record<Layout, string>;
  }, ROWS);
}

/** Milliseconds from routing to the page until its first row or card is painted, and the rows or cards then in the page. */
async function open(page: Page, hostPageId: string, selector: string): Promise<{ ms: number; drawn: number }> {
  await page.evaluate(() => {
    window.location.hash = '#/';
  });
  await page.waitForTimeout(200);
  return page.evaluate(
    ([id, sel]) =>
      new Promise<{ ms: number; drawn: number }>((resolve) => {
        const t0 = performance.now();
        window.location.hash = `#/page/${id}`;
        const poll = () => {
          if (document.querySelector(sel)) {
            // One more frame: the screen is painted, not just in the DOM.
            requestAnimationFrame(() => resolve({ ms: performance.now() - t0, drawn: document.querySelectorAll(sel).length }));
          } else requestAnimationFrame(poll);
        };
        requestAnimationFrame(poll);
      }),
    [hostPageId, selector] as const,
  );
}

it(
  'draws the first screen of a 10,000-row board, list and gallery beside the plain table',
  async () => {
    const pages = await makeDatabases(b.page);
    const figures: Partial<Record<Layout, { ms: number; drawn: number }>> = {};
    for (const layout of ['table', 'board', 'list', 'gallery'] as const) {
      const runs = [];
      for (let i = 0; i < OPENS; i++) runs.push(await open(b.page, pages[layout], FIRST[layout]));
      figures[layout] = { ms: median(runs.map((r) => r.ms)), drawn: runs[runs.length - 1].drawn };
    }
    const table = figures.table!;
    for (const layout of ['table', 'board', 'list', 'gallery'] as const) {
      const f = figures[layout]!;
      console.log(
        `[databases-layouts] ${ROWS.toLocaleString('en-US')} rows, ${layout}: first screen ${fmt(f.ms)} (median of ${OPENS}), ` +
          `${f.drawn} drawn; ${(f.ms / table.ms).toFixed(2)}x the plain table`,
      );
    }
  },
  300_000,
);
