import { test, expect, openApp } from './fixtures';
import { readFileSync } from 'node:fs';
import type { Page } from '@playwright/test';

// The map page's panels, search and filter, as a new user meets them on the sample map.

async function openSample(page: Page) {
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'Open a sample map' }).click();
  const canvas = page.getByRole('tree', { name: 'Acute Coronary Syndrome' });
  await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toBeVisible();
  return canvas;
}

const saved = (page: Page) => expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();

test('an idea given a description, tags, a colour and a linked page in the Idea panel keeps them all after a reload', async ({ page }) => {
  const canvas = await openSample(page);
  await canvas.getByRole('treeitem', { name: 'Risk factors' }).click();
  const panel = page.getByRole('complementary', { name: 'Map panel' });
  await expect(panel.getByRole('heading', { name: 'Idea' })).toBeVisible();
  await expect(panel.getByText('Acute Coronary Syndrome → Risk factors')).toBeVisible();

  await panel.getByLabel('Description').fill('Modifiable and fixed risks');
  await panel.getByLabel('Add a tag and press Enter').fill('#prevention');
  await page.keyboard.press('Enter');
  // A tag typed and left without Enter is kept too.
  await panel.getByLabel('Add a tag and press Enter').fill('screening');
  await panel.getByRole('button', { name: 'Teal' }).click();
  await panel.getByRole('button', { name: 'Link a workspace page' }).click();
  await panel.getByLabel('Search pages…').fill('Getting');
  await panel.getByRole('option', { name: /Getting started/ }).click();
  await expect(page.getByText('Linked “Getting started” — it now shows this map in its backlinks')).toBeVisible();
  await expect(panel.getByRole('button', { name: /Getting started/ })).toBeVisible();

  const card = canvas.getByRole('treeitem', { name: 'Risk factors' });
  await expect(card).toHaveAttribute('data-colour', 'teal');
  await expect(card).toContainText('#prevention');
  await expect(card).toContainText('#screening');
  await expect(card).toContainText('Modifiable and fixed risks');

  // Each panel write is one undo step: Undo takes the link away and leaves the colour; Redo brings it back.
  await page.getByRole('button', { name: 'Undo' }).click();
  await expect(panel.getByRole('button', { name: /Getting started/ })).toHaveCount(0);
  await expect(panel.getByRole('button', { name: 'Teal' })).toHaveAttribute('aria-pressed', 'true');
  await page.getByRole('button', { name: 'Redo' }).click();
  await expect(panel.getByRole('button', { name: /Getting started/ })).toBeVisible();
  await saved(page);

  await page.reload();
  await canvas.getByRole('treeitem', { name: 'Risk factors' }).click();
  await expect(panel.getByLabel('Description')).toHaveValue('Modifiable and fixed risks');
  await expect(panel.getByText('#prevention')).toBeVisible();
  await expect(panel.getByText('#screening')).toBeVisible();
  await expect(panel.getByRole('button', { name: 'Teal' })).toHaveAttribute('aria-pressed', 'true');
  await expect(panel.getByRole('button', { name: /Getting started/ })).toBeVisible();

});

test('a link from the Idea panel gets a label and a direction, kept after a reload', async ({ page }) => {
  const canvas = await openSample(page);
  await canvas.getByRole('treeitem', { name: 'Hypertension' }).click();
  const panel = page.getByRole('complementary', { name: 'Map panel' });
  await expect(panel.getByText('Connections · 1')).toBeVisible();
  await panel.getByRole('button', { name: 'Cardiovascular disease · associated with' }).click();
  await expect(panel.getByRole('heading', { name: 'Link' })).toBeVisible();
  await expect(panel.getByText('↕ linked with')).toBeVisible();
  await panel.getByLabel('Label').fill('raises risk of');
  await panel.getByLabel('Has a direction').check();
  await expect(panel.getByText('↓ leads to')).toBeVisible();
  await expect(page.locator('.map-curve.is-link.is-selected polygon')).toHaveCount(1);
  await expect(page.locator('.map-curve.is-link.is-selected text')).toHaveText('raises risk of');
  await saved(page);

  await page.reload();
  await canvas.getByRole('treeitem', { name: 'Hypertension' }).click();
  await expect(panel.getByRole('button', { name: '→ Cardiovascular disease · raises risk of' })).toBeVisible();
  await panel.getByRole('button', { name: '→ Cardiovascular disease · raises risk of' }).click();
  await expect(panel.getByLabel('Has a direction')).toBeChecked();
  // Closing the panel turns it off until asked for again.
  await panel.getByRole('button', { name: 'Close panel' }).click();
  await expect(panel).toHaveCount(0);
  await page.getByRole('button', { name: 'Show map settings' }).click();
  await expect(panel.getByRole('heading', { name: 'Link' })).toBeVisible();
});

test('search lights the matching ideas and dims the rest, Enter moves between matches; a tag filter dims the others', async ({ page }) => {
  const canvas = await openSample(page);
  await canvas.focus();
  await page.keyboard.press('Control+f');
  const field = page.getByRole('searchbox', { name: 'Search ideas, tags and notes' }).or(page.getByLabel('Search ideas, tags and notes'));
  await expect(field).toBeFocused();
  await field.fill('st');
  const idea = (name: string) => canvas.getByRole('treeitem', { name, exact: true });
  const count = page.locator('.map-search-count');
  await expect(count).toHaveText(/^1 of \d+$/);
  const total = Number((await count.textContent())!.split(' of ')[1]);
  expect(total).toBeGreaterThan(1);
  await expect(canvas.locator('.map-card.is-current')).toHaveCount(1);
  await expect(canvas.locator('.map-card.is-match')).toHaveCount(total - 1);
  await expect(idea('Diabetes')).toHaveClass(/is-dim/);
  const first = await canvas.locator('.map-card.is-current').getAttribute('aria-label');
  await page.keyboard.press('Enter');
  await expect(count).toHaveText(`2 of ${total}`);
  const second = await canvas.locator('.map-card.is-current').getAttribute('aria-label');
  expect(second).not.toBe(first);
  await page.keyboard.press('Shift+Enter');
  await expect(count).toHaveText(`1 of ${total}`);
  await field.fill('zzqx');
  await expect(count).toHaveText('No matches');
  await page.keyboard.press('Escape');
  await expect(field).toHaveCount(0);
  await expect(canvas.locator('.map-card.is-dim')).toHaveCount(0);
  await expect(canvas).toBeFocused();

  // Tag two ideas, then filter by that tag.
  for (const name of ['Smoking', 'Diabetes']) {
    // Search brings the idea into the part of the view the panel leaves clear.
    await page.keyboard.press('Control+f');
    await field.fill(name);
    await expect(idea(name)).toHaveClass(/is-current/);
    await page.keyboard.press('Escape');
    await idea(name).click();
    await page.getByLabel('Add a tag and press Enter').fill('lifestyle');
    await page.keyboard.press('Enter');
  }
  await page.getByRole('button', { name: 'Filter by category or tag' }).click();
  const menu = page.getByRole('dialog', { name: 'Filter' });
  await expect(menu.getByText('No tags yet')).toHaveCount(0);
  await menu.getByLabel('#lifestyle').check();
  await expect(idea('Smoking')).not.toHaveClass(/is-dim/);
  await expect(idea('Diabetes')).not.toHaveClass(/is-dim/);
  await expect(idea('Hypertension')).toHaveClass(/is-dim/);
  await menu.getByRole('button', { name: 'Clear filters' }).click();
  await expect(canvas.locator('.map-card.is-dim')).toHaveCount(0);
});

test('the map exports as an SVG that holds every visible idea and a PNG of the map’s size', async ({ page }) => {
  const canvas = await openSample(page);
  const pick = async (label: string, note: string) => {
    await page.getByRole('button', { name: 'Export or import' }).click();
    const download = page.waitForEvent('download');
    await page.getByRole('menuitem', { name: `${label} ${note}` }).click();
    const file = await download;
    return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
  };

  const svg = await pick('SVG image', 'whole map');
  expect(svg.name).toBe('Acute Coronary Syndrome.svg');
  const titles = await canvas.getByRole('treeitem').evaluateAll((cards) => cards.map((c) => c.getAttribute('aria-label')!));
  expect(titles.length).toBeGreaterThan(30);
  const parsed = await page.evaluate((text) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    if (doc.querySelector('parsererror')) return null;
    const root = doc.documentElement;
    const texts = [...doc.querySelectorAll('g[data-idea] text:first-of-type')].map((t) => [...t.querySelectorAll('tspan')].map((s) => s.textContent).join(' '));
    // Each card's drawn size, as measured from the canvas, by idea id.
    const rects = Object.fromEntries([...doc.querySelectorAll('g[data-idea]')].map((g) => [g.getAttribute('data-idea'), Number(g.querySelector('rect')!.getAttribute('height'))]));
    return { tag: root.tagName, width: Number(root.getAttribute('width')), height: Number(root.getAttribute('height')), texts, rects };
  }, svg.bytes.toString('utf8'));
  expect(parsed).not.toBeNull();
  expect(parsed!.tag).toBe('svg');
  expect(parsed!.texts.sort()).toEqual([...titles].sort());
  // Cards are drawn at the sizes measured on the canvas, not estimates.
  const drawn = await canvas.getByRole('treeitem').evaluateAll((cards) => cards.map((c) => [c.getAttribute('data-idea'), (c as HTMLElement).offsetHeight] as const));
  for (const [id, h] of drawn) expect(parsed!.rects[id!]).toBeCloseTo(h, 0);

  const png = await pick('PNG image', 'whole map');
  expect(png.name).toBe('Acute Coronary Syndrome.png');
  expect(png.bytes.subarray(1, 4).toString('ascii')).toBe('PNG');
  // The bitmap is the picture at twice its size (a map this small is never cut down).
  expect(png.bytes.readUInt32BE(16)).toBe(Math.round(parsed!.width * Math.min(2, 8192 / parsed!.width, 8192 / parsed!.height)));
  expect(png.bytes.readUInt32BE(20)).toBe(Math.round(parsed!.height * Math.min(2, 8192 / parsed!.width, 8192 / parsed!.height)));
});

test('in the outline an idea is added and indented with the keyboard, and the canvas shows it after switching back', async ({ page }) => {
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'New map' }).click();
  const canvas = page.getByRole('tree', { name: 'Untitled map' });
  await expect(canvas.getByRole('treeitem', { name: 'Central idea' })).toBeVisible();
  await canvas.focus();
  await page.keyboard.press('Enter');
  await page.keyboard.press('Tab');
  await page.keyboard.type('Roots');
  await page.keyboard.press('Enter');
  await expect(canvas.getByRole('treeitem', { name: 'Roots' })).toBeVisible();

  await page.getByRole('button', { name: 'Outline', exact: true }).click();
  const outline = page.getByRole('tree', { name: 'Map outline' });
  const row = (name: string) => outline.getByRole('treeitem', { name, exact: true });
  await expect(row('Roots')).toHaveAttribute('aria-level', '2');
  await row('Roots').getByLabel('Idea title').focus();
  // Enter adds a sibling after a childless idea; Tab indents it under Roots.
  await page.keyboard.press('Enter');
  await expect(outline.getByRole('treeitem', { name: 'Untitled' }).getByLabel('Idea title')).toBeFocused();
  await page.keyboard.type('Root hairs');
  await page.keyboard.press('Tab');
  await expect(row('Root hairs')).toHaveAttribute('aria-level', '3');
  await expect(row('Root hairs').getByLabel('Idea title')).toBeFocused();
  await expect(row('Roots').getByRole('button', { name: 'Roots: 1 idea inside' })).toBeVisible();
  // Up moves to the row above.
  await page.keyboard.press('ArrowUp');
  await expect(row('Roots').getByLabel('Idea title')).toBeFocused();

  await page.getByRole('button', { name: 'Canvas', exact: true }).click();
  await expect(outline).toHaveCount(0);
  await expect(canvas.getByRole('treeitem', { name: 'Root hairs' })).toBeVisible();
  await expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();

  // The view choice and the new idea both survive a reload of the window.
  await page.getByRole('button', { name: 'Outline', exact: true }).click();
  await page.reload();
  await expect(row('Root hairs')).toHaveAttribute('aria-level', '3');
});

test('a notes page carries its map banner and goes back to the map on its idea; "?" opens the shortcut sheet; the map title field names the page', async ({ page }) => {
  const canvas = await openSample(page);
  await canvas.focus();
  await page.keyboard.press('Control+f');
  await page.getByLabel('Search ideas, tags and notes').fill('Smoking');
  await page.keyboard.press('Escape');
  await canvas.getByRole('treeitem', { name: 'Smoking' }).click();
  await page.getByRole('complementary', { name: 'Map panel' }).getByRole('button', { name: /Create notes page/ }).click();
  const banner = page.getByRole('region', { name: 'Map notes' });
  await expect(banner).toContainText('Notes for an idea in Acute Coronary Syndrome · Acute Coronary Syndrome → Risk factors → Smoking');
  await banner.getByRole('button', { name: 'Back to map' }).click();
  await expect(canvas.getByRole('treeitem', { name: 'Smoking' })).toHaveAttribute('aria-selected', 'true');
  await expect(page.getByRole('complementary', { name: 'Map panel' }).getByRole('button', { name: /Open notes page/ })).toBeVisible();

  await canvas.focus();
  await page.keyboard.press('Escape');
  await page.keyboard.press('?');
  const sheet = page.getByRole('dialog', { name: 'Neural map shortcuts' });
  await expect(sheet.getByRole('row', { name: /Rename F2 or start typing · click a selected idea’s title/ })).toBeVisible();
  await sheet.getByRole('button', { name: 'Done' }).click();
  await expect(sheet).toHaveCount(0);
  await expect(canvas).toBeFocused();

  const field = page.getByRole('textbox', { name: 'Map title' });
  await field.fill('ACS revision');
  await page.keyboard.press('Enter');
  await expect(page.getByRole('tree', { name: 'ACS revision' })).toBeFocused();
  const id = await page.evaluate(() => location.hash.replace('#/page/', '').split('?')[0]);
  expect(await page.evaluate((pageId) => window.__app!.store.getPage(pageId)?.title, id)).toBe('ACS revision');
});

test('Link ideas links the selected idea to the next one clicked; Escape leaves link mode', async ({ page }) => {
  const canvas = await openSample(page);
  const panel = page.getByRole('complementary', { name: 'Map panel' });
  const linkButton = page.getByRole('button', { name: 'Link ideas' });
  await expect(linkButton).toBeDisabled();
  await canvas.getByRole('treeitem', { name: 'Hypertension' }).click();
  await panel.getByRole('button', { name: 'Close panel' }).click();
  await linkButton.click();
  await expect(page.getByText('Now click the idea to link to (Esc to cancel)')).toBeVisible();
  await expect(linkButton).toHaveAttribute('aria-pressed', 'true');
  await page.keyboard.press('Escape');
  await expect(linkButton).toHaveAttribute('aria-pressed', 'false');
  await expect(canvas.getByRole('treeitem', { name: 'Hypertension' })).toHaveAttribute('aria-selected', 'true');

  await linkButton.click();
  await canvas.getByRole('treeitem', { name: 'Diabetes' }).click();
  await expect(linkButton).toHaveAttribute('aria-pressed', 'false');
  await expect(canvas.getByRole('treeitem', { name: 'Diabetes' })).toHaveAttribute('aria-selected', 'true');
  await page.getByRole('button', { name: 'Show map settings' }).click();
  await expect(panel.getByRole('button', { name: 'Hypertension' })).toBeVisible();
  await expect(panel.getByText('Connections · 2')).toBeVisible();
});

test('files attached to an idea are listed, flagged on its card, kept after a reload and removable', async ({ page }) => {
  const canvas = await openSample(page);
  await canvas.getByRole('treeitem', { name: 'Hypertension' }).click();
  const panel = page.getByRole('complementary', { name: 'Map panel' });
  await panel.getByLabel('Attach a file').setInputFiles([
    { name: 'bp-chart.txt', mimeType: 'text/plain', buffer: Buffer.from('120/80') },
    { name: 'guideline.txt', mimeType: 'text/plain', buffer: Buffer.from('NICE') },
  ]);
  await expect(panel.getByRole('button', { name: 'bp-chart.txt', exact: true })).toBeVisible();
  await expect(panel.getByRole('button', { name: 'guideline.txt', exact: true })).toBeVisible();
  await expect(canvas.getByRole('treeitem', { name: 'Hypertension' }).getByTitle('2 attachments')).toBeVisible();
  await expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();
  await page.reload();
  await canvas.getByRole('treeitem', { name: 'Hypertension' }).click();
  await expect(panel.getByRole('button', { name: 'guideline.txt', exact: true })).toBeVisible();
  const popup = page.waitForEvent('popup');
  await panel.getByRole('button', { name: 'bp-chart.txt', exact: true }).click();
  expect((await popup).url()).toMatch(/^blob:/);
  await panel.getByRole('button', { name: 'Remove bp-chart.txt' }).click();
  await expect(panel.getByRole('button', { name: 'bp-chart.txt', exact: true })).toHaveCount(0);
  await expect(canvas.getByRole('treeitem', { name: 'Hypertension' }).getByTitle('1 attachment')).toBeVisible();
});

test('several selected ideas take one colour in one undo step and become a named group', async ({ page }) => {
  const canvas = await openSample(page);
  await canvas.getByRole('treeitem', { name: 'Hypertension' }).click();
  await page.getByRole('complementary', { name: 'Map panel' }).getByRole('button', { name: 'Close panel' }).click();
  await canvas.getByRole('treeitem', { name: 'Diabetes' }).click({ modifiers: ['Shift'] });
  await page.getByRole('button', { name: 'Show map settings' }).click();
  const panel = page.getByRole('complementary', { name: 'Map panel' });
  await expect(panel.getByRole('heading', { name: '2 ideas selected' })).toBeVisible();
  await panel.getByRole('button', { name: 'Violet' }).click();
  for (const name of ['Hypertension', 'Diabetes']) await expect(canvas.getByRole('treeitem', { name })).toHaveAttribute('data-colour', 'violet');
  await page.getByRole('button', { name: 'Undo' }).click();
  for (const name of ['Hypertension', 'Diabetes']) await expect(canvas.getByRole('treeitem', { name })).toHaveAttribute('data-colour', 'amber');

  await panel.getByLabel('Group').selectOption({ label: 'New group…' });
  const dialog = page.getByRole('dialog', { name: 'New group' });
  await expect(dialog.getByRole('heading', { name: 'Group 2 ideas' })).toBeVisible();
  await dialog.getByLabel('Group name').fill('Modifiable');
  await dialog.getByRole('button', { name: 'Create group' }).click();
  await expect(dialog).toHaveCount(0);
  await expect(canvas.locator('.map-group text')).toHaveText('Modifiable');
  await expect(panel.getByLabel('Group')).toHaveValue(/.+/);
});

test('the Map panel counts the map and switches the canvas to light, kept on this device', async ({ page }) => {
  const canvas = await openSample(page);
  await page.getByRole('button', { name: 'Show map settings' }).click();
  const panel = page.getByRole('complementary', { name: 'Map panel' });
  await expect(panel.getByRole('heading', { name: 'Map' })).toBeVisible();
  await expect(panel.getByText('36 ideas · 3 links · 0 groups')).toBeVisible();
  await expect(canvas).toHaveCSS('background-color', 'rgb(17, 17, 19)');
  await panel.getByRole('button', { name: 'Light' }).click();
  await expect(canvas).toHaveCSS('background-color', 'rgb(245, 243, 238)');
  await page.reload();
  await expect(canvas.getByRole('treeitem', { name: 'Risk factors' })).toBeVisible();
  await expect(canvas).toHaveCSS('background-color', 'rgb(245, 243, 238)');
});
