import { test, expect, openApp } from './fixtures';

test('a due reminder fires once into the inbox, with a toast and the unread badge, and read state survives a reload', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  // The shell runs its first check as it starts: it must have started before the reminder exists,
  // or that check fires it before the reload.
  await expect(page.getByRole('navigation', { name: 'Sidebar' })).toBeVisible();
  const pageId = await page.evaluate(async () => {
    const app = window.__app!;
    const id = app.createPage(null, 'Dentist');
    app.store.syncReminders(id, [{ id: 'mention-dentist', at: Date.now() - 60_000, label: 'Remind: Today' }]);
    await app.registry.flushAll();
    return id;
  });
  // The check runs as the shell starts, so a reload fires what fell due.
  await page.reload();
  await expect(page.getByRole('status').filter({ hasText: '⏰ Today · Dentist' })).toBeVisible();
  const sidebar = page.getByRole('navigation', { name: 'Sidebar' });
  const inbox = sidebar.getByRole('button', { name: /^Inbox/ });
  await expect(inbox.getByLabel('1 unread')).toBeVisible();

  await inbox.click();
  const item = page.locator('.inbox-item');
  await expect(item).toHaveCount(1);
  await expect(item).toContainText('Reminder: Today');
  await expect(item).toContainText('Dentist');
  await expect(item).toHaveClass(/unread/);

  // Opening the item marks it read and goes to its page.
  await item.getByRole('button', { name: /Reminder: Today/ }).click();
  await expect(page).toHaveURL(new RegExp(`#/page/${pageId}`));
  await expect(inbox.getByLabel('1 unread')).toHaveCount(0);

  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await sidebar.getByRole('button', { name: /^Inbox/ }).click();
  await expect(item).toHaveCount(1);
  await expect(item).not.toHaveClass(/unread/);
  // Fired once: the reload ran the check again without a second item.
  expect(await page.evaluate(() => window.__app!.store.inboxItems().length)).toBe(1);
  await item.getByRole('button', { name: 'Mark as unread' }).click();
  await expect(sidebar.getByRole('button', { name: /^Inbox/ }).getByLabel('1 unread')).toBeVisible();
});
