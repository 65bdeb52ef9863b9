import * as Y from 'yjs';
import { test, expect, openApp } from './fixtures';
import { computeLayout } from '../maps/layouts';
import { importJSON, MapStore, parseMapJSON } from '../maps/store';

// A 1,000-idea map switched to the force layout: the window keeps answering
// while the layout is computed, and the cards end where the layout puts them.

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

  // A probe timer notes when it gets a turn; the layout is computed between the menu choice and the cards starting to move.
  await page.evaluate(() => {
    const w = window as unknown as { __ticks: number[]; __pendingEnd: number | null };
    w.__ticks = [];
    w.__pendingEnd = null;
    const tick = () => w.__ticks.push(performance.now());
    setInterval(tick, 10);
    const root = document.querySelector('.map-canvas')!;
    new MutationObserver(() => {
      if (w.__pendingEnd === null && root.getAttribute('data-moving') !== 'layout' && w.__ticks.length > 0 && root.hasAttribute('data-seen-pending')) w.__pendingEnd = performance.now();
      if (root.getAttribute('data-moving') === 'layout') root.setAttribute('data-seen-pending', '');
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
        const w = window as unknown as { __pendingEnd: number | null };
        const check = () => (w.__pendingEnd !== null ? resolve() : setTimeout(check, 50));
        check();
      }),
  );
  const root = page.locator('.map-canvas');
  await expect(root).not.toHaveAttribute('data-moving', { timeout: 60_000 });
  const { ticks, pendingEnd } = await page.evaluate(() => {
    const w = window as unknown as { __ticks: number[]; __pendingEnd: number | null };
    return { ticks: w.__ticks, pendingEnd: w.__pendingEnd };
  });
  expect(pendingEnd).not.toBeNull();
  await expect(page.getByTitle('Layout')).toHaveText('Force-directed');
  const during = [chosen, ...ticks.filter((t) => t > chosen && t < pendingEnd!), pendingEnd!];
  const gaps = during.slice(1).map((t, i) => t - during[i]);
  console.log(`[journey] force layout of 1,000 ideas pending for ${Math.round(pendingEnd! - chosen)} ms, longest gap between probe turns ${Math.round(Math.max(...gaps))} ms`);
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
