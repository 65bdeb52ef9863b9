import { test, expect, openApp } from './fixtures';
import type { Locator, Page } from '@playwright/test';
import { expectInWindow, expectTextWhole, forEachLook, snapshot } from './looks';

// Mentions typed as a user would: "@" for dates, people and pages, then a reload.

function body(page: Page): Locator {
  return page.getByRole('textbox', { name: 'Page content' });
}

async function openPage(page: Page, id: string): Promise<void> {
  await page.evaluate((pageId) => {
    window.location.hash = `#/page/${pageId}`;
  }, id);
  await expect(body(page)).toBeVisible();
}

async function toEnd(page: Page): Promise<void> {
  await body(page).focus();
  await page.keyboard.press('Control+End');
}

async function reload(page: Page): Promise<void> {
  await page.evaluate(() => window.__app!.registry.flushAll());
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(body(page)).toBeVisible();
}

// Once in each window size and theme: the inbox item must say what the reminder is about, readable and whole.
forEachLook((look) => {
  test('a date with a reminder and a page mention survive a reload; a past reminder fires into the inbox', async ({ page }) => {
    await openApp(page);
    const ids = await page.evaluate(() => {
      const app = window.__app!;
      return { notes: app.createPage(null, 'Meeting notes'), budget: app.createPage(null, 'Budget 2027') };
    });
    await openPage(page, ids.notes);
    await toEnd(page);

    await page.keyboard.type('Call @tomorrow');
    const menu = page.getByRole('listbox', { name: 'Mention' });
    await expect(menu).toBeVisible();
    await expect(menu.getByRole('group', { name: 'Date' }).getByRole('option')).toHaveText(['Tomorrow', 'Remind: Tomorrow']);
    await menu.getByRole('option', { name: 'Remind: Tomorrow' }).click();
    await expect(menu).toBeHidden();
    const dateMention = body(page).locator('.mention-date');
    await expect(dateMention).toHaveText('@Tomorrow');
    await expect(dateMention).toHaveClass(/has-reminder/);
    await expect(dateMention.getByRole('img', { name: 'Reminder set' })).toBeVisible();

    // The cursor sits after the inserted space; keys pick a page.
    await page.keyboard.type('and @Budg');
    await expect(menu.getByRole('option', { name: 'Budget 2027' })).toBeVisible();
    await expect(menu.getByRole('option').last()).toHaveText('New "Budg" sub-page');
    await page.keyboard.press('Escape');
    await expect(menu).toBeHidden();
    // A click at the end of the line puts the cursor back into the query.
    const line = await body(page).locator('p').first().boundingBox();
    await page.mouse.click(line!.x + line!.width - 4, line!.y + line!.height / 2);
    await expect(menu).toBeVisible();
    // Move the highlight onto the page row, then choose it with Enter.
    const options = menu.getByRole('option');
    const pageRow = await options.evaluateAll((rows) => rows.findIndex((r) => r.textContent === 'Budget 2027'));
    for (let i = 0; i < pageRow; i++) await page.keyboard.press('ArrowDown');
    await expect(menu.getByRole('option', { name: 'Budget 2027' })).toHaveAttribute('aria-selected', 'true');
    await page.keyboard.press('Enter');
    const pageMention = body(page).locator('.mention-page');
    await expect(pageMention).toHaveText(/Budget 2027/);

    // Renaming the page shows in the mention at once.
    await page.evaluate((id) => window.__app!.store.updatePage(id, { title: 'Budget 2028' }), ids.budget);
    await expect(pageMention).toHaveText(/Budget 2028/);

    await reload(page);
    await expect(body(page).locator('.mention-date')).toHaveText('@Tomorrow');
    await expect(body(page).locator('.mention-date')).toHaveClass(/has-reminder/);
    await expect(body(page).locator('.mention-page')).toHaveText(/Budget 2028/);
    const stored = await page.evaluate((id) => window.__app!.store.allReminders().filter((r) => r.pageId === id), ids.notes);
    expect(stored.map((r) => r.label)).toEqual(['Remind: Tomorrow']);

    // Clicking the page mention opens the page.
    await body(page).locator('.mention-page').click();
    await expect(page).toHaveURL(new RegExp(`#/page/${ids.budget}`));

    // A reminder for yesterday is already due: it fires when the shell starts again.
    await openPage(page, ids.notes);
    await toEnd(page);
    await page.keyboard.press('Enter');
    await page.keyboard.type('Pay the invoice @remind me yesterday');
    await menu.getByRole('option', { name: 'Remind: Yesterday' }).click();
    await expect(body(page).locator('.mention-date.is-past')).toHaveText('@Yesterday');
    // The page's scan hands the new reminder to the workspace shortly after the edit.
    await expect
      .poll(() => page.evaluate((id) => window.__app!.store.allReminders().filter((r) => r.pageId === id).map((r) => r.label).sort(), ids.notes))
      .toEqual(['Remind: Tomorrow', 'Remind: Yesterday']);
    await reload(page);
    await page.getByRole('navigation', { name: 'Sidebar' }).getByRole('button', { name: /^Inbox/ }).click();
    const item = page.locator('.inbox-item');
    await expect(item).toHaveCount(1);
    // The item says what the reminder is about, not only its date.
    await expect(item).toContainText('Reminder: Pay the invoice');
    await expect(item).toContainText('Meeting notes');
    // What the item says and the page it names are whole and inside the window.
    for (const part of [item.locator('.inbox-title'), item.locator('.inbox-meta'), item.getByRole('button', { name: 'Mark as read' })]) {
      await expectInWindow(page, part);
      await expectTextWhole(part);
    }
    await snapshot(page, 'inbox-reminder', look);
  });
});

test('"[[" offers pages only and makes a new sub-page from the typed title', async ({ page }) => {
  await openApp(page);
  const id = await page.evaluate(() => window.__app!.createPage(null, 'Roadmap'));
  await openPage(page, id);
  await toEnd(page);
  await page.keyboard.type('See [[Plan');
  const menu = page.getByRole('listbox', { name: 'Mention' });
  await expect(menu.getByRole('group')).toHaveCount(1);
  await expect(menu.getByRole('group', { name: 'Pages' })).toBeVisible();
  await menu.getByRole('option', { name: 'New "Plan" sub-page' }).click();
  await expect(body(page).locator('.mention-page')).toHaveText(/Plan/);
  // The new page is made under this one and is not opened.
  await expect(page).toHaveURL(new RegExp(`#/page/${id}`));
  const children = await page.evaluate((pageId) => window.__app!.store.children(pageId).map((p) => p.title), id);
  expect(children).toEqual(['Plan']);
});

test('the date editor moves a reminder instead of adding one, and survives a reload', async ({ page }) => {
  await openApp(page);
  const id = await page.evaluate(() => window.__app!.createPage(null, 'Launch'));
  await openPage(page, id);
  await toEnd(page);
  await page.keyboard.type('@tomorrow');
  await page.getByRole('listbox', { name: 'Mention' }).getByRole('option', { name: 'Remind: Tomorrow' }).click();
  const reminders = () => page.evaluate((pageId) => window.__app!.store.allReminders().filter((r) => r.pageId === pageId), id);
  await expect.poll(async () => (await reminders()).length).toBe(1);
  const [first] = await reminders();

  await body(page).locator('.mention-date').click();
  const editor = page.getByRole('dialog', { name: 'Edit date' });
  const remind = editor.getByLabel('Remind');
  // An all-day date reminded at 9:00 that day; "At time of event" needs a time.
  await expect(remind).toHaveValue('9am');
  await expect(remind.locator('option')).toHaveText(['None', 'On day of event (9:00)', '1 day before (9:00)', '1 week before (9:00)']);
  await remind.selectOption({ label: '1 day before (9:00)' });
  await editor.getByLabel('Time').fill('15:00');
  await expect(remind.locator('option')).toHaveCount(5);
  await expect(body(page).locator('.mention-date')).toHaveText(/^@Tomorrow (3:00 PM|15:00)$/);
  await page.keyboard.press('Escape');
  await expect(editor).toBeHidden();

  // Same reminder id, moved to 9:00 today.
  await expect.poll(async () => (await reminders()).map((r) => [r.id, r.at])).toEqual([
    [first.id, await page.evaluate(() => new Date(new Date().getFullYear(), new Date().getMonth(), new Date().getDate(), 9).getTime())],
  ]);

  await reload(page);
  await body(page).locator('.mention-date').click();
  await expect(page.getByRole('dialog', { name: 'Edit date' }).getByLabel('Time')).toHaveValue('15:00');
  await expect(page.getByRole('dialog', { name: 'Edit date' }).getByLabel('Remind')).toHaveValue('1day');
  await page.getByRole('dialog', { name: 'Edit date' }).getByLabel('Remind').selectOption({ label: 'None' });
  await expect(body(page).locator('.mention-date')).not.toHaveClass(/has-reminder/);
  await expect.poll(async () => (await reminders()).length).toBe(0);
});
