import { test, expect, openApp } from './fixtures';
import type { Locator, Page } from '@playwright/test';

// Journeys through the richer block views and columns by drag, as a user would use them.

function body(page: Page): Locator {
  return page.getByRole('textbox', { name: 'Page content' });
}

async function openPage(page: Page, id: string): Promise<void> {
  await page.evaluate((pageId) => {
    window.location.hash = `#/page/${pageId}`;
  }, id);
  await expect(body(page)).toBeVisible();
}

async function newPage(page: Page, title: string): Promise<string> {
  await openApp(page);
  const id = await page.evaluate((t) => window.__app!.createPage(null, t), title);
  await openPage(page, id);
  return id;
}

async function toEnd(page: Page): Promise<void> {
  await body(page).focus();
  await page.keyboard.press('Control+End');
}

async function slash(page: Page, query: string, label: string): Promise<void> {
  await toEnd(page);
  await page.keyboard.type(`/${query}`);
  const menu = page.getByRole('listbox', { name: 'Insert block' });
  await expect(menu.getByRole('option').first()).toContainText(label);
  await page.keyboard.press('Enter');
  await expect(menu).toBeHidden();
}

async function reload(page: Page): Promise<void> {
  await page.evaluate(() => window.__app!.registry.flushAll());
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(body(page)).toBeVisible();
}

test('a code block takes a language from its menu, is highlighted, and copies its code', async ({ page, context }) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await newPage(page, 'Code');
  await slash(page, 'code', 'Code');
  await page.keyboard.type('const answer: number = 42;');
  const block = body(page).locator('.code-block');
  const language = block.getByRole('button', { name: 'Code language' });
  await expect(language).toHaveText('Plain text');
  await language.click();
  const menu = block.getByRole('dialog', { name: 'Code language' });
  await menu.getByRole('textbox', { name: 'Search languages' }).fill('type');
  await menu.getByRole('option', { name: 'TypeScript' }).click();
  await expect(language).toHaveText('TypeScript');
  await expect(block.locator('code.hljs.language-typescript')).toBeVisible();
  await expect(block.locator('.hljs-keyword', { hasText: 'const' })).toBeVisible();
  await expect(block.locator('.hljs-number', { hasText: '42' })).toBeVisible();

  await block.hover();
  await block.getByRole('button', { name: 'Copy code' }).click();
  await expect(block.getByRole('button', { name: 'Copy code' })).toHaveText('Copied');
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe('const answer: number = 42;');
  await expect(block.getByRole('button', { name: 'Copy code' })).toHaveText('Copy');

  // Tab indents inside the code, and the language stays after a reload.
  await block.locator('code').click();
  await page.keyboard.press('Home');
  await page.keyboard.press('Tab');
  await expect(block.locator('code')).toHaveText('    const answer: number = 42;');
  await reload(page);
  await expect(body(page).getByRole('button', { name: 'Code language' })).toHaveText('TypeScript');
  await expect(body(page).locator('.code-block .hljs-keyword').first()).toBeVisible();
});

/** Drags a top-level block by its handle grip to a point, with real mouse moves. */
async function dragBlock(page: Page, block: Locator, to: { x: number; y: number }): Promise<void> {
  const box = (await block.boundingBox())!;
  await page.mouse.move(box.x + 10, box.y + box.height / 2);
  const grip = page.getByRole('button', { name: 'Drag to move · Click to open menu' });
  await expect(grip).toBeVisible();
  const g = (await grip.boundingBox())!;
  await page.mouse.move(g.x + g.width / 2, g.y + g.height / 2);
  await page.mouse.down();
  await page.mouse.move(g.x + g.width / 2 + 20, g.y + g.height / 2 + 5, { steps: 4 });
  await page.mouse.move(to.x, to.y, { steps: 12 });
  await page.mouse.move(to.x + 1, to.y, { steps: 2 });
}

test('a paragraph dragged onto the right edge of another makes two columns, and dragged back out leaves none', async ({ page }) => {
  await newPage(page, 'Columns');
  await toEnd(page);
  await page.keyboard.type('Left side');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Right side');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Below');
  const editor = body(page);
  const left = editor.locator(':scope > p', { hasText: 'Left side' });
  const right = editor.locator(':scope > p', { hasText: 'Right side' });

  const target = (await left.boundingBox())!;
  await dragBlock(page, right, { x: target.x + target.width - 6, y: target.y + target.height / 2 });
  await expect(left).toHaveClass(/drop-right/);
  await page.mouse.up();

  const list = editor.locator('.column-list');
  await expect(list).toHaveCount(1);
  await expect(list.locator('.column')).toHaveCount(2);
  await expect(list.locator('.column').nth(0)).toHaveText('Left side');
  await expect(list.locator('.column').nth(1)).toHaveText('Right side');
  await expect(editor.locator(':scope > p', { hasText: 'Right side' })).toHaveCount(0);
  await expect(editor.locator('.drop-right, .drop-left')).toHaveCount(0);

  // Undo is one step: the columns go and the paragraph is back in its place.
  await page.keyboard.press('Control+z');
  await expect(list).toHaveCount(0);
  await expect(editor.locator(':scope > p').nth(1)).toHaveText('Right side');
  await page.keyboard.press('Control+y');
  await expect(list.locator('.column')).toHaveCount(2);

  // The right column's paragraph dragged below the list: the emptied column goes and the list dissolves.
  const inColumn = list.locator('.column').nth(1).locator('p');
  const below = (await editor.locator(':scope > p', { hasText: 'Below' }).boundingBox())!;
  await dragBlock(page, inColumn, { x: below.x + 40, y: below.y + below.height - 2 });
  await page.mouse.up();
  await expect(list).toHaveCount(0);
  await expect(editor.locator(':scope > p')).toHaveText(['Left side', 'Below', 'Right side', '']);
  await reload(page);
  await expect(body(page).locator('.column-list')).toHaveCount(0);
  await expect(body(page).locator(':scope > p')).toHaveText(['Left side', 'Below', 'Right side', '']);
});

test('a callout’s icon changes through its emoji picker and stays after a reload', async ({ page }) => {
  await newPage(page, 'Callout');
  await slash(page, 'callout', 'Callout');
  await page.keyboard.type('Mind the gap');
  const icon = body(page).getByRole('button', { name: 'Change callout icon' });
  await expect(icon).toHaveText('💡');
  await icon.click();
  const picker = page.getByRole('dialog', { name: 'Choose icon' });
  await picker.getByRole('textbox', { name: 'Search emoji' }).fill('rocket');
  await picker.getByRole('button', { name: 'Rocket', exact: true }).click();
  await expect(picker).toBeHidden();
  await expect(icon).toHaveText('🚀');
  await expect(body(page).locator('.callout')).toHaveAttribute('data-block-color', 'gray_background');
  await reload(page);
  await expect(body(page).getByRole('button', { name: 'Change callout icon' })).toHaveText('🚀');
  await expect(body(page).locator('.callout')).toContainText('Mind the gap');
});

test('a table of contents follows a renamed heading and a click goes to the heading', async ({ page }) => {
  await newPage(page, 'Outline');
  await slash(page, 'table of contents', 'Table of contents');
  const toc = body(page).locator('.toc');
  await expect(toc).toContainText('Add headings to create a table of contents.');
  await toEnd(page);
  await page.keyboard.type('# Chapter one');
  await page.keyboard.press('Enter');
  for (let i = 0; i < 30; i++) await page.keyboard.press('Enter');
  await page.keyboard.type('## Section two');
  await expect(toc.locator('.toc-item')).toHaveText(['Chapter one', 'Section two']);
  await expect(toc.locator('.toc-item.toc-l2')).toHaveText('Section two');

  // Renaming the first heading changes its entry.
  const heading = body(page).locator('h1', { hasText: 'Chapter one' });
  await heading.click();
  await page.keyboard.press('End');
  await page.keyboard.type(' revised');
  await expect(toc.locator('.toc-item').first()).toHaveText('Chapter one revised');

  await toc.locator('.toc-item', { hasText: 'Section two' }).click();
  const section = body(page).locator('h2', { hasText: 'Section two' });
  await expect(section).toHaveClass(/flash/);
  await expect(section).toBeInViewport();
  await page.keyboard.type('My ');
  await expect(section).toHaveText('My Section two');
});

test('a synced block copied to another page shows the same content on both, after a reload too', async ({ page, context }) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const first = await newPage(page, 'First home');
  const second = await page.evaluate(() => window.__app!.createPage(null, 'Second home'));
  await slash(page, 'synced', 'Synced block');
  const synced = body(page).locator('.synced-block');
  const inner = synced.getByRole('textbox', { name: 'Block content' });
  await expect(inner).toBeVisible();
  await inner.click();
  await page.keyboard.type('Shared words');
  await synced.getByRole('button', { name: 'Copy and sync' }).click();
  await expect(page.getByText('Copied. Paste it anywhere to keep it in sync.')).toBeVisible();

  await openPage(page, second);
  await toEnd(page);
  await page.keyboard.press('Control+v');
  const copy = body(page).locator('.synced-block');
  await expect(copy.getByRole('textbox', { name: 'Block content' }).locator('p').first()).toHaveText('Shared words');
  await expect(copy.locator('.synced-origin')).toContainText('First home');

  // Edited in the copy, seen in the original after a reload.
  await copy.getByRole('textbox', { name: 'Block content' }).locator('p', { hasText: 'Shared words' }).click();
  await page.keyboard.press('End');
  await page.keyboard.type(' and more');
  await reload(page);
  const syncedText = () => body(page).locator('.synced-block').getByRole('textbox', { name: 'Block content' }).locator('p').first();
  await expect(syncedText()).toHaveText('Shared words and more');
  await openPage(page, first);
  await expect(syncedText()).toHaveText('Shared words and more');

  // Unsync turns this copy into plain blocks; the other copy keeps following.
  await openPage(page, second);
  await body(page).locator('.synced-block').getByRole('button', { name: 'Unsync' }).click();
  await expect(body(page).locator('.synced-block')).toHaveCount(0);
  await expect(body(page).locator(':scope > p', { hasText: 'Shared words and more' })).toBeVisible();
  await openPage(page, first);
  await expect(syncedText()).toHaveText('Shared words and more');
});

test('a button configured to insert a to-do inserts it below itself on each press', async ({ page }) => {
  await newPage(page, 'Buttons');
  await slash(page, 'button', 'Button');
  const button = body(page).locator('.button-block');
  await button.getByRole('button', { name: 'Configure button' }).click();
  const config = page.getByRole('dialog', { name: 'Configure button' });
  await config.getByLabel('Label').fill('Add task');
  await expect(config.getByLabel('When clicked')).toHaveValue('insert');
  const template = config.getByRole('textbox', { name: 'Block content' });
  await template.click();
  await page.keyboard.type('[] Water the plants');
  await expect(template.locator('ul[data-type="taskList"]')).toHaveText('Water the plants');
  // A press outside closes the pop-over; what was typed is kept.
  await page.mouse.click(5, 400);
  await expect(config).toBeHidden();
  const press = button.getByRole('button', { name: 'Add task' });
  await press.click();
  await press.click();
  const todos = body(page).locator(':scope > ul[data-type="taskList"]');
  await expect(todos).toHaveCount(2);
  await expect(todos.first()).toHaveText('Water the plants');
  const ids = await todos.locator('li').evaluateAll((els) => els.map((e) => e.getAttribute('data-id')));
  expect(new Set(ids).size).toBe(2);
  await reload(page);
  await expect(body(page).getByRole('button', { name: 'Add task' })).toBeVisible();
  await expect(body(page).locator(':scope > ul[data-type="taskList"]')).toHaveCount(2);
});

test('an equation shows its parse error while typed wrong, then draws once right; a blank one goes', async ({ page }) => {
  await newPage(page, 'Maths');
  await slash(page, 'block equation', 'Block equation');
  const editorBox = page.getByRole('dialog', { name: 'Edit equation' });
  const field = editorBox.getByRole('textbox', { name: 'LaTeX' });
  await expect(field).toBeFocused();
  await field.fill('\\frac{1}{');
  await expect(editorBox.getByRole('alert')).toContainText('Unexpected end of input');
  await expect(editorBox.getByRole('alert')).not.toContainText('KaTeX parse error');
  await field.fill('\\frac{1}{2} + x^2');
  await expect(editorBox.getByRole('alert')).toHaveCount(0);
  await expect(editorBox.locator('.math-preview .katex')).toBeVisible();
  await page.keyboard.press('Enter');
  await expect(editorBox).toBeHidden();
  const drawn = body(page).locator('.block-math');
  await expect(drawn.locator('.katex-display')).toBeVisible();
  await expect(drawn.locator('.mfrac')).toBeVisible();

  // A second equation left blank is deleted when its editor closes.
  await slash(page, 'block equation', 'Block equation');
  await expect(field).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(body(page).locator('.block-math')).toHaveCount(1);

  // An inline one typed and closed by a click outside keeps its text.
  await toEnd(page);
  await page.keyboard.type('Area ');
  await page.keyboard.type('/inline equation');
  await page.keyboard.press('Enter');
  await field.fill('\\pi r^2');
  await page.mouse.click(5, 400);
  await expect(editorBox).toBeHidden();
  await expect(body(page).locator('.inline-math .katex')).toBeVisible();
  await reload(page);
  await expect(body(page).locator('.block-math .mfrac')).toBeVisible();
  await expect(body(page).locator('.inline-math')).toHaveCount(1);
});
