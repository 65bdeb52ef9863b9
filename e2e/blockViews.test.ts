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
