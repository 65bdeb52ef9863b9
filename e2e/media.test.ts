import { closeSync, mkdtempSync, openSync, ftruncateSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test, expect, openApp } from './fixtures';
import type { Locator, Page } from '@playwright/test';

// Pictures, files, bookmarks and embeds, added as a new user would.

// A 1×1 red PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==', 'base64');

async function newPage(page: Page, title: string): Promise<string> {
  await openApp(page);
  const id = await page.evaluate((t) => window.__app!.createPage(null, t), title);
  await page.evaluate((pageId) => {
    window.location.hash = `#/page/${pageId}`;
  }, id);
  await expect(page.locator('.block-editor')).toBeVisible();
  return id;
}

function body(page: Page): Locator {
  return page.getByRole('textbox', { name: 'Page content' });
}

async function slash(page: Page, query: string): Promise<void> {
  await body(page).focus();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(`/${query}`);
  await expect(page.getByRole('listbox', { name: 'Insert block' })).toBeVisible();
  await page.keyboard.press('Enter');
}

async function reloadPage(page: Page): Promise<void> {
  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(page.locator('.block-editor')).toBeVisible();
}

/** Pastes plain text at the cursor through a real paste event. */
async function pasteText(page: Page, text: string): Promise<void> {
  await page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    document.activeElement!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

test('an image uploaded from the placeholder, with a caption, is there after a reload', async ({ page }) => {
  await newPage(page, 'Photos');
  await slash(page, 'image');
  const placeholder = body(page).getByRole('button', { name: 'Add an image' });
  await placeholder.click();
  const popover = page.getByRole('dialog', { name: 'Add an image' });
  await expect(popover).toContainText('Files are stored on this device.');
  const chooser = page.waitForEvent('filechooser');
  await popover.getByRole('button', { name: 'Choose a file' }).click();
  await (await chooser).setFiles({ name: 'red.png', mimeType: 'image/png', buffer: PNG });
  const picture = body(page).locator('img.media-picture');
  await expect(picture).toBeVisible();
  await expect(popover).toBeHidden();
  expect(await picture.getAttribute('src')).toMatch(/^blob:/);
  const blockCount = () => body(page).locator(':scope > *').count();
  const blocks = await blockCount();
  await body(page).getByRole('textbox', { name: 'Caption' }).click();
  await page.keyboard.type('A red dot');
  // Enter and Backspace are the field's, not the editor's.
  await page.keyboard.press('Enter');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('t');
  expect(await blockCount()).toBe(blocks);

  await reloadPage(page);
  await expect(picture).toBeVisible();
  await expect(picture).toHaveAttribute('alt', 'A red dot');
  await expect(picture).toHaveJSProperty('naturalWidth', 1);
  await expect(body(page).getByRole('textbox', { name: 'Caption' })).toHaveValue('A red dot');
});

test('a link typed in the pop-over is kept when a click outside or Escape closes it', async ({ page }) => {
  await newPage(page, 'Linked photo');
  await slash(page, 'image');
  await body(page).getByRole('button', { name: 'Add an image' }).click();
  const popover = page.getByRole('dialog', { name: 'Add an image' });
  await popover.getByRole('tab', { name: 'Embed link' }).click();
  await expect(popover.getByRole('textbox', { name: 'Link' })).toBeFocused();
  await popover.getByRole('textbox', { name: 'Link' }).fill('https://example.invalid/pictures/a%20cat.png');
  await page.mouse.click(5, 400);
  await expect(popover).toBeHidden();
  await expect(body(page).locator('img.media-picture')).toHaveAttribute('src', 'https://example.invalid/pictures/a%20cat.png');
  await expect(body(page).locator('img.media-picture')).toHaveAttribute('alt', 'a cat.png');

  // Escape keeps it too.
  await slash(page, 'video');
  await body(page).getByRole('button', { name: 'Embed or upload a video' }).click();
  const video = page.getByRole('dialog', { name: 'Embed or upload a video' });
  await video.getByRole('tab', { name: 'Embed link' }).click();
  await video.getByRole('textbox', { name: 'Link' }).fill('https://example.invalid/clips/intro.mp4');
  await page.keyboard.press('Escape');
  await expect(video).toBeHidden();
  await expect(body(page).locator('video.media-player')).toHaveAttribute('src', 'https://example.invalid/clips/intro.mp4');
  await expect(body(page).locator('video.media-player')).toHaveAttribute('preload', 'metadata');
});

test('two pictures and a text file dropped at once become two image blocks and a file block', async ({ page }) => {
  await newPage(page, 'Dropped');
  await body(page).focus();
  await page.keyboard.type('Above the files');
  const box = (await body(page).locator('p').first().boundingBox())!;
  await page.evaluate(
    ({ png, x, y }) => {
      const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
      const data = new DataTransfer();
      data.items.add(new File([bytes], 'one.png', { type: 'image/png' }));
      data.items.add(new File([bytes], 'two.png', { type: 'image/png' }));
      data.items.add(new File(['hello there'], 'notes.txt', { type: 'text/plain' }));
      const target = document.elementFromPoint(x, y)!;
      target.dispatchEvent(new DragEvent('dragenter', { dataTransfer: data, clientX: x, clientY: y, bubbles: true, cancelable: true }));
      target.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, clientX: x, clientY: y, bubbles: true, cancelable: true }));
      target.dispatchEvent(new DragEvent('drop', { dataTransfer: data, clientX: x, clientY: y, bubbles: true, cancelable: true }));
    },
    { png: PNG.toString('base64'), x: box.x + box.width - 2, y: box.y + box.height / 2 },
  );
  await expect(body(page).locator('img.media-picture')).toHaveCount(2);
  const file = body(page).locator('a.media-file');
  await expect(file).toHaveCount(1);
  await expect(file).toContainText('notes.txt');
  await expect(file).toContainText('11 B');
  await expect(file).toHaveAttribute('download', 'notes.txt');
  // All three arrived together, in the order dropped, under the paragraph.
  const kinds = await body(page).locator(':scope > *').evaluateAll((els) =>
    els.map((el) => el.getAttribute('data-type') === 'media' ? el.querySelector('figure')?.getAttribute('data-kind') : el.tagName.toLowerCase()),
  );
  expect(kinds.slice(0, 4)).toEqual(['p', 'image', 'image', 'file']);
  await reloadPage(page);
  await expect(body(page).locator('img.media-picture')).toHaveCount(2);
  await expect(body(page).locator('a.media-file')).toHaveAttribute('href', /^blob:/);
});

test('a picture pasted from the clipboard arrives at the cursor', async ({ page }) => {
  await newPage(page, 'Pasted picture');
  await body(page).focus();
  await page.keyboard.type('Before');
  await page.keyboard.press('Enter');
  await page.keyboard.type('After');
  await page.keyboard.press('Home');
  await page.evaluate((png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const data = new DataTransfer();
    data.items.add(new File([bytes], 'image.png', { type: 'image/png' }));
    document.activeElement!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, PNG.toString('base64'));
  await expect(body(page).locator('img.media-picture')).toHaveAttribute('src', /^blob:/);
  const order = await body(page).locator(':scope > *').evaluateAll((els) => els.map((el) => (el.getAttribute('data-type') ?? el.textContent)));
  expect(order.slice(0, 3)).toEqual(['Before', 'media', 'After']);
});

test('a video link pasted on an empty line becomes its privacy-enhanced player, and beside text stays a link', async ({ page }) => {
  await newPage(page, 'Videos');
  await body(page).focus();
  await pasteText(page, 'https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=90');
  const frame = body(page).locator('iframe');
  await expect(frame).toHaveAttribute('src', 'https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ?start=90');
  await expect(frame).toHaveAttribute('title', 'YouTube embed');
  await expect(frame).toHaveAttribute('sandbox', 'allow-scripts allow-same-origin allow-popups allow-presentation allow-forms');
  await expect(frame).toHaveAttribute('referrerpolicy', 'strict-origin-when-cross-origin');
  await expect(frame).toHaveAttribute('loading', 'lazy');

  await body(page).focus();
  await page.keyboard.press('Control+End');
  await page.keyboard.type('Watch this: ');
  await pasteText(page, 'https://youtu.be/dQw4w9WgXcQ');
  await expect(body(page).locator('p a[href="https://youtu.be/dQw4w9WgXcQ"]')).toHaveText('https://youtu.be/dQw4w9WgXcQ');
  await expect(frame).toHaveCount(1);
});

test('an embed is resized by its bar, never below 120 pixels, and keeps a whole height', async ({ page }) => {
  await newPage(page, 'Resize');
  await slash(page, 'vimeo');
  const field = body(page).getByRole('textbox', { name: 'Embed URL' });
  await expect(field).toBeFocused();
  await expect(field).toHaveAttribute('placeholder', 'Paste a Vimeo link…');
  await field.fill('https://example.com/not-a-service');
  await field.press('Enter');
  await expect(page.getByRole('status')).toContainText("That link can't be embedded. Paste a Vimeo link.");
  await field.fill('https://vimeo.com/76979871');
  await field.press('Enter');
  const frame = body(page).locator('iframe');
  await expect(frame).toHaveAttribute('src', 'https://player.vimeo.com/video/76979871');
  const bar = body(page).getByRole('separator', { name: 'Resize embed' });
  const at = (await bar.boundingBox())!;
  await page.mouse.move(at.x + at.width / 2, at.y + 4);
  await page.mouse.down();
  await page.mouse.move(at.x + at.width / 2, at.y - 150.4, { steps: 4 });
  await expect(body(page).locator('.embed-shield')).toHaveCount(1);
  await page.mouse.move(at.x + at.width / 2, at.y - 600, { steps: 4 });
  await page.mouse.up();
  await expect(body(page).locator('.embed-shield')).toHaveCount(0);
  await expect.poll(async () => (await frame.boundingBox())!.height).toBe(120);
  // A few pixels more gives a whole number again.
  const again = (await bar.boundingBox())!;
  await page.mouse.move(again.x + 20, again.y + 4);
  await page.mouse.down();
  await page.mouse.move(again.x + 20, again.y + 4 + 33.6, { steps: 3 });
  await page.mouse.up();
  const stored = () =>
    page.evaluate(() => {
      // Null until the page has drawn its embed again after a reload.
      return document.querySelector<HTMLIFrameElement>('.block-editor div[data-type="embed"] iframe')?.style.height ?? null;
    });
  await expect.poll(stored).toMatch(/^(153|154)px$/);
  await reloadPage(page);
  await expect.poll(stored).toMatch(/^(153|154)px$/);
});

test('a bookmark takes the host name as its title', async ({ page }) => {
  await newPage(page, 'Bookmarks');
  await slash(page, 'web bookmark');
  const field = body(page).getByRole('textbox', { name: 'Bookmark URL' });
  await expect(field).toBeFocused();
  await field.fill('not a link');
  await field.press('Enter');
  await expect(page.getByRole('status')).toContainText('Please enter a valid http(s) link');
  await field.fill('https://docs.example.org/guide/start');
  await body(page).getByRole('button', { name: 'Create bookmark' }).click();
  const card = body(page).locator('a.bookmark-card');
  await expect(card.locator('.bookmark-title')).toHaveText('docs.example.org');
  await expect(card).toHaveAttribute('href', 'https://docs.example.org/guide/start');
  await expect(card).toHaveAttribute('target', '_blank');
  await expect(card).toHaveAttribute('rel', 'noopener noreferrer');
  await reloadPage(page);
  await expect(body(page).locator('.bookmark-title')).toHaveText('docs.example.org');
});

test('an upload over 200 MB shows its message and leaves the block as it was', async ({ page }) => {
  const dir = mkdtempSync(join(tmpdir(), 'tesk-media-'));
  const big = join(dir, 'huge.png');
  // A sparse file: the size without the bytes.
  const fd = openSync(big, 'w');
  ftruncateSync(fd, 200 * 1024 * 1024 + 1);
  closeSync(fd);
  try {
    await newPage(page, 'Too big');
    await slash(page, 'image');
    await body(page).getByRole('button', { name: 'Add an image' }).click();
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('dialog', { name: 'Add an image' }).getByRole('button', { name: 'Choose a file' }).click();
    await (await chooser).setFiles(big);
    await expect(page.getByRole('status')).toContainText('Upload failed: Files must be 200 MB or smaller');
    await expect(body(page).getByRole('button', { name: 'Add an image' })).toBeVisible();
    await expect(body(page).locator('img')).toHaveCount(0);
    const src = await page.evaluate(() => {
      const el = document.querySelector('.block-editor div[data-type="media"]');
      return el ? 'present' : 'missing';
    });
    expect(src).toBe('present');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

const HOSTILE = [
  'javascript:window.pwned=1',
  'vbscript:pwned',
  'data:text/html,<script>parent.pwned=1</script>',
  'data:image/svg+xml,<svg xmlns="http://www.w3.org/2000/svg" onload="parent.pwned=1"/>',
];

function hostileHtml(): string {
  const esc = (v: string) => v.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
  return HOSTILE.map(
    (v) =>
      `<figure data-type="media" data-kind="image" data-src="${esc(v)}"></figure>` +
      `<figure data-type="media" data-kind="file" data-src="${esc(v)}" data-name="x"></figure>` +
      `<div data-type="bookmark" data-url="https://example.invalid/" data-title="Card" data-image="${esc(v)}" data-icon="${esc(v)}"></div>` +
      `<div data-type="bookmark" data-url="${esc(v)}"></div>` +
      `<div data-type="embed" data-url="${esc(v)}"></div>`,
  ).join('');
}

/** Every address the page content would load or follow that is not a plain web address. */
async function unsafeAddresses(page: Page): Promise<string[]> {
  return body(page)
    .locator('img, video, audio, iframe, a, source, object, embed')
    .evaluateAll((els) =>
      els.flatMap((el) => ['src', 'href', 'data'].map((a) => el.getAttribute(a) ?? '')).filter((v) => v !== '' && !/^https:\/\/example\.invalid\//.test(v)),
    );
}

test('media, bookmark and embed blocks with script and document addresses load nothing, however they arrived', async ({ page }) => {
  const dialogs: string[] = [];
  page.on('dialog', (d) => {
    dialogs.push(d.message());
    void d.dismiss();
  });
  // Written straight into a stored document.
  const stored = await newPage(page, 'Stored');
  await page.evaluate(
    ({ id, values }) => {
      const blocks = values.flatMap((v) => [
        { type: 'media', attrs: { kind: 'image', src: v } },
        { type: 'media', attrs: { kind: 'video', src: v } },
        { type: 'media', attrs: { kind: 'audio', src: v } },
        { type: 'media', attrs: { kind: 'file', src: v, name: 'x' } },
        { type: 'bookmark', attrs: { url: v, title: 'T' } },
        { type: 'bookmark', attrs: { url: 'https://example.invalid/', title: 'Card', image: v, icon: v } },
        { type: 'embed', attrs: { url: v, provider: 'YouTube' } },
      ]);
      return window.__app!.hostFor(id).moveBlocksToPage(id, blocks);
    },
    { id: stored, values: HOSTILE },
  );
  await reloadPage(page);
  await expect(body(page).locator('.media-placeholder')).toHaveCount(16);
  await expect(body(page).locator('input[aria-label="Embed URL"]')).toHaveCount(4);
  expect(await unsafeAddresses(page)).toEqual([]);

  // Pasted as HTML.
  await newPage(page, 'Pasted');
  await body(page).focus();
  await page.evaluate((html) => {
    const data = new DataTransfer();
    data.setData('text/html', html);
    data.setData('text/plain', 'x');
    document.activeElement!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, hostileHtml());
  await expect(body(page).locator('.media-placeholder')).toHaveCount(8);
  await expect(body(page).locator('.bookmark-title', { hasText: 'Card' })).toHaveCount(4);
  expect(await unsafeAddresses(page)).toEqual([]);

  // Imported from a Markdown file holding the same markup.
  await openApp(page, '/?debug#/home');
  await page.getByRole('navigation', { name: 'Sidebar' }).getByRole('button', { name: 'Import', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Import' });
  await dialog.getByText('Markdown', { exact: true }).click();
  await dialog.getByTestId('import-files').setInputFiles([{ name: 'Hostile.md', mimeType: 'text/markdown', buffer: Buffer.from(`# Hostile\n\n${hostileHtml()}\n`) }]);
  await expect(dialog).toContainText('Imported 1 page.');
  await dialog.getByRole('button', { name: 'Open' }).click();
  await expect(body(page).locator('.media-placeholder').first()).toBeVisible();
  expect(await unsafeAddresses(page)).toEqual([]);
  // Clicking what was drawn runs nothing either.
  for (const card of await body(page).locator('.bookmark-card, .media-file').all()) await card.click({ modifiers: ['Control'] });

  expect(await page.evaluate(() => (window as unknown as { pwned?: unknown }).pwned)).toBeUndefined();
  expect(dialogs).toEqual([]);
});
