import * as Y from 'yjs';
import { test, expect, openApp } from './fixtures';
import { computeLayout } from '../maps/layouts';
import { importJSON, MapStore, parseMapJSON } from '../maps/store';

// A 1,000-idea map switched to the force layout: the window keeps answering
// while the layout is computed, and the cards end where the layout puts them.

interface Probe {
  __ticks: number[];
  __pending: { start: number | null; end: number | null };
}

/** A map file of n ideas: short titles only, so a card is the same size at every zoom. */
function bigMapFile(n: number) {
  const nodes = [];
  for (let i = 0; i < n; i++) {
    nodes.push({
      id: `n${i}`,
      parentId: i === 0 ? null : `n${Math.floor((i - 1) / 4)}`,
      order: `a${String(i).padStart(4, '0')}`,
      title: `Idea ${i}`,
      size: i === 0 ? 3 : 2,
      x: (i % 40) * 200,
      y: Math.floor(i / 40) * 90,
    });
  }
  const edges = [];
  for (let k = 0; k < n / 20; k++) edges.push({ id: `e${k}`, sourceId: `n${(k * 37) % n}`, targetId: `n${(k * 91 + 5) % n}`, strength: 1 + (k % 5), directed: false, label: '' });
  return { format: 'tesk.neural-map', version: 1, title: 'Big map', meta: { centralNodeId: 'n0', layout: 'free' }, viewport: null, nodes, edges, groups: [] };
}

test('the force layout of 1,000 ideas is computed while the window keeps answering, and the cards end at its positions', async ({ page }) => {
  test.setTimeout(120_000);
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'New map' }).click();
  let canvas = page.getByRole('tree', { name: 'Untitled map' });
  await expect(canvas.getByRole('treeitem', { name: 'Central idea' })).toBeVisible();

  const file = bigMapFile(1000);
  await page.getByTitle('Export or import').click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('menuitem', { name: /Import JSON/ }).click();
  await (await chooser).setFiles({ name: 'big.neuralmap.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(file)) });
  await expect(page.getByText('Imported 1000 ideas')).toBeVisible({ timeout: 30_000 });
  // The untitled page takes the file's title.
  canvas = page.getByRole('tree', { name: 'Big map' });
  await expect(canvas.locator('[data-idea]')).toHaveCount(1000);
  await expect(canvas).not.toHaveAttribute('data-moving');

  // A probe timer notes when it gets a turn, and the page notes when the canvas marks the layout pending and when it is done.
  await page.evaluate(() => {
    const w = window as unknown as Probe;
    w.__ticks = [];
    w.__pending = { start: null, end: null };
    setInterval(() => w.__ticks.push(performance.now()), 10);
    const root = document.querySelector('.map-canvas')!;
    new MutationObserver(() => {
      const moving = root.getAttribute('data-moving');
      if (moving === 'layout' && w.__pending.start === null) w.__pending.start = performance.now();
      else if (moving !== 'layout' && w.__pending.start !== null && w.__pending.end === null) w.__pending.end = performance.now();
    }).observe(root, { attributes: true, attributeFilter: ['data-moving'] });
  });
  await page.getByTitle('Layout').click();
  // Found by a plain selector: a query by role walks 1,000 cards on the page's thread, which the probe would count.
  const choice = page.locator('[role="menuitemradio"]', { hasText: 'Force-directed' });
  await choice.waitFor();
  const chosen: number = await page.evaluate(() => performance.now());
  await choice.click();
  // Waited for inside the page: Playwright's own polling would take turns on the page's thread that the probe counts.
  await page.evaluate(
    () =>
      new Promise<void>((resolve) => {
        const w = window as unknown as Probe;
        const check = () => (w.__pending.end !== null ? resolve() : setTimeout(check, 50));
        check();
      }),
  );
  await expect(page.locator('.map-canvas')).not.toHaveAttribute('data-moving', { timeout: 60_000 });
  await expect(page.getByTitle('Layout')).toHaveText('Force-directed');
  const { ticks, pending } = await page.evaluate(() => {
    const w = window as unknown as Probe;
    return { ticks: w.__ticks, pending: w.__pending };
  });
  const { start, end } = pending as { start: number; end: number };
  expect(start).toBeGreaterThan(chosen);
  // While the layout is computed (from the canvas marking it pending to its positions taking over) the window keeps answering.
  const during = [start, ...ticks.filter((t) => t > start && t < end), end];
  const gaps = during.slice(1).map((t, i) => t - during[i]);
  const withClick = [chosen, ...ticks.filter((t) => t > chosen && t < end), end];
  const clickGap = Math.max(...withClick.slice(1).map((t, i) => t - withClick[i]));
  console.log(`[journey] force layout of 1,000 ideas pending for ${Math.round(end - start)} ms; longest wait for the probe ${Math.round(Math.max(...gaps))} ms (${Math.round(clickGap)} ms counting the menu click)`);
  expect(end - start).toBeGreaterThan(200);
  expect(Math.max(...gaps)).toBeLessThan(100);

  // Where the cards stand, in world units, and the sizes they were laid out with.
  const drawn = await canvas.locator('[data-idea]').evaluateAll((cards) =>
    cards.map((c) => {
      const el = c as HTMLElement;
      const m = /translate\(([-\d.]+)px, ([-\d.]+)px\)/.exec(el.style.transform)!;
      return { id: el.dataset.idea!, x: Number(m[1]), y: Number(m[2]), w: el.offsetWidth, h: el.offsetHeight };
    }),
  );
  const store = new MapStore(new Y.Doc());
  importJSON(store, parseMapJSON(file));
  store.setLayout('force');
  const sizes = new Map(drawn.map((d) => [d.id, { w: d.w, h: d.h }]));
  const expected = computeLayout(store.snapshot(), 'force', { sizeOf: (node) => sizes.get(node.id)! });
  expect(drawn.every((d) => d.w > 0)).toBe(true);
  const off = drawn.filter((d) => Math.abs(d.x - expected.get(d.id)!.x) > 0.5 || Math.abs(d.y - expected.get(d.id)!.y) > 0.5);
  expect(off).toEqual([]);
});

test('far away, minor ideas are drawn as coloured marks in place of their cards', async ({ page }) => {
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'Open a sample map' }).click();
  const canvas = page.getByRole('tree', { name: 'Acute Coronary Syndrome' });
  const minor = canvas.getByRole('treeitem', { name: 'Hypertension' });
  await expect(minor).toBeVisible();
  const id = await minor.getAttribute('data-idea');
  // Zoomed out with the keyboard, past the far threshold of 0.2 for a map of 36 cards.
  await canvas.focus();
  await page.keyboard.press('0');
  await expect(page.getByLabel('Zoom', { exact: true })).toHaveText('100%');
  for (let i = 0; i < 8; i++) await page.keyboard.press('-');
  await expect(page.getByLabel('Zoom', { exact: true })).toHaveText('17%');
  await expect(canvas).toHaveAttribute('data-detail', 'far');
  // See-through in place of the mark, still listed for assistive technology.
  await expect(minor).toHaveCSS('opacity', '0');
  await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toBeVisible();
  // The activity layer has drawn a mark where the hidden card is.
  const drawn = await page.locator('.map-activity').evaluate((el, id) => {
    const c = el as HTMLCanvasElement;
    const card = document.querySelector<HTMLElement>(`[data-idea="${id}"]`)!;
    const r = card.getBoundingClientRect();
    const box = c.getBoundingClientRect();
    const ratio = c.width / box.width;
    const x = Math.round((r.left + r.width / 2 - box.left) * ratio);
    const y = Math.round((r.top + r.height / 2 - box.top) * ratio);
    return c.getContext('2d')!.getImageData(x - 2, y - 2, 5, 5).data.some((v, i) => i % 4 === 3 && v > 0);
  }, id);
  expect(drawn).toBe(true);
  // Back near, the card is a card again.
  await page.keyboard.press('0');
  await expect(minor).toHaveCSS('opacity', '1');
});
