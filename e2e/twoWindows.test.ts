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

test('a restore in one window reloads the other, which writes nothing of its stale state back', async ({ page: a, context }) => {
  await openApp(a, '/?debug#/home');
  await a.evaluate(async () => {
    const app = window.__app!;
    app.createPage(null, 'Before the backup');
    await app.registry.flushAll();
  });
  const b = await context.newPage();
  await openApp(b, '/?debug#/home');
  await expect(row(b, 'Before the backup')).toBeVisible();

  const sidebar = a.getByRole('navigation', { name: 'Sidebar' });
  const settings = a.getByRole('dialog', { name: 'Settings' });
  await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
  await settings.getByRole('button', { name: 'Data & backups' }).click();
  await settings.getByRole('button', { name: 'Back up now' }).click();
  await expect(a.getByRole('status').filter({ hasText: 'Backup saved' })).toBeVisible();
  await a.keyboard.press('Escape');

  await b.getByRole('button', { name: 'Add a page', exact: true }).click();
  await b.keyboard.type('After the backup');
  await expect(row(a, 'After the backup')).toBeVisible(SOON);

  await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
  await settings.getByRole('button', { name: 'Data & backups' }).click();
  await settings.getByRole('list', { name: 'Saved backups' }).getByRole('button', { name: /^Restore the backup from / }).click();
  const confirm = a.getByRole('dialog', { name: 'Restore backup?' });
  const bReloads = b.waitForEvent('load');
  await Promise.all([a.waitForEvent('load'), confirm.getByRole('button', { name: 'Replace and reload' }).click()]);
  await bReloads;

  for (const page of [a, b]) {
    await page.waitForFunction(() => '__app' in window);
    await expect(row(page, 'Before the backup')).toBeVisible();
    await expect(row(page, 'After the backup')).toHaveCount(0);
  }
  // Typing in the window that was reloaded lands on the restored workspace, and reloads keep it so.
  await b.getByRole('button', { name: 'Add a page', exact: true }).click();
  await b.keyboard.type('After the restore');
  await expect(row(a, 'After the restore')).toBeVisible(SOON);
  await b.evaluate(() => window.__app!.registry.flushAll());
  for (const page of [a, b]) {
    await reload(page);
    await expect(row(page, 'After the restore')).toBeVisible();
    await expect(row(page, 'After the backup')).toHaveCount(0);
  }
});
