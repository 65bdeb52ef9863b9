import type { Page } from '@playwright/test';
import { test, expect, openApp } from './fixtures';

// The first paint loads only the shell, the start page and the editor; the views used later
// arrive on idle after it, and the large libraries only when first used.

/** Every file of a kind the page asks for, by file name, as it asks. */
function recordRequests(page: Page, extensions: readonly string[]): string[] {
  const names: string[] = [];
  page.on('request', (request) => {
    const url = new URL(request.url());
    if (extensions.some((extension) => url.pathname.endsWith(extension))) names.push(url.pathname.split('/').pop()!);
  });
  return names;
}

const recordScripts = (page: Page) => recordRequests(page, ['.js', '.mjs']);

const LATE = [
  ['the maps home', /^MapsHome-/],
  ['the map page', /^MapPageBody-/],
  ['the Word import', /^mammoth-/],
  ['the PDF reader', /pdf/i],
  ['the equation renderer', /^katex-/],
  ['the export dialog', /^ExportDialog-/],
  ['the import dialog', /^ImportDialog-/],
  ['the settings', /^SettingsDialog-/],
  ['the database views', /^DatabaseView-/],
] as const;

// Fetched on idle once the window has settled, so their first use waits for nothing.
const IDLE = [
  ['the search dialog', /^SearchDialog-/],
  ['the settings', /^SettingsDialog-/],
  ['the export dialog', /^ExportDialog-/],
  ['the import dialog', /^ImportDialog-/],
  ['the maps home', /^MapsHome-/],
  ['the database views', /^DatabaseView-/],
] as const;
// Only when something needs them.
const HEAVY = [
  ['the map page', /^MapPageBody-/],
  ['the Word import', /^mammoth-/],
  ['the PDF reader', /pdf/i],
  ['the equation renderer', /^katex-/],
] as const;

const loaded = (scripts: string[], pattern: RegExp) => scripts.some((name) => pattern.test(name));

test('the first paint loads none of the late parts, idle time fetches the views but no heavy library, and a map loads its own', async ({ page }) => {
  const scripts = recordScripts(page);
  await openApp(page);
  await expect(page.getByRole('navigation').first()).toBeVisible();
  const atFirstPaint = [...scripts];
  expect(atFirstPaint.some((name) => name.startsWith('index-'))).toBe(true);
  for (const [what, pattern] of LATE) expect(loaded(atFirstPaint, pattern), `${what} loaded at start`).toBe(false);

  await page.locator('html[data-views-preloaded]').waitFor({ state: 'attached' });
  for (const [what, pattern] of IDLE) expect(loaded(scripts, pattern), `${what} fetched on idle`).toBe(true);
  await page.waitForLoadState('networkidle');
  for (const [what, pattern] of HEAVY) expect(loaded(scripts, pattern), `${what} loaded on idle`).toBe(false);
  // Each module once: a preload must not make a second request for the same file.
  expect(scripts.filter((name, i) => scripts.indexOf(name) !== i)).toEqual([]);

  await page.goto('/?debug#/maps');
  await expect(page.getByRole('heading', { name: 'Neural Maps' })).toBeVisible();
  expect(loaded(scripts, /^MapsHome-/)).toBe(true);
  await page.getByRole('button', { name: 'New map' }).click();
  await expect(page.getByRole('tree', { name: 'Untitled map' }).getByRole('treeitem', { name: 'Central idea' })).toBeVisible();
  expect(loaded(scripts, /^MapPageBody-/)).toBe(true);
  for (const pattern of [/^mammoth-/, /pdf/i, /^katex-/]) expect(loaded(scripts, pattern), String(pattern)).toBe(false);
});

test('an equation on a page loads its renderer and is drawn, also straight after a reload', async ({ page }) => {
  const scripts = recordScripts(page);
  await openApp(page);
  await page.getByRole('button', { name: 'New page' }).first().click();
  const body = page.locator('.ProseMirror').first();
  await body.click();
  await page.keyboard.type('/equation');
  await page.keyboard.press('Enter');
  await page.keyboard.type('x^2');
  await page.keyboard.press('Enter');
  await expect(body.locator('.katex-display')).toBeVisible();
  expect(loaded(scripts, /^katex-/)).toBe(true);

  scripts.length = 0;
  await page.reload();
  await expect(page.locator('.ProseMirror').first().locator('.katex-display')).toBeVisible();
  expect(loaded(scripts, /^katex-/)).toBe(true);
});

test('the start document preloads the first screen\'s fonts, and each font is fetched once', async ({ page }) => {
  const fonts = recordRequests(page, ['.woff2', '.woff', '.ttf']);
  await openApp(page);
  await expect(page.getByRole('navigation').first()).toBeVisible();
  const preloaded = await page.locator('link[rel="preload"][as="font"]').evaluateAll((links) =>
    links.map((link) => new URL((link as HTMLLinkElement).href).pathname.split('/').pop()!),
  );
  expect(preloaded.map((name) => name.replace(/-[\w-]{8}\.woff2$/, ''))).toEqual(['inter-latin-wght-normal', 'jetbrains-mono-latin-wght-normal']);
  await page.locator('html[data-views-preloaded]').waitFor({ state: 'attached' });
  for (const name of preloaded) expect(fonts, name).toContain(name);
  expect(fonts.filter((name, i) => fonts.indexOf(name) !== i)).toEqual([]);
});
