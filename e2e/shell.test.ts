import { deflateSync } from 'node:zlib';
import { test, expect, openApp } from './fixtures';
import type { Locator, Page } from '@playwright/test';

/** A small solid-colour PNG, made here so the journey needs no file on disk. */
function png(width: number, height: number, rgb: [number, number, number]): Buffer {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf: Buffer) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type: string, data: Buffer) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([len, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // truecolour
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3).map((_, i) => rgb[i % 3])]);
  const pixels = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(pixels)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const tree = (page: Page) => page.getByRole('tree', { name: 'Pages' });
const row = (page: Page, title: string) => tree(page).getByRole('treeitem', { name: title, exact: true });
const toasts = (page: Page) => page.getByRole('status');

/** Drags with real mouse moves to a fraction of the target's height. */
async function dragTo(page: Page, source: Locator, target: Locator, fraction: number): Promise<void> {
  const from = await source.boundingBox();
  const to = await target.boundingBox();
  if (!from || !to) throw new Error('rows are not on screen');
  await page.mouse.move(from.x + 40, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + 44, from.y + from.height / 2 + 6, { steps: 3 });
  await page.mouse.move(to.x + 60, to.y + to.height * fraction, { steps: 8 });
  await page.mouse.up();
}

async function newPage(page: Page, title: string): Promise<void> {
  await page.getByRole('button', { name: 'Add a page', exact: true }).click();
  await expect(page.getByRole('textbox', { name: 'Page title' })).toBeFocused();
  await page.keyboard.type(title);
  await expect(row(page, title)).toBeVisible();
}

async function titlesAt(page: Page, level: number): Promise<string[]> {
  return tree(page).locator(`[role="treeitem"][aria-level="${level}"]`).evaluateAll((els) => els.map((e) => e.getAttribute('aria-label') ?? ''));
}

test('a new user builds a small tree of pages and finds it again after a reload', async ({ page }) => {
  await openApp(page);
  await expect(row(page, 'Getting started')).toBeVisible();

  // Create from the sidebar and name it in its title.
  await page.getByRole('navigation', { name: 'Sidebar' }).getByRole('button', { name: 'New page', exact: true }).click();
  const title = page.getByRole('textbox', { name: 'Page title' });
  await expect(title).toBeFocused();
  await page.keyboard.type('Trip plans');
  await expect(row(page, 'Trip plans')).toBeVisible();
  await expect(page).toHaveTitle('Trip plans');
  const tripUrl = page.url();

  // An emoji icon from the picker.
  await title.hover();
  await page.getByRole('button', { name: 'Add icon' }).click();
  const picker = page.getByRole('dialog', { name: 'Emoji picker' });
  await picker.getByRole('textbox', { name: 'Search emoji' }).fill('rocket');
  await picker.getByRole('button', { name: 'Rocket', exact: true }).click();
  await expect(page.getByRole('button', { name: 'Change icon' })).toHaveText('🚀');
  await expect(page).toHaveTitle('🚀 Trip plans');

  // A cover: first a gradient, then an uploaded image.
  await title.hover();
  await page.getByRole('button', { name: 'Add cover' }).click();
  await page.locator('.page-cover').hover();
  await page.getByRole('button', { name: 'Change cover' }).click();
  const coverPicker = page.getByRole('dialog', { name: 'Change cover' });
  await coverPicker.getByRole('tab', { name: 'Upload' }).click();
  await coverPicker.locator('input[type="file"]').setInputFiles({ name: 'sky.png', mimeType: 'image/png', buffer: png(64, 24, [40, 120, 220]) });
  await expect(page.locator('img.page-cover-image')).toHaveAttribute('src', /^blob:/);

  // Two more pages; nest one inside the first by dragging it to the middle of its row.
  await newPage(page, 'Packing list');
  await dragTo(page, row(page, 'Packing list'), row(page, 'Trip plans'), 0.5);
  await expect(row(page, 'Trip plans')).toHaveAttribute('aria-expanded', 'true');
  await expect(row(page, 'Packing list')).toHaveAttribute('aria-level', '2');

  // Reorder: drop a page on the top edge of the first row.
  await newPage(page, 'Budget');
  await dragTo(page, row(page, 'Budget'), row(page, 'Getting started'), 0.1);
  await expect.poll(() => titlesAt(page, 1)).toEqual(['Budget', 'Getting started', 'Trip plans']);

  // Moving a page into its own child is refused.
  await dragTo(page, row(page, 'Trip plans'), row(page, 'Packing list'), 0.5);
  await expect(toasts(page)).toContainText("A page can't be moved inside itself");
  await expect(row(page, 'Packing list')).toHaveAttribute('aria-level', '2');

  // Favourite from the top bar.
  await page.goto(tripUrl);
  await page.getByRole('button', { name: 'Add to favorites' }).click();
  const favorites = page.getByRole('region', { name: 'Favorites' });
  await expect(favorites.getByRole('button', { name: /Trip plans/ })).toBeVisible();

  // Trash with Undo, then trash again and restore from Trash.
  const actions = async (name: string) => {
    await row(page, name).hover();
    await row(page, name).getByRole('button', { name: 'Page actions' }).click();
  };
  await actions('Budget');
  await page.getByRole('menuitem', { name: 'Move to Trash' }).click();
  await expect(row(page, 'Budget')).toHaveCount(0);
  await toasts(page).getByRole('button', { name: 'Undo' }).click();
  await expect(row(page, 'Budget')).toBeVisible();
  await actions('Budget');
  await page.getByRole('menuitem', { name: 'Move to Trash' }).click();
  await expect(toasts(page)).toContainText('Moved “Budget” to Trash');
  await page.getByRole('button', { name: 'Trash', exact: true }).click();
  const trash = page.getByRole('dialog', { name: 'Trash' });
  await trash.getByRole('listitem').filter({ hasText: 'Budget' }).getByRole('button', { name: 'Restore' }).click();
  await expect(toasts(page)).toContainText('Restored “Budget”');
  await expect(trash).toContainText('Trash is empty. Deleted pages stay here for 30 days.');
  await page.keyboard.press('Escape');
  await expect(trash).toHaveCount(0);
  await expect.poll(() => titlesAt(page, 1)).toEqual(['Budget', 'Getting started', 'Trip plans']);

  // Delete another page for good.
  await newPage(page, 'Scratch');
  await actions('Scratch');
  await page.getByRole('menuitem', { name: 'Move to Trash' }).click();
  await page.getByRole('button', { name: 'Trash', exact: true }).click();
  await trash.getByRole('listitem').filter({ hasText: 'Scratch' }).getByRole('button', { name: 'Delete for good' }).click();
  const confirm = page.getByRole('dialog', { name: 'Delete “Scratch” for good?' });
  await expect(confirm).toContainText("This can't be undone. Version history for it is deleted too.");
  await confirm.getByRole('button', { name: 'Delete for good' }).click();
  await expect(toasts(page)).toContainText('Deleted for good');
  await expect(trash).toContainText('Trash is empty.');
  await page.keyboard.press('Escape');

  // Widen the sidebar by its edge.
  const edge = page.getByRole('separator', { name: 'Resize sidebar' });
  const box = (await edge.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + 300);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 + 60, box.y + 300, { steps: 6 });
  await page.mouse.up();
  await expect(page.getByRole('navigation', { name: 'Sidebar' })).toHaveCSS('width', '300px');

  // Everything survives a reload.
  await page.goto(tripUrl);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(page.getByRole('navigation', { name: 'Sidebar' })).toHaveCSS('width', '300px');
  await expect.poll(() => titlesAt(page, 1)).toEqual(['Budget', 'Getting started', 'Trip plans']);
  await expect(row(page, 'Trip plans')).toHaveAttribute('aria-expanded', 'true');
  await expect(row(page, 'Packing list')).toHaveAttribute('aria-level', '2');
  await expect(row(page, 'Scratch')).toHaveCount(0);
  await expect(page.getByRole('region', { name: 'Favorites' }).getByRole('button', { name: /Trip plans/ })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Change icon' })).toHaveText('🚀');
  await expect(page.locator('img.page-cover-image')).toHaveAttribute('src', /^blob:/);
  await expect(page).toHaveTitle('🚀 Trip plans');
});

test('the failure page explains a workspace that cannot open', async ({ page }) => {
  await page.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', {
      get() {
        throw new Error('IndexedDB is not available');
      },
    });
  });
  await page.goto('/');
  const alert = page.getByRole('alert');
  await expect(alert.getByRole('heading', { name: "Couldn't open your workspace" })).toBeVisible();
  await expect(alert).toContainText('Your browser may be blocking local storage (for example in a private window).');
});

test('addresses pick the view and the window title', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await expect(page).toHaveTitle('Home – Tesk');
  await expect(page.getByRole('heading', { level: 1 })).toHaveText(/^Good (morning|afternoon|evening)$/);
  await expect(page.getByRole('region', { name: 'Recently edited' })).toContainText('Getting started');
  await page.goto('/?debug#/page/nosuchpage00');
  await expect(page.getByText("This page doesn't exist on this device.")).toBeVisible();
  await page.getByRole('button', { name: 'Go home' }).click();
  await expect(page).toHaveURL(/#\/home$/);
  await page.goto('/?debug#/inbox');
  await expect(page).toHaveTitle('Inbox – Tesk');
  await expect(page.getByRole('heading', { name: 'Inbox', level: 1 })).toBeVisible();
  await expect(page.getByText("You're all caught up. Reminders you set with @ show up here.")).toBeVisible();
  expect(await page.evaluate(() => typeof window.__runView)).toBe('function');
  await page.goto('/#/home');
  await expect(page.getByRole('heading', { level: 1 })).toBeVisible();
  expect(await page.evaluate(() => '__app' in window || '__runView' in window)).toBe(false);
});

test('a tree of a thousand pages draws only what is in view and scrolls to the end', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await page.evaluate(() => {
    const app = window.__app!;
    for (let i = 1; i <= 1000; i++) app.createPage(null, `Bulk ${String(i).padStart(4, '0')}`);
  });
  await expect(row(page, 'Bulk 0001')).toBeVisible();
  const drawn = await tree(page).getByRole('treeitem').count();
  expect(drawn).toBeLessThan(120);
  await page.locator('.sidebar-scroll').evaluate((el) => (el.scrollTop = el.scrollHeight));
  await expect(row(page, 'Bulk 1000')).toBeInViewport();
  await expect(row(page, 'Bulk 0001')).toHaveCount(0);
  await row(page, 'Bulk 1000').click();
  await expect(page).toHaveTitle('Bulk 1000');
});

test('a page without a route opens the last page shown', async ({ page }) => {
  await openApp(page);
  await expect(page).toHaveTitle('👋 Getting started');
  await row(page, 'A nested page').or(row(page, 'Getting started')).first().click();
  await page.getByRole('button', { name: 'Add a page', exact: true }).click();
  await page.keyboard.type('Latest');
  const url = page.url();
  await page.goto('/?debug');
  await page.waitForFunction(() => '__app' in window);
  await expect(page).toHaveURL(url);
});

test('the tree works from the keyboard, and rows rename, collapse and reopen', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const start = row(page, 'Getting started');
  await start.focus();
  await page.keyboard.press('ArrowRight');
  await expect(start).toHaveAttribute('aria-expanded', 'true');
  await page.keyboard.press('ArrowDown');
  await expect(row(page, 'A nested page')).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(page).toHaveTitle('📄 A nested page');
  await row(page, 'A nested page').focus();
  await page.keyboard.press('ArrowLeft');
  await expect(start).toBeFocused();
  await page.keyboard.press('ArrowLeft');
  await expect(start).toHaveAttribute('aria-expanded', 'false');
  await expect(row(page, 'A nested page')).toHaveCount(0);

  // An open page without children shows the placeholder.
  await newPage(page, 'Empty one');
  await row(page, 'Empty one').getByRole('button', { name: 'Expand' }).click();
  await expect(tree(page).getByText('No pages inside')).toBeVisible();

  // Rename from the row's menu; an empty name reads "Untitled".
  await row(page, 'Empty one').hover();
  await row(page, 'Empty one').getByRole('button', { name: 'Page actions' }).click();
  await page.getByRole('menuitem', { name: 'Rename' }).click();
  const rename = page.getByRole('dialog', { name: 'Rename' });
  await rename.getByRole('textbox').fill('   ');
  await rename.getByRole('textbox').press('Enter');
  await expect(row(page, 'Untitled')).toBeVisible();
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue('');
  await expect(page).toHaveTitle('Untitled');

  // "Add a page inside" opens the parent and the new page.
  await row(page, 'Untitled').hover();
  await row(page, 'Untitled').getByRole('button', { name: 'Add a page inside' }).click();
  await page.keyboard.type('Child');
  await expect(row(page, 'Child')).toHaveAttribute('aria-level', '2');
  await expect(page.getByRole('navigation', { name: 'Breadcrumb' })).toContainText('Untitled/Child');

  // The sidebar closes and opens again, and stays closed across a reload.
  await page.getByRole('button', { name: /^Close sidebar/ }).click();
  await expect(page.getByRole('navigation', { name: 'Sidebar' })).toHaveCount(0);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(page.getByRole('navigation', { name: 'Sidebar' })).toHaveCount(0);
  await page.getByRole('button', { name: 'Open sidebar' }).click();
  await expect(row(page, 'Child')).toBeVisible();
});

test('a locked page is read-only until unlocked, and a trashed page offers its banner', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await newPage(page, 'Contract');
  // Presentation options are not edits, and they show at once.
  await page.keyboard.press('Enter');
  await page.keyboard.type('Terms apply.');
  const editor = page.locator('.page-main .block-editor');
  await expect(editor).toContainText('Terms apply.');
  await page.getByRole('button', { name: 'Page options' }).click();
  const options = page.getByRole('menu', { name: 'Page options' });
  await options.getByRole('menuitemradio', { name: /Serif/ }).click();
  await options.getByRole('menuitemcheckbox', { name: 'Small text' }).click();
  await options.getByRole('menuitemcheckbox', { name: 'Full width' }).click();
  await expect(options.getByRole('menuitemcheckbox', { name: 'Full width' })).toHaveAttribute('aria-checked', 'true');
  await page.keyboard.press('Escape');
  await expect(editor).toHaveCSS('font-size', '14px');
  await expect(editor).toHaveCSS('font-family', /Source Serif 4/);
  expect(await page.locator('.page-main').evaluate((el) => el.getBoundingClientRect().width)).toBeGreaterThan(800);
  await page.getByRole('button', { name: 'Page options' }).click();
  await page.getByRole('menuitem', { name: 'Lock page' }).click();
  await expect(toasts(page)).toContainText('Page locked. Unlock it from the page menu to edit.');
  const title = page.getByRole('textbox', { name: 'Page title' });
  await expect(title).toHaveAttribute('readonly', '');
  await expect(editor).toHaveAttribute('contenteditable', 'false');
  await page.getByRole('button', { name: 'Locked' }).click();
  await expect(title).not.toHaveAttribute('readonly', '');
  await expect(editor).toHaveAttribute('contenteditable', 'true');

  await page.getByRole('button', { name: 'Page options' }).click();
  await page.getByRole('menuitem', { name: 'Move to Trash' }).click();
  await expect(page).toHaveURL(/#\/home$/);
  await page.goBack();
  const banner = page.getByRole('region', { name: 'Trash' });
  await expect(banner).toContainText('This page is in Trash.');
  await expect(title).toHaveAttribute('readonly', '');
  await banner.getByRole('button', { name: 'Restore page' }).click();
  await expect(banner).toHaveCount(0);
  await expect(row(page, 'Contract')).toBeVisible();

  await page.getByRole('button', { name: 'Page options' }).click();
  await page.getByRole('menuitem', { name: 'Move to Trash' }).click();
  await page.goBack();
  await banner.getByRole('button', { name: 'Delete for good' }).click();
  await page.getByRole('dialog', { name: "Delete for good? This can't be undone" }).getByRole('button', { name: 'Delete for good' }).click();
  await expect(page).toHaveURL(/#\/home$/);
  await page.goBack();
  await expect(page.getByText("This page doesn't exist on this device.")).toBeVisible();
});

test('typing a title, Enter, and typing on puts the text in the body, and it stays', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await page.getByRole('navigation', { name: 'Sidebar' }).getByRole('button', { name: 'New page', exact: true }).click();
  await expect(page.getByRole('textbox', { name: 'Page title' })).toBeFocused();
  await page.keyboard.type('Groceries');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Eggs and milk');
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue('Groceries');
  const body = page.locator('.page-main [contenteditable="true"]');
  await expect(body).toContainText('Eggs and milk');
  // Give the update log a moment, then read it all back.
  await page.waitForTimeout(500);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue('Groceries');
  await expect(page.locator('.page-main [contenteditable]')).toContainText('Eggs and milk');
});

test('the sidebar opens search, settings, the shortcut sheet and Trash in the one dialog slot', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const sidebar = page.getByRole('navigation', { name: 'Sidebar' });
  await sidebar.getByRole('button', { name: /^Search/ }).click();
  await expect(page.getByRole('dialog', { name: 'Search' })).toBeVisible();
  await page.keyboard.press('Escape');
  await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
  await expect(page.getByRole('dialog', { name: 'Settings' })).toBeVisible();
  // Opening another dialog replaces the first.
  await page.keyboard.press('Control+Shift+?');
  await expect(page.getByRole('dialog', { name: 'Keyboard shortcuts' })).toBeVisible();
  await expect(page.getByRole('dialog', { name: 'Settings' })).toHaveCount(0);
  await page.keyboard.press('Escape');
  await sidebar.getByRole('button', { name: 'Trash', exact: true }).click();
  await expect(page.getByRole('dialog', { name: 'Trash' })).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('dialog')).toHaveCount(0);
  // Templates: a built-in one adds its page, opens it, and it is there after a reload.
  await sidebar.getByRole('button', { name: 'Templates', exact: true }).click();
  const templates = page.getByRole('dialog', { name: 'Templates' });
  await templates.getByText('Weekly plan', { exact: true }).click();
  await templates.getByRole('button', { name: 'Use template' }).click();
  await expect(page.getByRole('dialog')).toHaveCount(0);
  await expect(page.getByRole('status').filter({ hasText: 'Added “Weekly plan”' })).toBeVisible();
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue(/^Week of /);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(page.getByRole('tree', { name: 'Pages' }).getByRole('treeitem', { name: /^Week of / })).toBeVisible();

  // Rename the workspace from its menu.
  await sidebar.getByRole('button', { name: 'My workspace' }).click();
  await page.getByRole('menu', { name: 'Workspace' }).getByRole('menuitem', { name: 'Rename workspace' }).click();
  await page.getByRole('dialog', { name: 'Rename' }).getByRole('textbox').fill('Studio');
  await page.keyboard.press('Enter');
  await expect(sidebar.getByRole('button', { name: 'Studio' })).toBeVisible();
});

test('covers take colours, checked links and a saved position; emoji remember recent picks', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await newPage(page, 'Mood board');
  const id = new URL(page.url()).hash.split('/').pop()!;
  const stored = () => page.evaluate((pageId) => window.__app!.store.getPage(pageId), id);

  await page.getByRole('textbox', { name: 'Page title' }).hover();
  await page.getByRole('button', { name: 'Add cover' }).click();
  expect((await stored())?.cover).toMatch(/^gradient:[1-8]$/);
  const cover = page.locator('.page-cover');
  await cover.hover();
  await page.getByRole('button', { name: 'Change cover' }).click();
  const picker = page.getByRole('dialog', { name: 'Change cover' });
  await picker.getByRole('button', { name: 'Purple' }).click();
  await expect.poll(async () => (await stored())?.cover).toBe('color:purple');

  await cover.hover();
  await page.getByRole('button', { name: 'Change cover' }).click();
  await picker.getByRole('tab', { name: 'Link' }).click();
  await picker.getByRole('textbox', { name: 'Image link' }).fill('javascript:alert(1)');
  await picker.getByRole('button', { name: 'Submit' }).click();
  await expect(picker.getByRole('alert')).toHaveText('Please enter a valid image link');
  expect((await stored())?.cover).toBe('color:purple');
  await page.keyboard.press('Escape');

  // An uploaded image can be repositioned by dragging; Save stores a whole number.
  await cover.hover();
  await page.getByRole('button', { name: 'Change cover' }).click();
  await picker.getByRole('tab', { name: 'Upload' }).click();
  await picker.locator('input[type="file"]').setInputFiles({ name: 'wide.png', mimeType: 'image/png', buffer: png(300, 100, [200, 80, 60]) });
  await expect(page.locator('img.page-cover-image')).toHaveAttribute('src', /^blob:/);
  await cover.hover();
  await page.getByRole('button', { name: 'Reposition' }).click();
  await expect(cover).toContainText('Drag image to reposition');
  const box = (await cover.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + 100);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2, box.y + 72, { steps: 4 });
  await page.mouse.up();
  await page.getByRole('button', { name: 'Save position' }).click();
  await expect.poll(async () => (await stored())?.coverPosition).toBe(60);

  // Recent emoji come first the next time.
  await page.getByRole('textbox', { name: 'Page title' }).hover();
  await page.getByRole('button', { name: 'Add icon' }).click();
  const emoji = page.getByRole('dialog', { name: 'Emoji picker' });
  await emoji.getByRole('textbox', { name: 'Search emoji' }).fill('cactus');
  await emoji.getByRole('button', { name: 'Cactus', exact: true }).click();
  await page.getByRole('button', { name: 'Change icon' }).click();
  await expect(emoji.getByText('Recent')).toBeVisible();
  await expect(emoji.getByRole('button', { name: 'Cactus', exact: true }).first()).toBeVisible();
  await emoji.getByRole('button', { name: 'Remove' }).click();
  await expect(page.getByRole('button', { name: 'Change icon' })).toHaveCount(0);
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem('emoji-recent') ?? '[]'))).toEqual(['🌵']);

  // The row's menu opens from the keyboard too.
  await row(page, 'Mood board').focus();
  await page.keyboard.press('Shift+F10');
  await expect(page.getByRole('menu', { name: 'Page actions' })).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('menu')).toHaveCount(0);
  await expect(row(page, 'Mood board')).toBeFocused();
});

test('Move to puts a page last under the chosen page, or back at the top level', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await newPage(page, 'Archive');
  await newPage(page, 'Old notes');
  await row(page, 'Old notes').hover();
  await row(page, 'Old notes').getByRole('button', { name: 'Page actions' }).click();
  await page.getByRole('menuitem', { name: 'Move to', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Move to' });
  const choices = dialog.getByRole('option');
  await expect(choices.first()).toHaveText('Top level (Private)');
  // The page itself is never offered.
  await expect(dialog.getByRole('option', { name: 'Old notes' })).toHaveCount(0);
  await dialog.getByRole('combobox').fill('Archiv');
  await expect(dialog.getByRole('option', { name: 'Archive' })).toBeVisible();
  await dialog.getByRole('combobox').press('ArrowDown');
  await dialog.getByRole('combobox').press('Enter');
  await expect(toasts(page)).toContainText('Moved to Archive');
  await expect(row(page, 'Archive')).toHaveAttribute('aria-expanded', 'false');
  await row(page, 'Archive').getByRole('button', { name: 'Expand' }).click();
  await expect(row(page, 'Old notes')).toHaveAttribute('aria-level', '2');

  // A parent cannot move into its own child.
  await row(page, 'Archive').hover();
  await row(page, 'Archive').getByRole('button', { name: 'Page actions' }).click();
  await page.getByRole('menuitem', { name: 'Move to', exact: true }).click();
  await expect(dialog.getByRole('option', { name: 'Old notes' })).toHaveCount(0);
  await page.keyboard.press('Escape');

  await row(page, 'Old notes').hover();
  await row(page, 'Old notes').getByRole('button', { name: 'Page actions' }).click();
  await page.getByRole('menuitem', { name: 'Move to', exact: true }).click();
  await dialog.getByRole('option', { name: 'Top level (Private)' }).click();
  await expect(row(page, 'Old notes')).toHaveAttribute('aria-level', '1');
});

test('resting on a closed page while dragging opens it, so a page can go deeper', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await newPage(page, 'Box');
  await row(page, 'Box').hover();
  await row(page, 'Box').getByRole('button', { name: 'Add a page inside' }).click();
  await page.keyboard.type('Inner');
  await expect(row(page, 'Inner')).toBeVisible();
  await row(page, 'Box').getByRole('button', { name: 'Collapse' }).click();
  await expect(row(page, 'Inner')).toHaveCount(0);
  await newPage(page, 'Loose');

  const from = (await row(page, 'Loose').boundingBox())!;
  const box = (await row(page, 'Box').boundingBox())!;
  await page.mouse.move(from.x + 40, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + 44, from.y + from.height / 2 + 6, { steps: 3 });
  await page.mouse.move(box.x + 60, box.y + box.height / 2, { steps: 6 });
  await expect(row(page, 'Box')).toHaveAttribute('aria-expanded', 'true');
  const inner = (await row(page, 'Inner').boundingBox())!;
  await page.mouse.move(inner.x + 60, inner.y + inner.height / 2, { steps: 6 });
  await page.mouse.up();
  await expect(row(page, 'Loose')).toHaveAttribute('aria-level', '3');
});

test('home says when there are no pages, and lists favourites when there are', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const recent = page.getByRole('region', { name: 'Recently edited' });
  await expect(recent.getByRole('button')).toHaveCount(2);
  await expect(page.getByRole('region', { name: 'Favorites' })).toHaveCount(0);
  await row(page, 'Getting started').hover();
  await row(page, 'Getting started').getByRole('button', { name: 'Page actions' }).click();
  await page.getByRole('menuitem', { name: 'Add to Favorites' }).click();
  const favorites = page.getByRole('main').getByRole('region', { name: 'Favorites' });
  await expect(favorites.getByRole('button', { name: /Getting started/ })).toBeVisible();
  await row(page, 'Getting started').hover();
  await row(page, 'Getting started').getByRole('button', { name: 'Page actions' }).click();
  await page.getByRole('menuitem', { name: 'Move to Trash' }).click();
  await expect(recent).toContainText('No pages yet.');
  await expect(favorites).toHaveCount(0);
});
