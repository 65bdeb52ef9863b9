import type { Page } from '@playwright/test';
import { test, expect, openApp } from './fixtures';

// A map page fits its window: the canvas runs from under the page's header to the window's
// bottom edge, the minimap shows in full, and the page itself has nothing to scroll.

interface Fit {
  window: { width: number; height: number };
  canvas: { top: number; bottom: number; left: number; right: number };
  minimap: { top: number; bottom: number; left: number; right: number };
  header: number;
  overflow: number;
}

function measure(page: Page): Promise<Fit> {
  return page.evaluate(() => {
    const box = (el: Element | null) => {
      const r = el!.getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, left: r.left, right: r.right };
    };
    const scroller = document.getElementById('route-scroll')!;
    return {
      window: { width: window.innerWidth, height: window.innerHeight },
      canvas: box(document.querySelector('.map-canvas')),
      minimap: box(document.querySelector('[role="img"][aria-label="Minimap"]')),
      header: document.querySelector('.page-head')!.getBoundingClientRect().bottom,
      overflow: scroller.scrollHeight - scroller.clientHeight,
    };
  });
}

async function expectFits(page: Page) {
  // The canvas follows a resize on the next frames: wait until it has reached the bottom edge.
  await expect.poll(async () => {
    const fit = await measure(page);
    return Math.round(fit.window.height - fit.canvas.bottom);
  }).toBe(0);
  const fit = await measure(page);
  expect(fit.overflow).toBeLessThanOrEqual(0);
  expect(fit.canvas.top).toBeGreaterThan(fit.header);
  expect(fit.canvas.top).toBeGreaterThanOrEqual(0);
  expect(fit.canvas.right).toBeLessThanOrEqual(fit.window.width + 0.5);
  for (const side of ['top', 'left'] as const) expect(fit.minimap[side]).toBeGreaterThanOrEqual(fit.canvas[side]);
  expect(fit.minimap.bottom).toBeLessThanOrEqual(fit.canvas.bottom + 0.5);
  expect(fit.minimap.right).toBeLessThanOrEqual(fit.canvas.right + 0.5);
  // Scrolling the page, had it anything to scroll, must not move the map.
  await page.locator('#route-scroll').evaluate((el) => el.scrollTo(0, 10_000));
  expect(await page.locator('#route-scroll').evaluate((el) => el.scrollTop)).toBe(0);
}

const sizes = [
  { from: { width: 1280, height: 820 }, to: { width: 720, height: 480 } },
  { from: { width: 720, height: 480 }, to: { width: 1280, height: 820 } },
];

for (const { from, to } of sizes) {
  test(`at ${from.width} × ${from.height} the whole map shows without the page scrolling, and still does at ${to.width} × ${to.height}`, async ({ page }) => {
    await page.setViewportSize(from);
    await openApp(page, '/?debug#/maps');
    await page.getByRole('button', { name: 'Open a sample map' }).click();
    const canvas = page.getByRole('tree', { name: 'Acute Coronary Syndrome' });
    await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toBeVisible();
    await expect(page.getByRole('img', { name: 'Minimap' })).toBeVisible();
    await expectFits(page);

    await page.setViewportSize(to);
    await expectFits(page);
    await page.setViewportSize(from);
    await expectFits(page);
  });
}

test('a map page has one title field, the map’s own, and it renames the page', async ({ page }) => {
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'New map' }).click();
  await expect(page.getByRole('tree', { name: 'Untitled map' })).toBeVisible();
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveCount(0);
  const field = page.getByRole('textbox', { name: 'Map title' });
  await expect(field).toHaveCount(1);
  await field.fill('Garden plan');
  await expect(page.getByRole('tree', { name: 'Garden plan' })).toBeVisible();
  await page.reload();
  await expect(page.getByRole('textbox', { name: 'Map title' })).toHaveValue('Garden plan');
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveCount(0);
});

test('a map with a cover still shows in full in a 720 × 480 window, after a reload too', async ({ page }) => {
  await page.setViewportSize({ width: 720, height: 480 });
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'Open a sample map' }).click();
  await expect(page.getByRole('tree', { name: 'Acute Coronary Syndrome' }).getByRole('treeitem', { name: 'Risk factors' })).toBeVisible();
  await page.locator('.page-head').hover();
  await page.getByRole('button', { name: 'Add cover' }).click();
  await expect(page.locator('.page-cover')).toBeVisible();
  await expectFits(page);
  await page.reload();
  await expect(page.locator('.page-cover')).toBeVisible();
  await expect(page.getByRole('img', { name: 'Minimap' })).toBeVisible();
  await expectFits(page);
});
