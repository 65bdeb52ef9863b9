import { test, expect, openApp } from './fixtures';
import type { Page } from '@playwright/test';

// Journeys through the database layouts: the table's cells, columns and rows with real keys and pointer.

interface DebugApp {
  dbs: {
    create(o: { inline: boolean; name?: string; view?: string; blankRows?: number }): { id: string; hostPageId: string };
    database(id: string): { properties: { id: string; name: string; type: string }[]; views: { id: string; widths: Record<string, number> }[] } | null;
    rows(id: string): { id: string; title: string }[];
  };
}

async function openDatabase(page: Page, view: string, blankRows: number): Promise<{ id: string; hostPageId: string }> {
  await openApp(page);
  const db = await page.evaluate(
    ([v, n]) => (window as unknown as { __app: DebugApp }).__app.dbs.create({ inline: false, name: 'Projects', view: v as string, blankRows: n as number }),
    [view, blankRows] as const,
  );
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, db.hostPageId);
  await expect(page.getByRole('tablist', { name: 'Views' })).toBeVisible();
  return db;
}

async function reload(page: Page): Promise<void> {
  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
}

const article = (page: Page) => page.getByRole('article', { name: 'Projects' });
const grid = (page: Page) => article(page).getByRole('grid');
const rowNamed = (page: Page, title: string) => grid(page).locator('[role="row"][data-row-id]').filter({ hasText: title });

test('a table keeps rows typed with "New page", cells edited by keyboard and a resized column across a reload', async ({ page }) => {
  const db = await openDatabase(page, 'table', 1);

  // "New page" adds a row at the end and opens its title editor.
  await article(page).getByRole('button', { name: 'New page', exact: true }).click();
  const title = page.getByRole('dialog', { name: 'Edit Name' }).getByRole('textbox');
  await expect(title).toBeFocused();
  await page.keyboard.type('Launch');
  await page.keyboard.press('Enter');
  await expect(page.getByRole('dialog', { name: 'Edit Name' })).toBeHidden();
  await expect(rowNamed(page, 'Launch')).toHaveCount(1);

  // From the new row's title cell, the arrow keys reach the row above; Enter edits it.
  const launchTitle = rowNamed(page, 'Launch').locator('[data-prop="title"]');
  await expect(launchTitle).toBeFocused();
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Enter');
  await page.keyboard.type('First');
  await page.keyboard.press('Enter');
  await expect(rowNamed(page, 'First')).toHaveCount(1);

  // A click on the Tags cell opens the option editor; a typed name becomes a new option.
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  const tags = page.getByRole('dialog', { name: 'Edit Tags' });
  await tags.getByRole('textbox', { name: 'Search or create an option for Tags' }).fill('Urgent');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await expect(tags).toBeHidden();
  await expect(rowNamed(page, 'Launch').locator('.db-tag', { hasText: 'Urgent' })).toBeVisible();

  // Drag the Tags column's resize handle 100 px to the right.
  const handle = page.getByRole('separator', { name: 'Resize Tags' });
  const box = (await handle.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + 60, box.y + box.height / 2, { steps: 4 });
  await page.mouse.move(box.x + box.width / 2 + 100, box.y + box.height / 2, { steps: 4 });
  await page.mouse.up();

  await reload(page);
  await expect(rowNamed(page, 'First')).toHaveCount(1);
  await expect(rowNamed(page, 'Launch').locator('.db-tag', { hasText: 'Urgent' })).toBeVisible();
  const tagsHeader = grid(page).getByRole('columnheader').filter({ hasText: 'Tags' });
  await expect(tagsHeader).toHaveCSS('width', '280px');
  const titles = await page.evaluate((id) => (window as unknown as { __app: DebugApp }).__app.dbs.rows(id).map((r) => r.title), db.id);
  expect(titles).toEqual(['First', 'Launch']);
});
