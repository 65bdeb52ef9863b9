import type { Page } from '@playwright/test';
import { test, expect, openApp } from './fixtures';
import { fromMinimap, minimapFrame } from '../maps/canvas/minimap';
import type { Box } from '../maps/canvas/mapScene';

// The canvas around the cards: the minimap, the map preferences and reduced motion.

async function openSample(page: Page) {
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'Open a sample map' }).click();
  const canvas = page.getByRole('tree', { name: 'Acute Coronary Syndrome' });
  await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toBeVisible();
  return canvas;
}

interface SceneNow {
  cards: Box | undefined;
  view: Box;
  centre: { x: number; y: number };
}

/** What the minimap is drawn from, read from the page: the cards' world boxes and the visible world. */
function sceneNow(page: Page): Promise<SceneNow> {
  return page.locator('.map-canvas').evaluate((root) => {
    const world = root.querySelector<HTMLElement>('.map-world')!;
    const m = /translate\(([-\d.e]+)px, ([-\d.e]+)px\) scale\(([-\d.e]+)\)/.exec(world.style.transform)!;
    const [x, y, zoom] = [Number(m[1]), Number(m[2]), Number(m[3])];
    let cards: Box | undefined;
    for (const el of root.querySelectorAll<HTMLElement>('[data-idea]')) {
      const t = /translate\(([-\d.e]+)px, ([-\d.e]+)px\)/.exec(el.style.transform)!;
      const [cx, cy, w, h] = [Number(t[1]), Number(t[2]), el.offsetWidth, el.offsetHeight];
      const b = { minX: cx - w / 2, minY: cy - h / 2, maxX: cx + w / 2, maxY: cy + h / 2 };
      cards = cards ? { minX: Math.min(cards.minX, b.minX), minY: Math.min(cards.minY, b.minY), maxX: Math.max(cards.maxX, b.maxX), maxY: Math.max(cards.maxY, b.maxY) } : b;
    }
    const [W, H] = [root.clientWidth, root.clientHeight];
    return { cards, view: { minX: -x / zoom, minY: -y / zoom, maxX: (W - x) / zoom, maxY: (H - y) / zoom }, centre: { x: (W / 2 - x) / zoom, y: (H / 2 - y) / zoom } };
  });
}

/** Presses (or drags to) a minimap point; the world point drawn there must come to the middle of the view. */
async function expectCentredOn(page: Page, point: { x: number; y: number }, drawnFrom: SceneNow) {
  const frame = minimapFrame(drawnFrom.cards, drawnFrom.view);
  const wanted = fromMinimap(frame, point);
  // Within a minimap pixel of the point pressed.
  await expect.poll(async () => Math.hypot((await sceneNow(page)).centre.x - wanted.x, (await sceneNow(page)).centre.y - wanted.y)).toBeLessThan(1 / frame.scale);
}

test('pressing and dragging on the minimap moves the view there', async ({ page }) => {
  const canvas = await openSample(page);
  const minimap = page.getByRole('img', { name: 'Minimap' });
  // With the Idea panel open the minimap moves to its left.
  await canvas.getByRole('treeitem', { name: 'Risk factors' }).click();
  await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toHaveAttribute('aria-selected', 'true');
  await expect(minimap).toBeVisible();
  // The page scrolls to the foot of the map view, where the minimap sits.
  await minimap.scrollIntoViewIfNeeded();
  const box = (await minimap.boundingBox())!;
  const risk = canvas.getByRole('treeitem', { name: 'Risk factors' });
  const before = (await risk.boundingBox())!;

  // A press near the lower left corner centres the view on the world point drawn there.
  const press = { x: 30, y: box.height - 24 };
  // While the view moves the minimap redraws now and then; points are read off it once it shows the view.
  const settled = () => expect(minimap).not.toHaveAttribute('data-pending');
  await settled();
  const drawn = await sceneNow(page);
  await page.mouse.click(box.x + press.x, box.y + press.y);
  await expectCentredOn(page, press, drawn);
  const after = (await risk.boundingBox())!;
  expect(Math.hypot(after.x - before.x, after.y - before.y)).toBeGreaterThan(40);
  // Same zoom: the card keeps its size.
  expect(after.width).toBeCloseTo(before.width, 0);

  // A drag carries the view along: each move centres on the point under the pointer, read from the minimap as drawn then.
  const end = { x: box.width - 40, y: 30 };
  await page.mouse.move(box.x + press.x, box.y + press.y);
  await page.mouse.down();
  await page.mouse.move(box.x + end.x - 20, box.y + end.y + 10, { steps: 5 });
  await expect(async () => {
    await settled();
    const last = await sceneNow(page);
    await page.mouse.move(box.x + end.x, box.y + end.y);
    await expectCentredOn(page, end, last);
  }).toPass();
  await page.mouse.up();
  // The presses did not reach the canvas, where a press on empty space clears the selection.
  await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toHaveAttribute('aria-selected', 'true');
});

test('the light canvas, the living animation, the texture and the minimap are kept after a reload', async ({ page }) => {
  const canvas = await openSample(page);
  // Journeys start with the animation paused; the toolbar switch plays it.
  const animation = page.getByRole('button', { name: 'Living animation' });
  await expect(animation).toHaveAttribute('title', 'Play the living animation');
  await animation.click();
  await expect(animation).toHaveAttribute('title', 'Pause the living animation');
  await expect(canvas).toHaveAttribute('data-breathing', '');
  await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toHaveCSS('animation-name', 'nm-breathe');

  await page.getByRole('button', { name: 'Show map settings' }).click();
  const panel = page.getByRole('complementary', { name: 'Map panel' });
  await panel.getByRole('button', { name: 'Light' }).click();
  await panel.getByRole('checkbox', { name: 'Living animation (breathing, impulses)' }).uncheck();
  await panel.getByRole('checkbox', { name: 'Faint neural texture' }).check();
  await panel.getByRole('checkbox', { name: 'Minimap' }).uncheck();

  const check = async () => {
    await expect(canvas).toHaveCSS('background-color', 'rgb(245, 243, 238)');
    await expect(animation).toHaveAttribute('title', 'Play the living animation');
    await expect(animation).toHaveAttribute('aria-pressed', 'false');
    await expect(canvas).not.toHaveAttribute('data-breathing');
    await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toHaveCSS('animation-name', 'none');
    await expect(canvas.locator('.map-texture')).toBeVisible();
    await expect(page.getByRole('img', { name: 'Minimap' })).toHaveCount(0);
  };
  await check();
  await page.reload();
  await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toBeVisible();
  await check();

  // Turned on again from the panel.
  await page.getByRole('button', { name: 'Show map settings' }).click();
  await panel.getByRole('checkbox', { name: 'Living animation (breathing, impulses)' }).check();
  await expect(animation).toHaveAttribute('title', 'Pause the living animation');
  await expect(canvas).toHaveAttribute('data-breathing', '');
});

test('with reduced motion the animation is off, cards jump to a new layout instead of gliding, also after a reload', async ({ page }) => {
  await page.emulateMedia({ reducedMotion: 'reduce' });
  const canvas = await openSample(page);
  const check = async () => {
    const animation = page.getByRole('button', { name: 'Living animation' });
    await expect(animation).toHaveAttribute('title', 'Animation is off because your system asks for reduced motion');
    await expect(animation).toBeDisabled();
    await expect(canvas).not.toHaveAttribute('data-breathing');
    await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toHaveCSS('animation-name', 'none');
  };
  await check();
  await page.reload();
  await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toBeVisible();
  await check();

  // Note every state the canvas passes through while the layout changes: it never glides.
  await page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { __moving: string[] }).__moving = seen;
    const root = document.querySelector('.map-canvas')!;
    new MutationObserver(() => seen.push(root.getAttribute('data-moving') ?? '')).observe(root, { attributes: true, attributeFilter: ['data-moving'] });
  });
  const risk = canvas.getByRole('treeitem', { name: 'Risk factors' });
  const before = (await risk.boundingBox())!;
  await page.getByTitle('Layout').click();
  await page.getByRole('menuitemradio', { name: 'Hierarchy · top-down' }).click();
  await expect(page.getByTitle('Layout')).toHaveText('Hierarchy');
  await expect(canvas).not.toHaveAttribute('data-moving');
  expect(await risk.boundingBox()).not.toEqual(before);
  expect(await page.evaluate(() => (window as unknown as { __moving: string[] }).__moving)).not.toContain('cards');
});

test('with Space held a drag that starts on a card pans the view; a quick pan keeps gliding after release', async ({ page }) => {
  const canvas = await openSample(page);
  const risk = canvas.getByRole('treeitem', { name: 'Risk factors' });
  const hub = canvas.getByRole('treeitem', { name: 'Acute Coronary Syndrome' });
  await canvas.focus();
  const a = (await risk.boundingBox())!;
  const h = (await hub.boundingBox())!;
  await page.keyboard.down(' ');
  await page.mouse.move(a.x + a.width / 2, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(a.x + a.width / 2 + 120, a.y + a.height / 2 + 40, { steps: 6 });
  await page.mouse.up();
  await page.keyboard.up(' ');
  // Everything moved together: the card kept its place relative to the central idea.
  await expect(canvas).not.toHaveAttribute('data-moving');
  const a2 = (await risk.boundingBox())!;
  const h2 = (await hub.boundingBox())!;
  expect(a2.x - a.x).toBeGreaterThan(100);
  expect(a2.x - h2.x).toBeCloseTo(a.x - h.x, 0);
  await expect(page.getByText('arranges this view automatically')).toHaveCount(0);

  // A fast pan on empty space: the view goes on moving after the button is up.
  const box = (await canvas.boundingBox())!;
  const start = { x: box.x + 40, y: box.y + box.height - 60 };
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  for (let i = 1; i <= 5; i++) await page.mouse.move(start.x + i * 30, start.y);
  await page.mouse.up();
  const released = (await hub.boundingBox())!.x;
  await expect(canvas).not.toHaveAttribute('data-moving');
  expect((await hub.boundingBox())!.x).toBeGreaterThan(released + 5);
});
