import { test, expect, openApp } from './fixtures';

// A journey through the automations tab: one made by hand runs when a page is added and is still there after a reload.

test('"A page is added" → "Send a notification" made in the view settings runs on New and survives a reload', async ({ page }) => {
  await openApp(page);
  const db = await page.evaluate(() => {
    const app = window.__app as unknown as { dbs: { create(o: { inline: boolean; name: string; view: string; blankRows: number }): { id: string; hostPageId: string } } };
    return app.dbs.create({ inline: false, name: 'Tasks', view: 'table', blankRows: 0 });
  });
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, db.hostPageId);
  await expect(page.getByRole('tablist', { name: 'Views' })).toBeVisible();

  await page.getByRole('button', { name: 'View settings' }).click();
  const settings = page.getByRole('dialog', { name: 'View settings' });
  await settings.getByRole('tab', { name: 'Automations' }).click();
  await expect(settings.getByText('Automations run on this device when a page is added or a property changes.')).toBeVisible();
  await settings.getByRole('button', { name: 'New automation' }).click();
  const editor = settings.getByRole('dialog', { name: 'Edit automation' });
  await editor.getByLabel('Automation name').fill('Greet new pages');
  await expect(editor.getByLabel('When')).toHaveValue('');
  await expect(editor.getByRole('button', { name: 'Save' })).toBeDisabled();
  await editor.getByLabel('Add action').selectOption({ label: 'Send a notification' });
  await editor.getByLabel('Notification message').fill('A page arrived');
  await editor.getByRole('button', { name: 'Save' }).click();
  await expect(settings.getByRole('switch', { name: 'Greet new pages enabled' })).toBeChecked();
  await page.keyboard.press('Escape');

  await page.getByRole('button', { name: 'New', exact: true }).click();
  await expect(page.getByRole('status').filter({ hasText: 'A page arrived' })).toBeVisible();
  const sidebar = page.getByRole('navigation', { name: 'Sidebar' });
  await sidebar.getByRole('button', { name: /^Inbox/ }).click();
  await expect(page.locator('.inbox-item').filter({ hasText: 'A page arrived' })).toHaveCount(1);

  // Give the update log a moment to write, then reload.
  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, db.hostPageId);
  await page.getByRole('button', { name: 'View settings' }).click();
  const again = page.getByRole('dialog', { name: 'View settings' });
  await again.getByRole('tab', { name: 'Automations' }).click();
  await expect(again.getByRole('button', { name: 'Edit Greet new pages' })).toBeVisible();
});
