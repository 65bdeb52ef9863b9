import { test, expect, openApp } from './fixtures';
import type { Page } from '@playwright/test';

// Two windows of one origin share one workspace: each shows what the other does,
// and neither's storage housekeeping drops what the other saved.

const SOON = { timeout: 1000 };

const tree = (page: Page) => page.getByRole('tree', { name: 'Pages' });
const row = (page: Page, title: string) => tree(page).getByRole('treeitem', { name: title, exact: true });
const body = (page: Page) => page.getByRole('textbox', { name: 'Page content' });

async function reload(page: Page): Promise<void> {
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
}

test('edits made in either window show in the other within a second, and both keep everything after a reload', async ({ page: a, context }) => {
  await openApp(a, '/?debug#/home');
  // The first window seeds the workspace; the second opens what it stored.
  await a.evaluate(() => window.__app!.registry.flushAll());
  const b = await context.newPage();
  await openApp(b, '/?debug#/home');
  await expect(row(b, 'Getting started')).toBeVisible();

  await a.getByRole('button', { name: 'Add a page', exact: true }).click();
  await a.keyboard.type('Made in A');
  await expect(row(b, 'Made in A')).toBeVisible(SOON);
  await a.keyboard.press('Enter');
  await a.keyboard.type('A line typed in A');

  await b.getByRole('button', { name: 'Add a page', exact: true }).click();
  await b.keyboard.type('Made in B');
  await expect(row(a, 'Made in B')).toBeVisible(SOON);

  // Both on one page: typing in each shows in the other.
  await row(b, 'Made in A').click();
  await expect(body(b)).toContainText('A line typed in A', SOON);
  await body(b).click();
  await b.keyboard.press('Control+End');
  await b.keyboard.press('Enter');
  await b.keyboard.type('B answers here');
  await expect(body(a)).toContainText('B answers here', SOON);
  await a.keyboard.press('Control+End');
  await a.keyboard.press('Enter');
  await a.keyboard.type('and A again');
  await expect(body(b)).toContainText('and A again', SOON);

  // Hundreds of changes in A compact both documents in A's log; what B stored stays.
  await a.evaluate(async () => {
    const app = window.__app!;
    const welcome = app.store.allPages().find((p) => p.title === 'Getting started')!;
    for (let i = 0; i < 320; i++) app.store.updatePage(welcome.id, { title: `Welcome ${i}` });
    app.store.updatePage(welcome.id, { title: 'Getting started' });
    await app.registry.flushAll();
  });
  await b.evaluate(() => window.__app!.registry.flushAll());

  for (const page of [a, b]) {
    await reload(page);
    for (const title of ['Getting started', 'Made in A', 'Made in B']) await expect(row(page, title)).toBeVisible();
    await row(page, 'Made in A').click();
    await expect(body(page)).toContainText('A line typed in A');
    await expect(body(page)).toContainText('B answers here');
    await expect(body(page)).toContainText('and A again');
  }
  const titles = await a.evaluate(() => window.__app!.store.allPages().map((p) => p.title).sort());
  expect(titles).toEqual(['A nested page', 'Getting started', 'Made in A', 'Made in B']);
});
