import { test, expect, openApp } from './fixtures';
import type { Locator, Page } from '@playwright/test';
import { expectInWindow, forEachLook, snapshot } from './looks';

// Moving blocks by their handle with real mouse moves: where they land, what shows while dragging, and what persists,
// in the usual and the smallest window, light and dark.

function body(page: Page): Locator {
  return page.getByRole('textbox', { name: 'Page content' });
}

async function newPage(page: Page, title: string): Promise<void> {
  await openApp(page);
  const id = await page.evaluate((t) => window.__app!.createPage(null, t), title);
  await page.evaluate((pageId) => {
    window.location.hash = `#/page/${pageId}`;
  }, id);
  await expect(body(page)).toBeVisible();
  await body(page).focus();
  await page.keyboard.press('Control+End');
}

async function reload(page: Page): Promise<void> {
  await page.evaluate(() => window.__app!.registry.flushAll());
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(body(page)).toBeVisible();
}

const grip = (page: Page) => page.getByRole('button', { name: 'Drag to move · Click to open menu' });

/** Hovers a block, walks the pointer left to its grip in small steps and presses it. */
async function pickUp(page: Page, block: Locator): Promise<void> {
  const box = (await block.boundingBox())!;
  const y = box.y + Math.min(12, box.height / 2);
  await page.mouse.move(box.x + 30, y);
  await expect(grip(page)).toBeVisible();
  const g = (await grip(page).boundingBox())!;
  await page.mouse.move(g.x + g.width / 2, g.y + g.height / 2, { steps: 10 });
  await expect(grip(page)).toBeVisible();
  const at = (await grip(page).boundingBox())!;
  await page.mouse.move(at.x + at.width / 2, at.y + at.height / 2);
  await page.mouse.down();
  await page.mouse.move(at.x + at.width / 2 + 20, at.y + at.height / 2 + 5, { steps: 4 });
}

async function moveTo(page: Page, to: { x: number; y: number }): Promise<void> {
  await page.mouse.move(to.x, to.y, { steps: 12 });
  await page.mouse.move(to.x + 1, to.y, { steps: 2 });
}

/** The texts of the top-level blocks, leaving out the empty paragraph a page may keep at its end. */
async function blockTexts(page: Page): Promise<string[]> {
  const all = await body(page).locator(':scope > *').allTextContents();
  return all.map((t) => t.trim()).filter((t, i) => t !== '' || i < all.length - 1);
}

async function typeLines(page: Page, lines: string[]): Promise<void> {
  for (const [i, line] of lines.entries()) {
    if (i > 0) await page.keyboard.press('Enter');
    await page.keyboard.type(line);
  }
}

forEachLook((look) => {
  test('a dragged block shows a drop line where it will land, and stays there after a reload', async ({ page }) => {
    await newPage(page, 'Drop line');
    await typeLines(page, ['Alpha', 'Bravo', 'Charlie']);
    const editor = body(page);
    const p = (text: string) => editor.locator(':scope > p', { hasText: text });
    const a = (await p('Alpha').boundingBox())!;
    const b = (await p('Bravo').boundingBox())!;

    await pickUp(page, p('Charlie'));
    await moveTo(page, { x: a.x + 40, y: a.y + a.height - 3 });
    const line = page.locator('.block-drop-line');
    await expect(line).toBeVisible();
    const l = (await line.boundingBox())!;
    // The line lies between the first and second blocks, across the text column.
    expect(l.y + l.height / 2).toBeGreaterThan(a.y + a.height / 2);
    expect(l.y + l.height / 2).toBeLessThan(b.y + b.height / 2);
    expect(l.width).toBeGreaterThan(a.width / 2);
    expect(l.height).toBeGreaterThanOrEqual(2);
    await expectInWindow(page, line);
    await expectInWindow(page, grip(page));
    await snapshot(page, 'block-drop-line', look);
    await page.mouse.up();

    await expect(line).toHaveCount(0);
    await expect.poll(() => blockTexts(page)).toEqual(['Alpha', 'Charlie', 'Bravo']);
    await reload(page);
    await expect.poll(() => blockTexts(page)).toEqual(['Alpha', 'Charlie', 'Bravo']);
  });

  test('a block dropped into the blank space around a heading lands there', async ({ page }) => {
    await newPage(page, 'Heading gap');
    await typeLines(page, ['Opening', '# Plans', 'First step', 'Moved up', 'Moved down']);
    const editor = body(page);
    const blocks = editor.locator(':scope > *');
    await expect.poll(() => blockTexts(page)).toEqual(['Opening', 'Plans', 'First step', 'Moved up', 'Moved down']);
    const box = async (text: string) => (await blocks.filter({ hasText: text }).boundingBox())!;

    // The wide margin above the heading, between it and the block before it.
    const o = await box('Opening');
    let h = await box('Plans');
    expect(h.y - (o.y + o.height)).toBeGreaterThan(12);
    await pickUp(page, blocks.filter({ hasText: 'Moved up' }));
    await moveTo(page, { x: h.x + 60, y: (o.y + o.height + h.y) / 2 });
    await expect(page.locator('.block-drop-line')).toBeVisible();
    await page.mouse.up();
    await expect.poll(() => blockTexts(page)).toEqual(['Opening', 'Moved up', 'Plans', 'First step', 'Moved down']);

    // The narrow gap right under the heading.
    h = await box('Plans');
    const f = await box('First step');
    await pickUp(page, blocks.filter({ hasText: 'Moved down' }));
    await moveTo(page, { x: h.x + 60, y: (h.y + h.height + f.y) / 2 });
    await expect(page.locator('.block-drop-line')).toBeVisible();
    await page.mouse.up();
    await expect.poll(() => blockTexts(page)).toEqual(['Opening', 'Moved up', 'Plans', 'Moved down', 'First step']);

    await reload(page);
    await expect.poll(() => blockTexts(page)).toEqual(['Opening', 'Moved up', 'Plans', 'Moved down', 'First step']);
  });

  test('a callout keeps its handle while the pointer walks to it, and moves by it', async ({ page }) => {
    await newPage(page, 'Callout drag');
    await page.keyboard.type('Intro');
    await page.keyboard.press('Enter');
    await page.keyboard.type('/callout');
    await expect(page.getByRole('listbox', { name: 'Insert block' }).getByRole('option').first()).toContainText('Callout');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Mind the gap');
    const editor = body(page);
    const callout = editor.locator(':scope > .callout');
    await expect(callout).toBeVisible();
    const intro = (await editor.locator(':scope > p', { hasText: 'Intro' }).boundingBox())!;

    await pickUp(page, callout);
    await expectInWindow(page, grip(page));
    await moveTo(page, { x: intro.x + 40, y: intro.y + 3 });
    await expectInWindow(page, page.locator('.block-drop-line'));
    await page.mouse.up();

    await expect(editor.locator(':scope > *').first()).toHaveClass(/callout/);
    await expect(editor.locator(':scope > *').nth(1)).toHaveText('Intro');
    await reload(page);
    await expect(body(page).locator(':scope > *').first()).toHaveClass(/callout/);
    await expect(body(page).locator(':scope > *').first()).toContainText('Mind the gap');
  });

  for (const { kind, start, list, item } of [
    { kind: 'to-do', start: '[] ', list: 'ul[data-type="taskList"]', item: 'li' },
    { kind: 'bulleted', start: '- ', list: 'ul:not([data-type])', item: 'li' },
    { kind: 'numbered', start: '1. ', list: 'ol', item: 'li' },
  ]) {
    test(`a ${kind} list item's own handle moves that item, not the whole list`, async ({ page }) => {
      await newPage(page, `${kind} list`);
      await page.keyboard.type(start);
      await typeLines(page, ['One', 'Two', 'Three']);
      const editor = body(page);
      const items = editor.locator(`:scope > ${list} > ${item}`);
      await expect(items).toHaveText(['One', 'Two', 'Three']);
      const one = (await items.nth(0).boundingBox())!;

      await pickUp(page, items.nth(2));
      await moveTo(page, { x: one.x + 40, y: one.y + 3 });
      await expectInWindow(page, page.locator('.block-drop-line'));
      await snapshot(page, `block-drag-${kind}`, look);
      await page.mouse.up();

      await expect(editor.locator(`:scope > ${list}`)).toHaveCount(1);
      await expect(items).toHaveText(['Three', 'One', 'Two']);
      await reload(page);
      await expect(body(page).locator(`:scope > ${list} > ${item}`)).toHaveText(['Three', 'One', 'Two']);
    });
  }
});
