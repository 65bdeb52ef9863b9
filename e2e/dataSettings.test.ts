import { test, expect, openApp } from './fixtures';

test('a restore started from a page the backup does not have opens the restored start page', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const sidebar = page.getByRole('navigation', { name: 'Sidebar' });
  const settings = page.getByRole('dialog', { name: 'Settings' });
  const openData = async () => {
    await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
    await settings.getByRole('button', { name: 'Data & backups' }).click();
  };
  await openData();
  await settings.getByRole('button', { name: 'Back up now' }).click();
  await expect(settings.getByRole('list', { name: 'Saved backups' }).getByRole('listitem')).toHaveCount(1);
  await expect(settings.getByText(/^Last backup just now\.$/)).toBeVisible();
  await page.keyboard.press('Escape');

  const id = await page.evaluate(async () => {
    const app = window.__app!;
    const made = app.createPage(null, 'Made after the backup');
    await app.registry.flushAll();
    return made;
  });
  await page.getByRole('tree', { name: 'Pages' }).getByRole('treeitem', { name: 'Made after the backup' }).click();
  await expect(page).toHaveURL(new RegExp(`#/page/${id}`));

  await openData();
  await settings.getByRole('list', { name: 'Saved backups' }).getByRole('button', { name: /^Restore the backup from / }).click();
  const confirm = page.getByRole('dialog', { name: 'Restore backup?' });
  await Promise.all([page.waitForEvent('load'), confirm.getByRole('button', { name: 'Replace and reload' }).click()]);
  await page.waitForFunction(() => '__app' in window);

  await expect(page.getByRole('tree', { name: 'Pages' }).getByRole('treeitem', { name: 'Getting started' })).toBeVisible();
  await expect(page.getByText("This page doesn't exist on this device.")).toHaveCount(0);
  expect(page.url()).not.toContain(id);
});
