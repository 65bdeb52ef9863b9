import { test, expect, openApp } from './fixtures';
import type { Locator, Page } from '@playwright/test';
/** Chooses `label` in one of the app's drop-downs: open it, then pick the entry in its menu. */
async function pick(page: Page, control: Locator, label: string): Promise<void> {
  await control.click();
  await page.getByRole('menu').getByRole('menuitem', { name: label, exact: true }).click();
}

interface DebugApp {
  createPage(parentId: string | null, title: string): Promise<string>;
  store: { getPage(id: string): { title: string } | undefined; children(parentId: null): { id: string; title: string }[] };
  index: { textOf(id: string): string; pending(): number };
}

type DebugWindow = Window & { __app: DebugApp };

/** Makes a page through the app and shows it. */
async function newPage(page: Page, title: string): Promise<string> {
  const id = await page.evaluate((t) => (window as unknown as DebugWindow).__app.createPage(null, t), title);
  await page.evaluate((pageId) => (location.hash = `#/page/${pageId}`), id);
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue(title);
  return id;
}

/** Types into the page body as a user would, then waits until the page watcher has handed the text over. */
async function typeBody(page: Page, id: string, text: string): Promise<void> {
  const body = page.locator('.page-body [contenteditable="true"]').first();
  await body.click();
  await page.keyboard.type(text);
  await expect.poll(() => page.evaluate((pageId) => (window as unknown as DebugWindow).__app.index.textOf(pageId), id)).toContain(text);
}

/** The text stored for a page in the browser's IndexedDB. */
function storedText(page: Page, id: string): Promise<string> {
  return page.evaluate(
    (pageId) =>
      new Promise<string>((resolve) => {
        const open = indexedDB.open('workspace-search', 1);
        open.onerror = () => resolve('');
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('texts')) {
            db.close();
            resolve('');
            return;
          }
          const get = db.transaction('texts').objectStore('texts').get(pageId);
          get.onsuccess = () => {
            db.close();
            resolve((get.result as { text?: string } | undefined)?.text ?? '');
          };
          get.onerror = () => {
            db.close();
            resolve('');
          };
        };
      }),
    id,
  );
}

const currentPage = (page: Page) => page.evaluate(() => /#\/page\/([^?]+)/.exec(location.hash)?.[1] ?? null);

test('Search finds a page by a word of its body and opens it', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const id = await newPage(page, 'Lighthouse visit');
  await typeBody(page, id, 'The keeper showed us the brass lantern');
  await newPage(page, 'Another page');

  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press('Control+K');
  const dialog = page.getByRole('dialog', { name: 'Search' });
  await expect(dialog).toBeVisible();
  const field = dialog.getByRole('combobox', { name: 'Search' });
  await expect(field).toBeFocused();
  await field.fill('lanter');
  const options = dialog.getByRole('listbox').getByRole('option');
  await expect(options.first()).toContainText('Lighthouse visit');
  await expect(options.first().locator('mark')).toHaveText(['lantern']);
  await expect(dialog.getByText('1 result')).toBeVisible();
  await field.press('Enter');
  await expect(dialog).toHaveCount(0);
  await expect.poll(() => currentPage(page)).toBe(id);
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue('Lighthouse visit');
});

test('Quick find matches titles and moves with the arrow keys', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const first = await newPage(page, 'Orchard budget');
  await typeBody(page, first, 'apples and pears');
  const second = await newPage(page, 'Orchard map');
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());

  await page.keyboard.press('Control+P');
  const dialog = page.getByRole('dialog', { name: 'Quick find' });
  await expect(dialog.getByRole('checkbox', { name: 'Titles only' })).toBeChecked();
  const field = dialog.getByRole('combobox', { name: 'Quick find' });
  await expect(field).toHaveAttribute('placeholder', /^Find a page in .+…$/);
  // a body word is not a title
  await field.fill('pears');
  await expect(dialog.getByText('No matching pages')).toBeVisible();
  await field.fill('orchard');
  const options = dialog.getByRole('listbox').getByRole('option');
  await expect(options).toHaveCount(3);
  await expect(options.last()).toHaveText('New page “orchard”');
  await field.press('ArrowUp');
  await expect(options.last()).toHaveAttribute('aria-selected', 'true');
  await field.press('ArrowDown');
  await expect(options.first()).toHaveAttribute('aria-selected', 'true');
  await field.press('ArrowDown');
  const chosen = (await options.nth(1).locator('.search-title').textContent()) ?? '';
  await field.press('Enter');
  await expect(dialog).toHaveCount(0);
  await expect.poll(() => currentPage(page)).toBe(chosen === 'Orchard map' ? second : first);
});

test('“New page” creates a top-level page with the query as its title and opens it', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press('Control+K');
  const dialog = page.getByRole('dialog', { name: 'Search' });
  await dialog.getByRole('combobox', { name: 'Search' }).fill('  Winter reading list ');
  await dialog.getByRole('listbox').getByRole('option', { name: 'New page “Winter reading list”' }).click();
  await expect(dialog).toHaveCount(0);
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue('Winter reading list');
  const id = await currentPage(page);
  const top = await page.evaluate(() => (window as unknown as DebugWindow).__app.store.children(null).map((p) => p.id));
  expect(top).toContain(id);

  await page.reload();
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue('Winter reading list');
});

test('after a reload a page is found by its body before it is opened again', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const id = await newPage(page, 'Field notes');
  await typeBody(page, id, 'a heron stood by the weir');
  await expect.poll(() => storedText(page, id)).toContain('heron');

  await openApp(page, '/?debug#/home');
  // read from storage at start-up, before the backfill opens any page
  expect(await page.evaluate((pageId) => (window as unknown as DebugWindow).__app.index.textOf(pageId), id)).toContain('heron');
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press('Control+K');
  const dialog = page.getByRole('dialog', { name: 'Search' });
  await dialog.getByRole('combobox', { name: 'Search' }).fill('heron weir');
  const hit = dialog.getByRole('listbox').getByRole('option').first();
  await expect(hit).toContainText('Field notes');
  await expect(hit).toContainText('a heron stood by the weir');
  await hit.click();
  await expect.poll(() => currentPage(page)).toBe(id);
});

test('filters narrow the results and Escape closes the dialog', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const parent = await newPage(page, 'Garden');
  const childId = await page.evaluate((p) => (window as unknown as DebugWindow).__app.createPage(p, 'Garden shed'), parent);
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press('Control+K');
  const dialog = page.getByRole('dialog', { name: 'Search' });
  const field = dialog.getByRole('combobox', { name: 'Search' });
  await field.fill('garden');
  const results = dialog.getByRole('listbox').getByRole('option');
  await expect(results).toHaveCount(3);

  // the page being viewed and its ancestors are offered first
  await pick(page, dialog.getByRole('combobox', { name: 'In page' }), 'In Garden');
  await expect(results).toHaveCount(2);
  await expect(results.first()).toContainText('Garden shed');
  await expect(results.first()).toContainText('Garden');
  await dialog.getByRole('button', { name: 'Clear filters' }).click();
  await expect(results).toHaveCount(3);
  await expect(dialog.getByRole('button', { name: 'Clear filters' })).toHaveCount(0);

  await dialog.getByRole('checkbox', { name: 'Titles only' }).check();
  await expect(field).toHaveAttribute('placeholder', /^Find a page in /);
  await pick(page, dialog.getByRole('combobox', { name: 'Sort' }), 'Created: newest');
  await expect(results.first()).toContainText('Garden shed');

  await field.press('Escape');
  await expect(dialog).toHaveCount(0);
  expect(await currentPage(page)).toBe(parent);
  expect(childId).not.toBe(parent);
});
