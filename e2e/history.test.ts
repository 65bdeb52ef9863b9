import { test, expect, openApp } from './fixtures';
import type { Page } from '@playwright/test';

const editor = (page: Page) => page.getByRole('textbox', { name: 'Page content' });

/** The reasons of the page's saved versions, newest first. */
const reasons = (page: Page, id: string) => page.evaluate(async (id) => (await window.__app!.versions.list(id)).map((v) => v.reason), id);

async function openHistory(page: Page) {
  await page.getByRole('button', { name: 'Page options' }).click();
  await page.getByRole('menuitem', { name: 'Version history' }).click();
  return page.getByRole('dialog', { name: 'Version history' });
}

test('leaving an edited page saves a version, and the history shows the changes and restores an earlier one', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  // Setup only: a page to edit, and somewhere else to go.
  const id = await page.evaluate(() => window.__app!.createPage(null, 'Journal'));
  const home = '#/home';

  await page.goto(`/?debug#/page/${id}`);
  await editor(page).click();
  await page.keyboard.type('First draft');
  await page.evaluate((home) => (location.hash = home), home);
  await expect.poll(() => reasons(page, id)).toEqual(['close']);

  await page.goto(`/?debug#/page/${id}`);
  await editor(page).click();
  // The editor keeps an empty paragraph at the end; the new text goes there.
  await page.keyboard.press('Control+End');
  await page.keyboard.type('Second thoughts');
  await page.evaluate((home) => (location.hash = home), home);
  await expect.poll(() => reasons(page, id)).toEqual(['close', 'close']);

  await page.goto(`/?debug#/page/${id}`);
  await expect(editor(page)).toContainText('Second thoughts');
  const dialog = await openHistory(page);
  const versions = dialog.getByRole('region', { name: 'Versions' });
  await expect(versions).toContainText('Journal');
  const entries = versions.getByRole('button');
  await expect(entries).toHaveCount(2);
  await expect(entries.first()).toContainText('Edited · just now · 26 characters');
  await expect(entries.first()).toHaveAttribute('aria-current', 'true');
  await expect(dialog.getByText('Same as now')).toBeVisible();
  await dialog.getByRole('button', { name: 'Close' }).click();
  await expect(dialog).toHaveCount(0);

  // Unsaved typing: the restore keeps it as a version first.
  await editor(page).click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type('Not kept');
  await openHistory(page);
  await expect(entries).toHaveCount(2);
  await entries.nth(1).click();
  await expect(dialog.getByText('2 blocks differ from now')).toBeVisible();
  await expect(dialog.locator('ins')).toHaveText(['Second thoughts', 'Not kept']);
  await dialog.getByRole('tab', { name: 'This version' }).click();
  await expect(dialog.locator('.history-line')).toHaveText(['First draft', '']);

  await dialog.getByRole('button', { name: 'Restore this version' }).click();
  await expect(dialog).toHaveCount(0);
  await expect(page.getByRole('status')).toContainText('Restored the version from');
  await expect(editor(page)).toContainText('First draft');
  await expect(editor(page)).not.toContainText('Second thoughts');
  expect(await reasons(page, id)).toEqual(['restore', 'close', 'close']);

  await openHistory(page);
  await expect(entries.first()).toContainText('Before a restore');
  await dialog.getByRole('tab', { name: 'This version' }).click();
  await expect(dialog.locator('.history-line')).toHaveText(['First draft', 'Second thoughts', 'Not kept', '']);
});

test('a locked page shows its history but cannot restore', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const id = await page.evaluate(() => window.__app!.createPage(null, 'Contract'));
  await page.goto(`/?debug#/page/${id}`);
  await editor(page).click();
  await page.keyboard.type('Terms apply.');
  await page.evaluate(() => (location.hash = '#/home'));
  await expect.poll(() => reasons(page, id)).toEqual(['close']);
  await page.goto(`/?debug#/page/${id}`);
  await page.evaluate((id) => window.__app!.store.updatePage(id, { locked: true }), id);
  const dialog = await openHistory(page);
  await expect(dialog.getByRole('button', { name: 'Restore this version' })).toBeDisabled();
  await expect(dialog).toContainText('Unlock the page to restore');
});
