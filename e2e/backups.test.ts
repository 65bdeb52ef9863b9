import { test, expect, openApp } from './fixtures';

test('a saved backup restores the workspace as it was, after a safety copy of what came since', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await page.evaluate(async () => {
    const app = window.__app!;
    app.createPage(null, 'Before the backup');
    await app.registry.flushAll();
  });
  const sidebar = page.getByRole('navigation', { name: 'Sidebar' });
  const tree = page.getByRole('tree', { name: 'Pages' });
  await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await settings.getByRole('button', { name: 'Data & backups' }).click();
  await expect(settings.getByText('No backups yet.').first()).toBeVisible();
  await settings.getByRole('button', { name: 'Back up now' }).click();
  await expect(page.getByRole('status').filter({ hasText: 'Backup saved' })).toBeVisible();
  const list = settings.getByRole('list', { name: 'Saved backups' });
  await expect(list.getByRole('listitem')).toHaveCount(1);
  await expect(settings.getByText(/^Last backup just now\.$/)).toBeVisible();
  await page.keyboard.press('Escape');

  await page.evaluate(async () => {
    const app = window.__app!;
    app.createPage(null, 'After the backup');
    await app.registry.flushAll();
  });
  await expect(tree.getByRole('treeitem', { name: 'After the backup' })).toBeVisible();

  await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
  await settings.getByRole('button', { name: 'Data & backups' }).click();
  await list.getByRole('button', { name: /^Restore the backup from / }).click();
  const confirm = page.getByRole('dialog', { name: 'Restore backup?' });
  await expect(confirm).toContainText('Everything in this workspace now is replaced.');
  await Promise.all([page.waitForEvent('load'), confirm.getByRole('button', { name: 'Replace and reload' }).click()]);
  await page.waitForFunction(() => '__app' in window);

  await expect(tree.getByRole('treeitem', { name: 'Before the backup' })).toBeVisible();
  await expect(tree.getByRole('treeitem', { name: 'After the backup' })).toHaveCount(0);
  // The state just before the restore was kept as a backup of its own.
  await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
  await settings.getByRole('button', { name: 'Data & backups' }).click();
  await expect(list.getByRole('listitem')).toHaveCount(2);
});

test('a file that is no backup is refused with its reason', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await page.getByRole('navigation', { name: 'Sidebar' }).getByRole('button', { name: 'Settings', exact: true }).click();
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await settings.getByRole('button', { name: 'Data & backups' }).click();
  const chooser = page.waitForEvent('filechooser');
  await settings.getByRole('button', { name: 'Restore from file…' }).click();
  await (await chooser).setFiles({ name: 'notes.zip', mimeType: 'application/zip', buffer: Buffer.from('not a zip at all') });
  await expect(page.getByRole('status').filter({ hasText: "That file isn't a workspace backup (it isn't a valid zip)." })).toBeVisible();
  await expect(page.getByRole('dialog', { name: 'Restore backup?' })).toHaveCount(0);
});
