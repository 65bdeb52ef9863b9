import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { strFromU8, unzipSync } from 'fflate';
import { test, expect, openApp } from './fixtures';

async function openDataSettings(page: import('@playwright/test').Page) {
  await page.getByRole('navigation', { name: 'Sidebar' }).getByRole('button', { name: 'Settings', exact: true }).click();
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await settings.getByRole('button', { name: 'Data & backups' }).click();
  return settings;
}

test('"Export whole workspace" downloads one zip with every page as Markdown, every database as CSV and a backup that restores', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const ids = await page.evaluate(async () => {
    const app = window.__app!;
    const garden = app.createPage(null, 'Garden');
    const tomatoes = app.createPage(garden, 'Tomatoes');
    const db = app.dbs.create({ inline: false, name: 'Seeds', blankRows: 0 });
    app.dbs.addRow(db.id, { title: '=basil' });
    await app.registry.flushAll();
    return { garden, tomatoes, name: app.store.name() };
  });
  await page.goto(`/?debug#/page/${ids.tomatoes}`);
  const content = page.getByRole('textbox', { name: 'Page content' });
  await content.click();
  await page.keyboard.type('Sow in *March* at 08:00 & water.');
  await expect(content).toContainText('Sow in March');

  const settings = await openDataSettings(page);
  const download = page.waitForEvent('download');
  await settings.getByRole('button', { name: 'Export whole workspace (Markdown + CSV + backup)' }).click();
  const file = await download;
  await expect(page.getByRole('status').filter({ hasText: /^Exported \d+ pages$/ })).toBeVisible();
  expect(file.suggestedFilename()).toBe(`${ids.name} export.zip`);
  const entries = unzipSync(new Uint8Array(readFileSync((await file.path())!)));
  const names = Object.keys(entries);
  expect(names).toEqual(expect.arrayContaining(['Garden.md', 'Garden/Tomatoes.md', 'Seeds.csv', `${ids.name} backup.workspace.zip`]));
  expect(strFromU8(entries['Garden/Tomatoes.md'])).toContain('Sow in *March* at 08:00 & water.');
  // The row's title would run as a formula in a spreadsheet: it goes out guarded.
  expect(strFromU8(entries['Seeds.csv'])).toContain("'=basil");

  // The backup in the zip brings back a page deleted since.
  await page.keyboard.press('Escape');
  await page.evaluate(async (id) => {
    window.__app!.trashPages([id]);
    await window.__app!.registry.flushAll();
  }, ids.garden);
  await openDataSettings(page);
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Restore from file…' }).click();
  await (await chooser).setFiles({ name: 'backup.workspace.zip', mimeType: 'application/zip', buffer: Buffer.from(entries[`${ids.name} backup.workspace.zip`]) });
  const confirm = page.getByRole('dialog', { name: 'Restore backup?' });
  await Promise.all([page.waitForEvent('load'), confirm.getByRole('button', { name: 'Replace and reload' }).click()]);
  await page.waitForFunction(() => '__app' in window);
  const tree = page.getByRole('tree', { name: 'Pages' });
  await expect(tree.getByRole('treeitem', { name: 'Garden' })).toBeVisible();
  expect(await page.evaluate((id) => window.__app!.store.getPage(id)?.title, ids.tomatoes)).toBe('Tomatoes');
});

test('"Import…" in the settings opens the import dialog, which imports a folder of Markdown files', async ({ page }) => {
  const root = mkdtempSync(join(tmpdir(), 'tesk-import-'));
  const folder = join(root, 'Recipes');
  mkdirSync(join(folder, 'Soups'), { recursive: true });
  writeFileSync(join(folder, 'Index.md'), '# Index\n\n- - nested at once\n\nSee [the soup](Soups/Leek.md).\n');
  writeFileSync(join(folder, 'Soups', 'Leek.md'), '# Leek\n\n```\nchop\n```\n');

  await openApp(page, '/?debug#/home');
  const settings = await openDataSettings(page);
  await settings.getByRole('button', { name: 'Import…' }).click();
  await expect(settings).toHaveCount(0);
  const dialog = page.getByRole('dialog', { name: 'Import' });
  await dialog.getByText('Markdown', { exact: true }).click();
  await dialog.getByTestId('import-folder').setInputFiles(folder);
  await expect(dialog).toContainText(/Imported 3 pages\./);

  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  const pages = await page.evaluate(() => Object.fromEntries(window.__app!.store.allPages().map((p) => [p.title, p.id])));
  expect(Object.keys(pages)).toEqual(expect.arrayContaining(['Index', 'Soups', 'Leek']));
  await page.goto(`/?debug#/page/${pages.Index}`);
  const content = page.getByRole('textbox', { name: 'Page content' });
  await expect(content.locator('ul ul li')).toHaveText('nested at once');
  await expect(content.locator('[data-type="mention"]')).toContainText('Leek');
  await page.goto(`/?debug#/page/${pages.Leek}`);
  await expect(content.locator('pre')).toHaveText('chop');
});
