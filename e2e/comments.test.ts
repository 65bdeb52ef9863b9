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
  // A key can land before the editor has taken the click's selection: read where the caret is and put it right.
  const caret = () =>
    first.evaluate((el) => {
      const sel = window.getSelection();
      if (!sel || sel.rangeCount === 0 || !el.contains(sel.focusNode)) return -1;
      const range = document.createRange();
      range.setStart(el, 0);
      range.setEnd(sel.focusNode!, sel.focusOffset);
      return range.toString().length;
    });
  for (let tries = 0; tries < 3; tries++) {
    const at = await caret();
    if (at === offset || at < 0) break;
    const key = at > offset ? 'ArrowLeft' : 'ArrowRight';
    for (let i = 0; i < Math.abs(at - offset); i++) await page.keyboard.press(key);
  }
  expect(await caret()).toBe(offset);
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

  // Undoing the deletion brings the text back, and the highlight with it.
  await page.keyboard.press('Control+z');
  await expect(body(page).locator('p').first()).toHaveText('Oh, Hello bravest new world');
  await expect(highlights(page)).toHaveText('brave');
  await expect(threads(page).first()).not.toContainText('The commented text was deleted.');
});

test('a block comment, a page comment, mentions, edits, resolving and reopening', async ({ page }) => {
  await newPage(page, 'Plans', 'First block');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Second block');
  await page.evaluate(() => window.__app!.createPage(null, 'Roadmap'));

  // The block menu starts a draft on the block, and the block's text is highlighted.
  const second = body(page).locator('p', { hasText: 'Second block' });
  await second.hover();
  await page.getByRole('button', { name: 'Drag to move · Click to open menu' }).click();
  await page.getByRole('menu', { name: 'Block actions' }).getByRole('menuitem', { name: 'Comment' }).click();
  const draft = panel(page).getByRole('region', { name: 'New comment' });
  await expect(draft).toContainText('On a block');
  await expect(highlights(page)).toHaveCount(0);
  const composer = draft.getByRole('textbox', { name: 'Add a comment…' });
  await composer.pressSequentially('See @Roa');
  const offers = panel(page).getByRole('listbox', { name: 'Mention someone' });
  await expect(offers.getByRole('option')).toHaveText(['Roadmap']);
  await composer.press('Enter');
  await expect(composer).toHaveValue('See @Roadmap ');
  await composer.pressSequentially('soon');
  await panel(page).getByRole('button', { name: 'Comment', exact: true }).click();
  await expect(highlights(page)).toHaveText('Second block');
  const blockThread = threads(page).first();
  await expect(blockThread).toContainText('On a block');
  await expect(blockThread.locator('.comment-page-mention')).toHaveText('@Roadmap');

  // A comment on the page as a whole.
  await panel(page).getByRole('button', { name: 'Comment on the page' }).click();
  await panel(page).getByRole('textbox', { name: 'Add a comment…' }).fill('Overall fine');
  await panel(page).getByRole('textbox', { name: 'Add a comment…' }).press('Enter');
  await expect(threads(page)).toHaveCount(2);
  const pageThread = threads(page).nth(1);
  await expect(pageThread).toContainText('On the page');

  // Editing and deleting one's own messages.
  await pageThread.getByRole('button', { name: 'Edit comment' }).click();
  await pageThread.getByRole('textbox', { name: 'Edit comment' }).fill('Overall good');
  await pageThread.getByRole('button', { name: 'Save' }).click();
  await expect(pageThread.locator('.comment-text')).toHaveText('Overall good');
  await expect(pageThread).toContainText('(edited)');
  await pageThread.getByRole('textbox', { name: 'Reply…' }).fill('Second thought');
  await pageThread.getByRole('button', { name: 'Comment', exact: true }).click();
  await pageThread.getByRole('button', { name: 'Delete comment' }).first().click();
  await expect(pageThread.locator('.comment-text')).toHaveText('Second thought');
  await pageThread.getByRole('button', { name: 'Delete comment' }).click();
  await expect(threads(page)).toHaveCount(1);

  // Resolving moves the thread to its tab and takes the highlight away; a reply brings it back.
  await blockThread.getByRole('button', { name: 'Resolve' }).click();
  await expect(panel(page)).toContainText('No comments yet. Select text and choose Comment, or use a block’s menu.');
  await expect(highlights(page)).toHaveCount(0);
  const resolvedTab = panel(page).getByRole('tab', { name: 'Resolved (1)' });
  await resolvedTab.click();
  await expect(threads(page)).toHaveCount(1);
  await threads(page).first().getByRole('button', { name: 'Reopen' }).click();
  await expect(panel(page)).toContainText('No resolved comments.');
  await panel(page).getByRole('tab', { name: 'Open' }).click();
  await expect(threads(page)).toHaveCount(1);
  await expect(highlights(page)).toHaveText('Second block');
  await reload(page);
  await page.getByRole('button', { name: 'Show comments' }).click();
  await expect(highlights(page)).toHaveText('Second block');
  // Unsent words outlive closing the panel.
  await threads(page).first().getByRole('textbox', { name: 'Reply…' }).fill('Half a thought');
  await panel(page).getByRole('button', { name: 'Close comments' }).click();
  await expect(panel(page)).toHaveCount(0);
  await expect(highlights(page)).toHaveCount(0);
  await page.getByRole('button', { name: 'Show comments' }).click();
  await expect(threads(page).first().getByRole('textbox', { name: 'Reply…' })).toHaveValue('Half a thought');
});

test('a locked page still takes comments on selected text through the floating button', async ({ page }) => {
  const id = await newPage(page, 'Contract', 'Terms apply here');
  await page.evaluate((pageId) => window.__app!.store.updatePage(pageId, { locked: true }), id);
  await expect(page.getByRole('button', { name: 'Locked' })).toBeVisible();
  const floating = page.getByRole('button', { name: 'Comment', exact: true });
  await expect(floating).toHaveCount(0);
  // A read-only page is selected with the mouse.
  const text = body(page).locator('p').first();
  const box = (await text.boundingBox())!;
  await page.mouse.move(box.x + 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + 60, box.y + box.height / 2, { steps: 5 });
  await page.mouse.up();
  await expect(floating).toBeVisible();
  await floating.click();
  const composer = panel(page).getByRole('textbox', { name: 'Add a comment…' });
  await expect(composer).toBeFocused();
  await composer.fill('Which terms?');
  await composer.press('Enter');
  await expect(threads(page)).toHaveCount(1);
  await expect(highlights(page)).toHaveCount(1);
  const quote = await threads(page).first().locator('.comment-quote').textContent();
  expect('Terms apply here'.startsWith(quote!)).toBe(true);
  // Nothing was typed into the page.
  await expect(text).toHaveText('Terms apply here');
});

test('restoring a version keeps the threads, and a duplicate starts without them', async ({ page }) => {
  const id = await newPage(page, 'Minutes', 'Agreed on the budget');
  // Leaving the page saves the version to go back to.
  await page.evaluate(() => (window.location.hash = '#/home'));
  await expect.poll(() => page.evaluate(async (pageId) => (await window.__app!.versions.list(pageId)).length, id)).toBe(1);
  await page.evaluate((pageId) => (window.location.hash = `#/page/${pageId}`), id);
  await expect(body(page)).toContainText('Agreed on the budget');

  // A thread on the block and one on the word "budget".
  const first = body(page).locator('p').first();
  await first.hover();
  await page.getByRole('button', { name: 'Drag to move · Click to open menu' }).click();
  await page.getByRole('menu', { name: 'Block actions' }).getByRole('menuitem', { name: 'Comment' }).click();
  await panel(page).getByRole('textbox', { name: 'Add a comment…' }).fill('On the block');
  await panel(page).getByRole('textbox', { name: 'Add a comment…' }).press('Enter');
  await selectInFirstBlock(page, 14, 6);
  await page.getByRole('toolbar', { name: 'Format' }).getByRole('button', { name: 'Comment' }).click();
  await panel(page).getByRole('textbox', { name: 'Add a comment…' }).fill('On the word');
  await panel(page).getByRole('textbox', { name: 'Add a comment…' }).press('Enter');
  await expect(threads(page)).toHaveCount(2);
  await caretInFirstBlock(page, 20);
  await page.keyboard.type(' and the dates');

  await page.getByRole('button', { name: 'Page options' }).click();
  await page.getByRole('menuitem', { name: 'Version history' }).click();
  const dialog = page.getByRole('dialog', { name: 'Version history' });
  await dialog.getByRole('region', { name: 'Versions' }).getByRole('button').first().click();
  await dialog.getByRole('button', { name: 'Restore this version' }).click();
  await expect(dialog).toHaveCount(0);
  await expect(first).toHaveText('Agreed on the budget');
  // The block keeps its id through the restore, so its thread still points at it; the word's text is new.
  await expect(threads(page)).toHaveCount(2);
  await expect(highlights(page)).toHaveText('Agreed on the budget');
  await expect(threads(page).nth(1)).toContainText('The commented text was deleted.');

  await page.getByRole('button', { name: 'Page options' }).click();
  await page.getByRole('menuitem', { name: 'Duplicate' }).click();
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue('Minutes (copy)');
  await expect(body(page)).toContainText('Agreed on the budget');
  await expect(panel(page)).toContainText('No comments yet.');
  await expect(highlights(page)).toHaveCount(0);
});
