import { test, expect, openApp } from './fixtures';

test('Markdown files import from the sidebar as pages, a link between them becomes a mention, and they survive a reload', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const sidebar = page.getByRole('navigation', { name: 'Sidebar' });
  await sidebar.getByRole('button', { name: 'Import', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Import' });
  await dialog.getByText('Markdown', { exact: true }).click();
  await expect(dialog.getByRole('radio', { name: 'Markdown' })).toBeChecked();
  await dialog.getByTestId('import-files').setInputFiles([
    { name: 'Garden.md', mimeType: 'text/markdown', buffer: Buffer.from('# Garden\n\nSee [tomatoes](Tomatoes.md) for the plan.\n\n- [ ] buy compost\n- [ ] water\n') },
    { name: 'Tomatoes.md', mimeType: 'text/markdown', buffer: Buffer.from('# Tomatoes\n\nSow in **March**.\n<script>window.pwned = true</script>\n') },
  ]);
  await expect(dialog).toContainText('Imported 2 pages.');
  await dialog.getByRole('button', { name: 'Open' }).click();
  await expect(page.getByRole('dialog')).toHaveCount(0);

  const content = page.getByRole('textbox', { name: 'Page content' });
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  const ids = await page.evaluate(() => Object.fromEntries(window.__app!.store.allPages().map((p) => [p.title, p.id])));
  expect(Object.keys(ids)).toEqual(expect.arrayContaining(['Garden', 'Tomatoes']));
  await page.goto(`/?debug#/page/${ids.Garden}`);
  await expect(content.locator('[data-type="taskItem"]')).toHaveCount(2);
  await expect(content.locator('[data-type="mention"]')).toContainText('Tomatoes');
  expect(await page.evaluate((id) => window.__app!.store.getPage(id)!.links, ids.Garden)).toEqual([ids.Tomatoes]);
  await page.goto(`/?debug#/page/${ids.Tomatoes}`);
  await expect(content.locator('strong')).toHaveText('March');
  expect(await page.evaluate(() => (window as unknown as { pwned?: boolean }).pwned)).toBeUndefined();
});
