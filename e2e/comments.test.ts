import { test, expect, openApp } from './fixtures';
import type { Locator, Page } from '@playwright/test';

// Journeys through comments: starting threads on text and blocks, replying,
// resolving, and what happens to them as the page changes.

const body = (page: Page): Locator => page.getByRole('textbox', { name: 'Page content' });
const panel = (page: Page): Locator => page.getByRole('complementary', { name: 'Comments' });
const threads = (page: Page): Locator => panel(page).getByRole('listitem', { name: 'Comment thread' });
const highlights = (page: Page): Locator => body(page).locator('.comment-highlight');

async function newPage(page: Page, title: string, text: string): Promise<string> {
  await openApp(page);
  const id = await page.evaluate((t) => window.__app!.createPage(null, t), title);
  await page.evaluate((pageId) => (window.location.hash = `#/page/${pageId}`), id);
  await body(page).click();
  await page.keyboard.type(text);
  return id;
}

/**
 * Puts the caret `offset` characters into the first block: a click past its end,
 * then arrows back (arrows move the caret in the text as drawn).
 */
async function caretInFirstBlock(page: Page, offset: number): Promise<void> {
  const first = body(page).locator('p').first();
  await first.click();
  await page.keyboard.press('End');
  const length = (await first.textContent())!.length;
  for (let i = 0; i < length - offset; i++) await page.keyboard.press('ArrowLeft');
}

/** Selects `length` characters from `offset` in the first block, with the keyboard. */
async function selectInFirstBlock(page: Page, offset: number, length: number): Promise<void> {
  await caretInFirstBlock(page, offset);
  for (let i = 0; i < length; i++) await page.keyboard.press('Shift+ArrowRight');
}

async function reload(page: Page): Promise<void> {
  await page.evaluate(() => window.__app!.registry.flushAll());
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(body(page)).toBeVisible();
}

test('a comment on selected text takes a reply, survives a reload, follows edits and says when its text is gone', async ({ page }) => {
  await newPage(page, 'Essay', 'Hello brave new world');
  await expect(page.getByRole('button', { name: 'Show comments' })).toBeVisible();
  await selectInFirstBlock(page, 6, 5);
  await page.getByRole('toolbar', { name: 'Format' }).getByRole('button', { name: 'Comment' }).click();

  const composer = panel(page).getByRole('textbox', { name: 'Add a comment…' });
  await expect(composer).toBeFocused();
  await expect(panel(page).getByRole('region', { name: 'New comment' })).toContainText('brave');
  await expect(highlights(page)).toHaveText('brave');
  await composer.fill('Is this the right word?');
  await composer.press('Enter');
  await expect(threads(page)).toHaveCount(1);
  const thread = threads(page).first();
  await expect(thread).toHaveClass(/is-active/);
  await expect(thread.getByRole('button', { name: 'brave' })).toHaveAttribute('title', 'Show in the page');
  await thread.getByRole('textbox', { name: 'Reply…' }).fill('It is <b>fine</b>');
  await thread.getByRole('textbox', { name: 'Reply…' }).press('Enter');
  await expect(thread.locator('.comment-text')).toHaveText(['Is this the right word?', 'It is <b>fine</b>']);
  await expect(page.getByRole('button', { name: 'Hide comments' })).toHaveAttribute('aria-pressed', 'true');

  await reload(page);
  // The panel flag belongs to the window, not the page.
  await expect(panel(page)).toHaveCount(0);
  await page.getByRole('button', { name: 'Show comments' }).click();
  await expect(highlights(page)).toHaveText('brave');
  await expect(threads(page).first().locator('.comment-text')).toHaveText(['Is this the right word?', 'It is <b>fine</b>']);
  // Text is never markup.
  await expect(threads(page).first().locator('b')).toHaveCount(0);

  // Typing before, inside and right after the range.
  await caretInFirstBlock(page, 0);
  await page.keyboard.type('Oh, ');
  await expect(highlights(page)).toHaveText('brave');
  await caretInFirstBlock(page, 12);
  await page.keyboard.type('-');
  await expect(highlights(page)).toHaveText('br-ave');
  await page.keyboard.press('Backspace');
  await caretInFirstBlock(page, 15);
  await page.keyboard.type('st');
  await expect(body(page).locator('p').first()).toHaveText('Oh, Hello bravest new world');
  await expect(highlights(page)).toHaveText('brave');
  await reload(page);
  await page.getByRole('button', { name: 'Show comments' }).click();
  await expect(highlights(page)).toHaveText('brave');

  // A click on the highlight makes its thread active.
  await highlights(page).click();
  await expect(threads(page).first()).toHaveClass(/is-active/);

  // Deleting the anchored text leaves the thread with its quote and no highlight.
  await selectInFirstBlock(page, 10, 5);
  await page.keyboard.press('Backspace');
  await expect(body(page).locator('p').first()).toHaveText('Oh, Hello st new world');
  await expect(highlights(page)).toHaveCount(0);
  await expect(threads(page)).toHaveCount(1);
  await expect(threads(page).first()).toContainText('The commented text was deleted.');
  await expect(threads(page).first().getByRole('button', { name: 'brave' })).toHaveClass(/is-detached/);
});
