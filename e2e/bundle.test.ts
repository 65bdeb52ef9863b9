import type { Page } from '@playwright/test';
import { test, expect, openApp } from './fixtures';

// The first paint loads only the shell, the start page and the editor; the large parts arrive when first used.

/** Every script the page asks for, by file name, as it asks. */
function recordScripts(page: Page): string[] {
  const names: string[] = [];
  page.on('request', (request) => {
    const url = new URL(request.url());
    if (url.pathname.endsWith('.js') || url.pathname.endsWith('.mjs')) names.push(url.pathname.split('/').pop()!);
  });
  return names;
}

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

const loaded = (scripts: string[], pattern: RegExp) => scripts.some((name) => pattern.test(name));

test('the start page loads none of the late parts, and a map loads only its own when opened', async ({ page }) => {
  const scripts = recordScripts(page);
  await openApp(page);
  await expect(page.getByRole('navigation').first()).toBeVisible();
  await page.waitForLoadState('networkidle');
  expect(scripts.some((name) => name.startsWith('index-'))).toBe(true);
  for (const [what, pattern] of LATE) expect(loaded(scripts, pattern), `${what} loaded at start`).toBe(false);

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
