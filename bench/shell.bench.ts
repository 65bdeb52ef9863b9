// @vitest-environment happy-dom
import { it } from 'vitest';
import { act, createElement, createRef } from 'react';
import { createRoot } from 'react-dom/client';
import type { AppCore } from '../app/appCore';
import { prefs } from '../core/prefs/prefs';
import { WorkspaceStore } from '../core/workspace/store';
import type { Page } from '../core/workspace/page';
import { AppContext } from '../ui/app/context';
import { visibleSlice } from '../ui/common/virtualWindow';
import { PageTree, ROW_HEIGHT } from '../ui/sidebar/PageTree';
import { flattenTree, type TreeSource } from '../ui/sidebar/treeRows';
import { generateWorkspace } from './gen/workspace';

// The sidebar tree: visible rows for a 10,000-page workspace with about 2,000
// open rows, beside a 100-page workspace with everything open, and beside a
// plain flatten that scans every page for each list (no sibling index).
// Then the cost of scrolling the virtual window from top to bottom, and a
// happy-dom mount of the tree itself.

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const VIEWPORT = 800;

function median(reps: number, run: () => unknown): number {
  const times: number[] = [];
  for (let i = 0; i < reps; i++) {
    const t0 = performance.now();
    run();
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

const ms = (v: number) => `${v.toFixed(v < 1 ? 4 : 2)} ms`;
const ratio = (a: number, b: number) => `${(a / b).toFixed(1)}×`;

/** Opens pages breadth first until about `target` rows show. */
function expandUntil(store: WorkspaceStore, target: number): Record<string, boolean> {
  const open: Record<string, boolean> = {};
  const queue: (string | null)[] = [null];
  let rows = store.children(null).length;
  while (queue.length > 0 && rows < target) {
    const parent = queue.shift()!;
    for (const page of store.children(parent)) {
      const kids = store.children(page.id).length;
      if (kids === 0) continue;
      if (rows + kids > target) continue;
      open[page.id] = true;
      rows += kids;
      queue.push(page.id);
    }
  }
  return open;
}

/** A tree source without a sibling index: every list is a scan and a sort of all pages. */
function scanningSource(store: WorkspaceStore): TreeSource<Page> {
  const all = store.allPages();
  return {
    children: (parentId) =>
      all.filter((p) => p.parentId === parentId && p.rowOf === null).sort((a, b) => (a.order < b.order ? -1 : a.order > b.order ? 1 : a.id < b.id ? -1 : 1)),
  };
}

interface Case {
  label: string;
  doc: ReturnType<typeof generateWorkspace>['doc'];
  expanded: Record<string, boolean>;
  rows: number;
}

function makeCase(pages: number, openRows: number, label: string): Case {
  const { doc } = generateWorkspace({ pages, seed: 7 });
  const store = new WorkspaceStore(doc);
  const expanded = openRows === Infinity ? Object.fromEntries(store.allPages().map((p) => [p.id, true])) : expandUntil(store, openRows);
  return { label, doc, expanded, rows: flattenTree(store, expanded).length };
}

const big = makeCase(10_000, 2_000, '10,000 pages');
const small = makeCase(100, Infinity, '100 pages');

it('visible rows from a fresh store (mount) and a warm one (redraw)', () => {
  const figures = [big, small].map((c) => {
    const cold = median(9, () => {
      const store = new WorkspaceStore(c.doc);
      const rows = flattenTree(store, c.expanded);
      visibleSlice(rows.length, ROW_HEIGHT, 0, VIEWPORT);
    });
    const store = new WorkspaceStore(c.doc);
    flattenTree(store, c.expanded);
    const warm = median(31, () => flattenTree(store, c.expanded));
    const scan = median(c === big ? 3 : 31, () => flattenTree(scanningSource(store), c.expanded));
    return { c, cold, warm, scan };
  });
  for (const f of figures) {
    console.info(
      `[shell] ${f.c.label}, ${f.c.rows} rows: store + rows ${ms(f.cold)}, rows again ${ms(f.warm)}, ` +
        `without sibling index ${ms(f.scan)} (${ratio(f.scan, f.warm)} the indexed flatten)`,
    );
  }
  const [b, s] = figures;
  console.info(`[shell] 10,000 vs 100 pages: mount ${ratio(b.cold, s.cold)}, redraw ${ratio(b.warm, s.warm)}, rows ${ratio(b.c.rows, s.c.rows)}`);
});

it('scrolling the virtual window from top to bottom', () => {
  const figures = [big, small].map((c) => {
    const rows = flattenTree(new WorkspaceStore(c.doc), c.expanded);
    const total = rows.length * ROW_HEIGHT;
    let frames = 0;
    let drawn = 0;
    const time = median(9, () => {
      frames = 0;
      drawn = 0;
      for (let top = 0; top <= Math.max(0, total - VIEWPORT); top += 40) {
        const slice = visibleSlice(rows.length, ROW_HEIGHT, top, VIEWPORT);
        drawn += rows.slice(slice.start, slice.end).length;
        frames++;
      }
    });
    return { c, time, frames, perFrame: time / Math.max(1, frames), drawn: drawn / Math.max(1, frames) };
  });
  for (const f of figures) {
    console.info(`[shell] ${f.c.label}: ${f.frames} scroll steps in ${ms(f.time)} (${ms(f.perFrame)} a step, ${f.drawn.toFixed(0)} rows drawn a step)`);
  }
  console.info(`[shell] per scroll step, 10,000 vs 100 pages: ${ratio(figures[0].perFrame, figures[1].perFrame)}`);
});

it('mounting the tree view in happy-dom', async () => {
  const figures: { c: Case; mount: number; items: number }[] = [];
  for (const c of [big, small]) {
    const store = new WorkspaceStore(c.doc);
    const app = { store, createPage: () => '' } as unknown as AppCore;
    prefs.set({ expanded: c.expanded });
    const times: number[] = [];
    let items = 0;
    for (let i = 0; i < 5; i++) {
      const host = document.createElement('div');
      document.body.append(host);
      const scroller = createRef<HTMLDivElement>();
      const root = createRoot(host);
      const t0 = performance.now();
      await act(async () => {
        root.render(
          createElement(
            AppContext.Provider,
            { value: app },
            createElement('div', { ref: scroller }, createElement(PageTree, { scroller, currentId: null, onRename: () => {} })),
          ),
        );
      });
      times.push(performance.now() - t0);
      items = host.querySelectorAll('[role="treeitem"]').length;
      await act(async () => root.unmount());
      host.remove();
    }
    times.sort((a, b) => a - b);
    figures.push({ c, mount: times[2], items });
  }
  for (const f of figures) console.info(`[shell] ${f.c.label}: tree mounted in ${ms(f.mount)}, ${f.items} of ${f.c.rows} rows in the DOM`);
  console.info(`[shell] mount, 10,000 vs 100 pages: ${ratio(figures[0].mount, figures[1].mount)}`);
});
