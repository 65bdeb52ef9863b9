import { test, expect, openApp } from './fixtures';
import { expectInWindow, forEachLook, snapshot } from './looks';

// Settings › Data & backups: what a fresh workspace says about its backups, and where a restore lands,
// in the usual and the smallest window, light and dark.

forEachLook((look) => {
  test('a restore started from a page the backup does not have opens the restored start page', async ({ page }) => {
    await openApp(page, '/?debug#/home');
    const sidebar = page.getByRole('navigation', { name: 'Sidebar' });
    const settings = page.getByRole('dialog', { name: 'Settings' });
    const openData = async () => {
      await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
      await settings.getByRole('button', { name: 'Data & backups' }).click();
    };
    await openData();
    // A fresh workspace has no backup, and says only that.
    await expectInWindow(page, settings.getByText('No backups yet.').first());
    await expect(settings.getByText(/^Last backup/)).toHaveCount(0);
    const backUp = settings.getByRole('button', { name: 'Back up now' });
    await backUp.scrollIntoViewIfNeeded();
    await expectInWindow(page, backUp);
    await backUp.click();
    const saved = settings.getByRole('list', { name: 'Saved backups' }).getByRole('listitem');
    await expect(saved).toHaveCount(1);
    const last = settings.getByText(/^Last backup just now\.$/);
    await last.scrollIntoViewIfNeeded();
    await expectInWindow(page, last);
    await expect(settings.getByText('No backups yet.')).toHaveCount(0);
    await saved.scrollIntoViewIfNeeded();
    await expectInWindow(page, saved);
    await snapshot(page, 'data-backups', look);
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
    const restore = settings.getByRole('list', { name: 'Saved backups' }).getByRole('button', { name: /^Restore the backup from / });
    await restore.scrollIntoViewIfNeeded();
    await expectInWindow(page, restore);
    await restore.click();
    const confirm = page.getByRole('dialog', { name: 'Restore backup?' });
    await expectInWindow(page, confirm);
    const replace = confirm.getByRole('button', { name: 'Replace and reload' });
    await expectInWindow(page, replace);
    await snapshot(page, 'restore-confirm', look);
    await Promise.all([page.waitForEvent('load'), replace.click()]);
    await page.waitForFunction(() => '__app' in window);

    await expect(page.getByRole('tree', { name: 'Pages' }).getByRole('treeitem', { name: 'Getting started' })).toBeVisible();
    await expect(page.getByText("This page doesn't exist on this device.")).toHaveCount(0);
    expect(page.url()).not.toContain(id);
    await expectInWindow(page, page.getByRole('textbox', { name: 'Page title' }));
    await snapshot(page, 'restored', look);
  });
});
