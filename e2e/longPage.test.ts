import { test, expect, openApp } from './fixtures';
import type { Page } from '@playwright/test';
import * as Y from 'yjs';
import { appendBlocks, contentFragment } from '../editor/content/blocks';
import type { BlockJson } from '../editor/content/types';
import { generatedPage, withBlockIds } from '../editor/testing/generate';

// A page of hundreds of blocks draws only those near the viewport: typing,
// jumping to either end, scrolling and selecting everything must still behave
// as on a short page, and everything must be saved.

const LINES = 800;

async function longPage(page: Page): Promise<string> {
  await openApp(page);
  const id = await page.evaluate(() => {
    const app = (window as unknown as { __app: { createPage(parent: null, title: string): string } }).__app;
    const pageId = app.createPage(null, 'Long');
    window.location.hash = `#/page/${pageId}`;
    return pageId;
  });
  const editor = page.getByRole('textbox', { name: 'Page content' });
  await editor.focus();
  await page.evaluate((lines) => {
    const data = new DataTransfer();
    data.setData('text/plain', Array.from({ length: lines }, (_, i) => `Line ${i + 1} of the long page`).join('\n'));
    const target = document.querySelector('.block-editor')!;
    target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, LINES);
  await expect(page.locator('.block-editor[data-long]')).toHaveCount(1);
  return id;
}

/** How many blocks are drawn, and the text of the first one inside the viewport. */
function drawn(page: Page): Promise<{ shown: number; total: number; firstVisible: string }> {
  return page.evaluate(() => {
    const blocks = [...document.querySelector('.block-editor')!.children].filter((el) => !el.classList.contains('ProseMirror-widget'));
    const shown = blocks.filter((el) => getComputedStyle(el).display !== 'none');
    const first = shown.find((el) => {
      const r = el.getBoundingClientRect();
      return r.bottom > 60 && r.top < window.innerHeight;
    });
    return { shown: shown.length, total: blocks.length, firstVisible: first?.textContent ?? '' };
  });
}

/** The element that scrolls the page body. */
async function scrollTo(page: Page, fraction: number): Promise<void> {
  await page.evaluate((f) => {
    let el: HTMLElement | null = document.querySelector('.block-editor');
    while (el && !['auto', 'scroll'].includes(getComputedStyle(el).overflowY)) el = el.parentElement;
    const scroller = el ?? document.scrollingElement!;
    scroller.scrollTop = (scroller.scrollHeight - scroller.clientHeight) * f;
  }, fraction);
}

test('a long page draws a window of blocks, jumps to its ends and keeps what is typed anywhere', async ({ page }) => {
  await longPage(page);
  const editor = page.getByRole('textbox', { name: 'Page content' });
  let state = await drawn(page);
  expect(state.total).toBeGreaterThanOrEqual(LINES);
  expect(state.shown).toBeLessThan(LINES / 2);

  await page.keyboard.press('Control+Home');
  await page.keyboard.type('START ');
  await expect(editor.locator('p').first()).toHaveText('START Line 1 of the long page');
  await expect(editor.locator('p').first()).toBeInViewport();

  await page.keyboard.press('Control+End');
  await page.keyboard.type('THE END');
  const end = editor.locator('p', { hasText: 'THE END' });
  await expect(end).toBeInViewport();

  // Halfway down: blocks from the middle show, and stay put once drawn.
  await scrollTo(page, 0.5);
  await expect.poll(async () => Number(/Line (\d+)/.exec((await drawn(page)).firstVisible)?.[1] ?? 0)).toBeGreaterThan(LINES * 0.3);
  const middle = (await drawn(page)).firstVisible;
  expect(middle).toMatch(/^Line \d+ of the long page$/);
  await page.waitForTimeout(300);
  expect((await drawn(page)).firstVisible).toBe(middle);
  const line = editor.locator('p', { hasText: middle }).first();
  await line.click();
  await page.keyboard.press('End');
  await page.keyboard.type(' MID');
  await expect(editor.locator('p', { hasText: `${middle} MID` })).toBeInViewport();
  state = await drawn(page);
  expect(state.shown).toBeLessThan(LINES / 2);

  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(editor).toContainText('THE END');
  const text = await editor.evaluate((el) => el.textContent ?? '');
  expect(text).toContain('START Line 1 of the long page');
  expect(text).toContain(`${middle} MID`);
  expect(text).toContain(`Line ${LINES - 1} of the long page`);
  // Ctrl+End went to the real end, not to the last block that happened to be drawn.
  expect(text).toContain(`Line ${LINES} of the long pageTHE END`);
});

test('selecting everything on a long page and typing replaces it all', async ({ page }) => {
  await longPage(page);
  const editor = page.getByRole('textbox', { name: 'Page content' });
  await scrollTo(page, 0.7);
  await expect.poll(async () => Number(/Line (\d+)/.exec((await drawn(page)).firstVisible)?.[1] ?? 0)).toBeGreaterThan(LINES * 0.5);
  await editor.locator('p', { hasText: (await drawn(page)).firstVisible }).first().click();
  await page.keyboard.press('Control+a');
  await page.keyboard.type('Short again');
  await expect(page.locator('.block-editor[data-long]')).toHaveCount(0);
  await expect(editor.locator('p').first()).toHaveText('Short again');
  expect(await editor.evaluate((el) => el.textContent)).not.toContain('long page');
});

/** Text of a block as the editor shows it. */
function textOf(block: BlockJson): string {
  return block.text ?? (block.content ?? []).map(textOf).join('');
}

/**
 * A page of 5,000 generated blocks stored as the editor saves content: made
 * through the app, its content written to the window's update log, then opened
 * after a reload so it is read from storage.
 */
async function storedLongPage(page: Page, blocks: readonly BlockJson[]): Promise<string> {
  await openApp(page);
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), blocks);
  const update = Array.from(Y.encodeStateAsUpdate(doc));
  const id = await page.evaluate(async (update) => {
    const app = (window as unknown as { __app: { createPage(parent: null, title: string): string; registry: { flushAll(): Promise<void> } } }).__app;
    const pageId = app.createPage(null, 'Five thousand');
    await app.registry.flushAll();
    await new Promise<void>((resolve, reject) => {
      const open = indexedDB.open('workspace', 1);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('updates', 'readwrite');
        tx.objectStore('updates').add({ doc: `page:${pageId}`, update: new Uint8Array(update) });
        tx.oncomplete = () => (open.result.close(), resolve());
        tx.onerror = () => reject(tx.error);
      };
    });
    return pageId;
  }, update);
  await openApp(page, `/?debug#/page/${id}`);
  return id;
}

test('a stored 5,000-block page opens, takes typing at its top and its end, reaches a far heading and keeps it all', async ({ page }) => {
  const generated = generatedPage(5000);
  // An equation near the top and one right after the last heading, some 4,990 blocks down.
  const lastHeading = generated.findLastIndex((b) => b.type === 'heading');
  generated.splice(lastHeading + 1, 0, { type: 'blockMath', attrs: { latex: 'e^{i\\pi}' } });
  generated.splice(2, 0, { type: 'blockMath', attrs: { latex: 'x^2' } });
  const blocks = withBlockIds(generated);
  const heading = blocks[lastHeading + 1];
  const id = await storedLongPage(page, blocks);
  const editor = page.getByRole('textbox', { name: 'Page content' });
  await expect(page.locator('.block-editor[data-long]')).toHaveCount(1);
  const firstText = textOf(blocks[0]);
  await expect(editor.locator(':scope > *').first()).toHaveText(firstText);
  // The equation on the first screen is drawn; the far one waits, as its text, until it is near.
  const equations = editor.locator('[data-type="block-math"]');
  await expect(equations.first().locator('.katex')).toHaveCount(1);
  await expect(equations.last()).toHaveText('e^{i\\pi}');
  await expect(equations.last().locator('.katex')).toHaveCount(0);

  await editor.locator(':scope > *').first().click();
  await page.keyboard.press('Control+Home');
  await page.keyboard.type('TOP ');
  await expect(editor.locator(':scope > *').first()).toHaveText(`TOP ${firstText}`);

  await page.keyboard.press('Control+End');
  await page.keyboard.type('THE END');
  const end = editor.locator('p', { hasText: 'THE END' });
  await expect(end).toBeInViewport();

  // A link to the far heading scrolls the page to it, drawn.
  await page.evaluate(({ id, block }) => (window.location.hash = `#/page/${id}?block=${block}`), { id, block: heading.attrs!.id as string });
  const target = editor.locator(`[data-id="${heading.attrs!.id as string}"]`);
  await expect(target).toBeInViewport();
  await expect(target).toHaveText(textOf(heading));
  await expect(equations.last().locator('.katex')).toHaveCount(1);
  await target.click();
  await page.keyboard.press('End');
  await page.keyboard.type(' FAR');
  await expect(target).toHaveText(`${textOf(heading)} FAR`);

  // Printed, the page shows every block and none of the spacers that stand in for them on screen.
  const shown = () =>
    editor.evaluate((el) => {
      const children = [...el.children];
      const visible = (c: Element) => getComputedStyle(c).display !== 'none';
      const blocks = children.filter((c) => !c.classList.contains('ProseMirror-widget'));
      return {
        total: blocks.length,
        blocks: blocks.filter(visible).length,
        gaps: children.filter((c) => c.querySelector('.long-page-gap') || c.classList.contains('long-page-gap')).filter(visible).length,
      };
    });
  const onScreen = await shown();
  expect(onScreen.total).toBeGreaterThan(5000);
  expect(onScreen.blocks).toBeLessThan(1000);
  await page.emulateMedia({ media: 'print' });
  expect(await shown()).toEqual({ total: onScreen.total, blocks: onScreen.total, gaps: 0 });
  await page.emulateMedia({ media: 'screen' });

  await page.evaluate(() => (window as unknown as { __app: { registry: { flushAll(): Promise<void> } } }).__app.registry.flushAll());
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(editor.locator(':scope > *').first()).toHaveText(`TOP ${firstText}`);
  const text = await editor.evaluate((el) => el.textContent ?? '');
  expect(text).toContain(`${textOf(heading)} FAR`);
  expect(text.endsWith('THE END')).toBe(true);
});
