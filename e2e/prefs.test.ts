import { test, expect, openApp } from './fixtures';
import { test as defaultsTest, type Locator, type Page } from '@playwright/test';
/** Chooses `label` in one of the app's drop-downs: open it, then pick the entry in its menu. */
async function pick(page: Page, control: Locator, label: string): Promise<void> {
  await control.click();
  await page.getByRole('menu').getByRole('menuitem', { name: label, exact: true }).click();
}

/**
 * Opens the app on home and waits until the shell is up. A route keeps the launch
 * intro (which takes any key to skip) out of these journeys.
 */
async function openShell(page: Page): Promise<void> {
  await openApp(page, '/?debug#/home');
  await expect(page.getByRole('button', { name: 'Settings', exact: true }).first()).toBeVisible();
}

test('dark mode follows its shortcut and survives a reload', async ({ page }) => {
  await page.emulateMedia({ colorScheme: 'light' });
  await openShell(page);
  const html = page.locator('html');
  await expect(html).toHaveAttribute('data-theme', 'light');

  await page.keyboard.press('Control+Shift+L');
  await expect(html).toHaveAttribute('data-theme', 'dark');
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem('workspace-prefs') ?? '{}').theme)).toBe('dark');

  await page.reload();
  await openShell(page);
  await expect(html).toHaveAttribute('data-theme', 'dark');

  // From dark back to an explicit light, even though the platform is light too.
  await page.keyboard.press('Control+Shift+L');
  await expect(html).toHaveAttribute('data-theme', 'light');
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem('workspace-prefs') ?? '{}').theme)).toBe('light');
});

test('the system theme follows the platform colour scheme live', async ({ page }) => {
  await page.emulateMedia({ colorScheme: 'dark' });
  await openShell(page);
  const html = page.locator('html');
  await expect(html).toHaveAttribute('data-theme', 'dark');
  await page.emulateMedia({ colorScheme: 'light' });
  await expect(html).toHaveAttribute('data-theme', 'light');
});

async function openShortcutSettings(page: Page) {
  await page.getByRole('button', { name: 'Settings', exact: true }).first().click();
  const dialog = page.getByRole('dialog', { name: 'Settings' });
  await expect(dialog).toBeVisible();
  await dialog.getByRole('navigation', { name: 'Settings sections' }).getByRole('button', { name: 'Keyboard shortcuts' }).click();
  return dialog;
}

/** The page id in the address, or null. */
async function currentPageId(page: Page): Promise<string | null> {
  const hash = await page.evaluate(() => location.hash);
  return /^#\/page\/([^?]+)/.exec(hash)?.[1] ?? null;
}

test('a custom shortcut for New page works, is refused when taken, and survives a reload', async ({ page }) => {
  await openShell(page);
  const dialog = await openShortcutSettings(page);

  const keyButton = dialog.getByRole('button', { name: 'New page: Ctrl N. Press to change.' });
  await keyButton.click();
  await expect(dialog.getByRole('button', { name: 'Press keys…' })).toBeVisible();

  // Taken by another command: refused with the reason, the old shortcut kept.
  await page.keyboard.press('Control+K');
  await expect(dialog.getByRole('alert')).toHaveText('Ctrl K is already “Search”.');
  await page.keyboard.press('Control+B');
  await expect(dialog.getByRole('alert')).toHaveText('Ctrl B is used by the editor or browser.');
  await page.keyboard.press('Shift+J');
  await expect(dialog.getByRole('alert')).toHaveText('Shortcuts need Ctrl/⌘ or Alt, so they don’t get in the way of typing.');
  // The refused Ctrl+K did not open search behind the settings.
  await expect(page.getByRole('dialog')).toHaveCount(1);

  await page.keyboard.press('Control+Alt+J');
  await expect(dialog.getByRole('button', { name: 'New page: Ctrl Alt J. Press to change.' })).toBeVisible();
  await expect(dialog.getByRole('alert')).toHaveCount(0);
  await expect(dialog.getByRole('button', { name: 'Reset New page to Ctrl N' })).toBeVisible();

  await page.keyboard.press('Escape');
  await expect(page.getByRole('dialog')).toHaveCount(0);

  const before = await currentPageId(page);
  await page.keyboard.press('Control+Alt+J');
  await expect.poll(() => currentPageId(page)).not.toBe(before);
  const first = await currentPageId(page);
  expect(first).toBeTruthy();
  expect(await page.evaluate((id) => (window as unknown as { __app: { store: { getPage(id: string): unknown } } }).__app.store.getPage(id!) !== undefined, first)).toBe(true);

  await page.reload();
  await openShell(page);
  await page.keyboard.press('Control+Alt+J');
  await expect.poll(() => currentPageId(page)).not.toBe(first);
  const second = await currentPageId(page);
  expect(await page.evaluate((id) => (window as unknown as { __app: { store: { getPage(id: string): unknown } } }).__app.store.getPage(id!) !== undefined, second)).toBe(true);

  // Reset brings the default back.
  const again = await openShortcutSettings(page);
  await again.getByRole('button', { name: 'Reset New page to Ctrl N' }).click();
  await expect(again.getByRole('button', { name: 'New page: Ctrl N. Press to change.' })).toBeVisible();
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem('workspace-prefs') ?? '{}').keymap)).toEqual({});
});

test('the shortcut sheet opens with its shortcut and lists the commands in effect', async ({ page }) => {
  await openShell(page);
  await page.keyboard.press('Control+Shift+Slash');
  const sheet = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
  await expect(sheet).toBeVisible();
  await expect(sheet.getByText('Toggle dark mode')).toBeVisible();
  await expect(sheet.getByText('Ctrl Shift L')).toBeVisible();
  await expect(sheet.getByRole('heading', { name: 'Markdown' })).toBeVisible();
});

test('a corrupt preferences value falls back to the defaults without breaking the app', async ({ page }) => {
  await page.goto('/');
  await page.evaluate(() => localStorage.setItem('workspace-prefs', '{"theme":"dark", "sidebarWidth": "wide", broken'));
  await page.emulateMedia({ colorScheme: 'light' });
  await openShell(page);
  await expect(page.locator('html')).toHaveAttribute('data-theme', 'light');
});

test('Go back and Mod+K respect text fields', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await expect.poll(() => page.evaluate(() => location.hash)).toBe('#/home');
  const id = await page.evaluate(async () => {
    const app = (window as unknown as { __app: { createPage(parent: null, title: string): Promise<string> } }).__app;
    return app.createPage(null, 'Field rules');
  });
  await page.evaluate((pageId) => (location.hash = `#/page/${pageId}`), id);
  const title = page.getByRole('textbox', { name: 'Page title' });
  await expect(title).toHaveValue('Field rules');

  // Ctrl+[ while typing in the title stays on the page.
  await title.click();
  await page.keyboard.press('Control+BracketLeft');
  await page.waitForTimeout(300);
  expect(await currentPageId(page)).toBe(id);

  // With the title's text selected, Ctrl+K is left to the field; without a selection it opens search.
  await title.selectText();
  await page.keyboard.press('Control+K');
  await page.waitForTimeout(300);
  await expect(page.getByRole('dialog')).toHaveCount(0);
  await page.keyboard.press('End');
  await page.keyboard.press('Control+K');
  await expect(page.getByRole('dialog')).toHaveCount(1);
  await page.keyboard.press('Escape');
  await expect(page.getByRole('dialog')).toHaveCount(0);

  // Outside a text field Ctrl+[ and Ctrl+] move through the window's history.
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press('Control+BracketLeft');
  await expect.poll(() => page.evaluate(() => location.hash)).toBe('#/home');
  await page.keyboard.press('Control+BracketRight');
  await expect.poll(() => currentPageId(page)).toBe(id);
});

interface FileHost {
  uploadFile(file: File): Promise<{ src: string; name: string; size: number }>;
  resolveFile(src: string): Promise<string> | string;
}
type HostWindow = Window & { __app: { hostFor(id: string): FileHost; store: { children(parent: null): { id: string }[] } } };

test('a stored file keeps its bytes across a reload, and too large a file is refused', async ({ page }) => {
  await openShell(page);
  const stored = await page.evaluate(async () => {
    const app = (window as unknown as HostWindow).__app;
    const host = app.hostFor(app.store.children(null)[0].id);
    const bytes = new Uint8Array(256).map((_, i) => 255 - i);
    return host.uploadFile(new File([bytes], 'ramp.bin', { type: 'application/octet-stream' }));
  });
  expect(stored).toMatchObject({ name: 'ramp.bin', size: 256 });
  expect(stored.src).toMatch(/^local:[A-Za-z0-9_-]{16}$/);

  await page.reload();
  await openShell(page);
  const read = await page.evaluate(async (src) => {
    const app = (window as unknown as HostWindow).__app;
    const host = app.hostFor(app.store.children(null)[0].id);
    const url = await host.resolveFile(src);
    const again = await host.resolveFile(src);
    const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
    let missing = '';
    try {
      await host.resolveFile('local:AAAAAAAAAAAAAAAA');
    } catch (err) {
      missing = (err as Error).message;
    }
    let tooLarge = '';
    try {
      await host.uploadFile(new File([new Uint8Array(200 * 1024 * 1024 + 1)], 'big.bin'));
    } catch (err) {
      tooLarge = (err as Error).message;
    }
    return { same: url === again, scheme: url.slice(0, 5), bytes: [...bytes], missing, tooLarge };
  }, stored.src);
  expect(read.same).toBe(true);
  expect(read.scheme).toBe('blob:');
  expect(read.bytes).toEqual(Array.from({ length: 256 }, (_, i) => 255 - i));
  expect(read.missing).toBe('File not found on this device');
  expect(read.tooLarge).toBe('Files must be 200 MB or smaller');
});

// With the app's own defaults: this journey turns the launch intro off itself.
defaultsTest('settings for new pages and start-up take effect', async ({ page }) => {
  await openShell(page);
  await page.getByRole('button', { name: 'Settings', exact: true }).first().click();
  const dialog = page.getByRole('dialog', { name: 'Settings' });
  const sections = dialog.getByRole('navigation', { name: 'Settings sections' });

  await sections.getByRole('button', { name: 'Appearance' }).click();
  await pick(page, dialog.getByRole('combobox', { name: 'Font for new pages' }), 'Serif');

  await sections.getByRole('button', { name: 'Start-up' }).click();
  await pick(page, dialog.getByRole('combobox', { name: 'When the app opens, show' }), 'Home');
  const intro = dialog.getByRole('switch', { name: 'Play intro on launch' });
  await intro.click();
  await expect(intro).toHaveAttribute('aria-checked', 'false');
  await expect(dialog.getByRole('switch', { name: 'Intro sound' })).toHaveCount(0);
  await page.keyboard.press('Escape');

  await page.keyboard.press('Control+N');
  await expect.poll(() => currentPageId(page)).not.toBeNull();
  const id = await currentPageId(page);
  const font = await page.evaluate((pageId) => (window as unknown as { __app: { store: { getPage(id: string): { font: string } } } }).__app.store.getPage(pageId!).font, id);
  expect(font).toBe('serif');

  // Without a route, start-up now shows home rather than the last page.
  await page.goto('/?debug');
  await page.waitForFunction(() => '__app' in window);
  await expect.poll(() => page.evaluate(() => location.hash)).toBe('#/home');
});

test('Ctrl+K with text selected in the editor is the editor’s; with nothing selected it opens search', async ({ page }) => {
  await openShell(page);
  await page.keyboard.press('Control+N');
  await expect.poll(() => currentPageId(page)).not.toBeNull();
  const body = page.locator('[contenteditable="true"]').first();
  await expect(body).toBeVisible();
  await body.click();
  await page.keyboard.type('hello world');
  await page.keyboard.press('Shift+Home');
  await page.keyboard.press('Control+K');
  await page.waitForTimeout(300);
  await expect(page.getByRole('dialog', { name: 'Search' })).toHaveCount(0);

  await page.keyboard.press('End');
  await page.keyboard.press('Control+K');
  await expect(page.getByRole('dialog', { name: 'Search' })).toBeVisible();
});
