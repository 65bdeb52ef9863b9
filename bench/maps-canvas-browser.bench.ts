import { join } from 'node:path';
import * as Y from 'yjs';
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { estimateSize } from '../maps/layouts';
import { radialLayout } from '../maps/layouts/radial';
import { tickCount } from '../maps/layouts/force';
import { importJSON, MapStore, parseMapJSON } from '../maps/store';
import { fmt, median, quantile, startBrowser, type BenchBrowser } from './browserKit';

// The map canvas in a real browser, with the living animation on: frame times
// while panning and zooming maps of 200, 1,000 and 5,000 ideas, and the force
// layout of 5,000 ideas computed in the layout worker beside bare d3-force
// running the same forces for the same ticks on the page.

const SIZES = [200, 1000, 5000] as const;
const FRAMES = 180;
const ROOT = join(import.meta.dirname, '..');

let b: BenchBrowser;

beforeAll(async () => {
  b = await startBrowser();
}, 300_000);

afterAll(async () => {
  await b?.stop();
});

/** A map file of n ideas in a loose grid, four children to a parent, a link for every twentieth idea. */
function mapFile(n: number) {
  const nodes = [];
  for (let i = 0; i < n; i++) {
    nodes.push({
      id: `n${i}`,
      parentId: i === 0 ? null : `n${Math.floor((i - 1) / 4)}`,
      order: `a${String(i).padStart(5, '0')}`,
      title: `Idea ${i}`,
      size: i === 0 ? 4 : 1 + (i % 3),
      category: i % 7 === 0 ? `Theme ${i % 5}` : null,
      x: (i % 70) * 210,
      y: Math.floor(i / 70) * 110,
    });
  }
  const edges = [];
  for (let k = 0; k < n / 20; k++) edges.push({ id: `e${k}`, sourceId: `n${(k * 37) % n}`, targetId: `n${(k * 91 + 5) % n}`, strength: 1 + (k % 5), directed: k % 3 === 0, label: '' });
  return { format: 'tesk.neural-map', version: 1, title: `Map of ${n}`, meta: { centralNodeId: 'n0', layout: 'free' }, viewport: null, nodes, edges, groups: [] };
}

/** Opens a new map and imports the file into it, through the toolbar, as a user would. */
async function openMap(page: Page, n: number): Promise<void> {
  await page.goto(`${b.origin}/?debug#/maps`);
  await page.getByRole('button', { name: 'New map' }).click();
  await page.locator('.map-canvas [data-idea]').first().waitFor();
  await page.getByTitle('Export or import').click();
  const chooser = page.waitForEvent('filechooser');
  await page.locator('[role="menuitem"]', { hasText: 'Import JSON' }).click();
  await (await chooser).setFiles({ name: 'bench.neuralmap.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(mapFile(n))) });
  await page.waitForFunction((count) => document.querySelectorAll('.map-canvas [data-idea]').length === count, n, { timeout: 120_000 });
  await page.waitForFunction(() => !document.querySelector('.map-canvas')?.hasAttribute('data-moving'), null, { timeout: 60_000 });
}

/** Frame intervals (ms) while a wheel event pans, or zooms around the centre, on every frame. */
function frames(page: Page, kind: 'pan' | 'zoom'): Promise<number[]> {
  return page.evaluate(
    ([count, zoom]) =>
      new Promise<number[]>((resolve) => {
        const root = document.querySelector<HTMLElement>('.map-canvas')!;
        const r = root.getBoundingClientRect();
        const out: number[] = [];
        let last = 0;
        let i = 0;
        const step = (now: number) => {
          if (last) out.push(now - last);
          last = now;
          if (i++ >= count) return resolve(out);
          // Zooms go in and out in turns of 30 frames so the view stays around the map.
          const deltaY = zoom ? (Math.floor(i / 30) % 2 === 0 ? -12 : 12) : 5;
          root.dispatchEvent(new WheelEvent('wheel', { deltaX: zoom ? 0 : 7, deltaY, ctrlKey: zoom, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, bubbles: true, cancelable: true }));
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
    [FRAMES, kind === 'zoom'] as const,
  );
}

interface Row {
  ideas: number;
  pan: number[];
  zoom: number[];
}

it(
  'prints frame times of panning and zooming with the living animation on, and the force layout in the worker beside bare d3-force',
  async () => {
    const { page } = b;
    const rows: Row[] = [];
    for (const n of SIZES) {
      await openMap(page, n);
      // Warm up once, then measure.
      await frames(page, 'pan');
      rows.push({ ideas: n, pan: await frames(page, 'pan'), zoom: await frames(page, 'zoom') });
    }
    const line = (r: Row) =>
      `  ${String(r.ideas).padStart(5)} ideas   pan median ${fmt(median(r.pan))}, p95 ${fmt(quantile(r.pan, 0.95))}   zoom median ${fmt(median(r.zoom))}, p95 ${fmt(quantile(r.zoom, 0.95))}`;
    const [small, , large] = rows;
    console.log(
      [
        '[bench] map canvas frame intervals with the living animation on (display at 60 Hz: 16.7 ms is every frame)',
        ...rows.map(line),
        `  ratio 5,000 / 200: pan median ×${(median(large.pan) / median(small.pan)).toFixed(2)}, p95 ×${(quantile(large.pan, 0.95) / quantile(small.pan, 0.95)).toFixed(2)}; zoom median ×${(median(large.zoom) / median(small.zoom)).toFixed(2)}, p95 ×${(quantile(large.zoom, 0.95) / quantile(small.zoom, 0.95)).toFixed(2)}`,
      ].join('\n'),
    );

    // The 5,000-idea map is open: its force layout, from the menu choice to the positions taking over.
    const pending = page.evaluate(() => {
      const root = document.querySelector('.map-canvas')!;
      return new Promise<number>((resolve) => {
        let start = 0;
        new MutationObserver(() => {
          const moving = root.getAttribute('data-moving');
          if (moving === 'layout' && !start) start = performance.now();
          else if (start && moving !== 'layout') resolve(performance.now() - start);
        }).observe(root, { attributes: true, attributeFilter: ['data-moving'] });
      });
    });
    await page.getByTitle('Layout').click();
    await page.locator('[role="menuitemradio"]', { hasText: 'Force-directed' }).click();
    const inWorker = await pending;

    // Bare d3-force on the page, over the same bodies, springs, forces and ticks.
    for (const lib of ['d3-dispatch', 'd3-quadtree', 'd3-timer', 'd3-force']) await page.addScriptTag({ path: join(ROOT, 'node_modules', lib, 'dist', `${lib}.min.js`) });
    const store = new MapStore(new Y.Doc());
    importJSON(store, parseMapJSON(mapFile(5000)));
    const snap = store.snapshot();
    const start = radialLayout(snap, estimateSize);
    const bodies = [...snap.nodes.values()].map((node) => {
      const p = start.get(node.id) ?? { x: 0, y: 0 };
      const s = estimateSize(node);
      return { id: node.id, x: p.x, y: p.y, r: Math.max(s.w, s.h) / 2 + 14, parent: snap.parentOf.get(node.id) ?? null };
    });
    const links = [...snap.edges.values()].map((e) => [e.sourceId, e.targetId, e.strength] as const);
    const ticks = tickCount(bodies.length);
    const bare = await page.evaluate(
      ({ bodies, links, ticks }) => {
        const d3 = (window as unknown as { d3: typeof import('d3-force') }).d3;
        type B = { id: string; x: number; y: number; r: number; parent: string | null; fx?: number; fy?: number };
        const nodes: B[] = bodies.map((x) => ({ ...x }));
        const byId = new Map(nodes.map((n) => [n.id, n]));
        const central = byId.get('n0')!;
        central.fx = central.x;
        central.fy = central.y;
        const springs: { source: B; target: B; rest: number; k: number }[] = [];
        for (const n of nodes) if (n.parent && byId.has(n.parent)) springs.push({ source: n, target: byId.get(n.parent)!, rest: 120 + (n.r + byId.get(n.parent)!.r) * 0.6, k: 0.8 });
        for (const [s, t, strength] of links) if (s !== t) springs.push({ source: byId.get(s)!, target: byId.get(t)!, rest: 260, k: 0.04 * strength });
        let state = (nodes.length * 7919 + springs.length) >>> 0 || 1;
        const t0 = performance.now();
        d3.forceSimulation(nodes)
          .stop()
          .alpha(1)
          .alphaDecay(1 - Math.pow(0.001, 1 / 300))
          .velocityDecay(0.4)
          .randomSource(() => ((state = (Math.imul(state, 1664525) + 1013904223) >>> 0), state / 4294967296))
          .force('springs', d3.forceLink(springs).distance((s) => (s as { rest: number }).rest).strength((s) => (s as { k: number }).k))
          .force('repulsion', d3.forceManyBody().strength(-520).theta(0.9).distanceMax(1400))
          .force('collision', d3.forceCollide<B>().radius((n) => n.r).strength(0.9).iterations(2))
          .force('pullX', d3.forceX(central.x).strength(0.015))
          .force('pullY', d3.forceY(central.y).strength(0.015))
          .tick(ticks);
        return performance.now() - t0;
      },
      { bodies, links, ticks },
    );
    console.log(
      [
        `[bench] force layout of 5,000 ideas (${ticks} ticks)`,
        `  in the layout worker, menu choice to positions on screen: ${fmt(inWorker)}`,
        `  bare d3-force on the page, same forces and ticks:       ${fmt(bare)}`,
        `  ratio ×${(inWorker / bare).toFixed(2)}`,
      ].join('\n'),
    );
  },
  600_000,
);
