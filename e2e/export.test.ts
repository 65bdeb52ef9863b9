import { readFileSync } from 'node:fs';
import { unzipSync, strFromU8 } from 'fflate';
import { test, expect, openApp } from './fixtures';

test('a page with a sub-page exports from the page menu as a zip of Markdown files, the sub-page in its parent’s folder', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const id = await page.evaluate(async () => {
    const app = window.__app!;
    const trip = app.createPage(null, 'Trip: Lisbon');
    app.createPage(trip, 'Packing list');
    await app.registry.flushAll();
    return trip;
  });
  await page.goto(`/?debug#/page/${id}`);
  await page.getByRole('button', { name: 'Page options' }).click();
  await page.getByRole('menuitem', { name: 'Export' }).click();
  const dialog = page.getByRole('dialog', { name: /^Export/ });
  await expect(dialog).toContainText('Export “Trip: Lisbon”');
  await expect(dialog.getByRole('switch', { name: 'Include sub-pages and databases (as a .zip)' })).toBeVisible();
  const download = page.waitForEvent('download');
  await dialog.getByRole('button', { name: 'Export', exact: true }).click();
  const file = await download;
  await expect(page.getByRole('status').filter({ hasText: 'Exported 2 pages' })).toBeVisible();
  await expect(dialog).toHaveCount(0);

  expect(file.suggestedFilename()).toMatch(/\.zip$/);
  const entries = unzipSync(new Uint8Array(readFileSync((await file.path())!)));
  const names = Object.keys(entries);
  const top = names.find((n) => n.endsWith('.md') && !n.includes('/'));
  expect(top, names.join(', ')).toBeDefined();
  // The colon of the title is not allowed in a file name.
  expect(top).not.toContain(':');
  const child = names.find((n) => n.endsWith('Packing list.md'));
  expect(child, names.join(', ')).toBeDefined();
  expect(strFromU8(entries[top!])).toContain('# Trip: Lisbon');
  // The sub-page sits in the folder named after its parent.
  expect(child).toBe(`${top!.replace(/\.md$/, '')}/Packing list.md`);
});
