import type { Page } from '@playwright/test';
import { test, expect, openApp } from './fixtures';

interface StartupApp {
  store: { doc: { transact(run: () => void): void }; createPage(fields: { title: string; parentId?: string | null }): { id: string } };
  registry: { flushAll(): Promise<void> };
  index: { isReady: boolean; runsOffThread: boolean; startedFrom: string | null; textOf(id: string): string; progress(): { done: number; total: number } | null };
}
type StartupWindow = Window & { __app: StartupApp; __sidebarSeen?: { ready: boolean; total: number } };

const PAGES = 3000;

/** A few thousand pages under one collapsed parent, with their texts stored as by an earlier run. */
async function seedLargeWorkspace(page: Page): Promise<void> {
  await page.evaluate(async (count) => {
    const app = (window as unknown as StartupWindow).__app;
    const words = 'river garden budget ticket harbour lemon basil review summer journal market station'.split(' ');
    const texts: { id: string; text: string; at: number }[] = [];
    app.store.doc.transact(() => {
      const archive = app.store.createPage({ title: 'Archive' });
      for (let i = 0; i < count; i++) {
        const title = i === 1234 ? 'Zephyr harbour log' : `Note ${i} ${words[i % words.length]}`;
        const made = app.store.createPage({ title, parentId: archive.id });
        const body = Array.from({ length: 300 }, (_, w) => words[(i * 7 + w * 3) % words.length]);
        if (i === 2345) body.push('quinoabarrow');
        texts.push({ id: made.id, text: body.join(' '), at: Date.now() + 86_400_000 });
      }
    });
    await app.registry.flushAll();
    await new Promise<void>((resolve, reject) => {
      const open = indexedDB.open('workspace-search', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('texts', { keyPath: 'id' });
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('texts', 'readwrite');
        for (const t of texts) tx.objectStore('texts').put(t);
        tx.oncomplete = () => {
          open.result.close();
          resolve();
        };
        tx.onerror = () => reject(tx.error);
      };
    });
  }, PAGES);

}

test('a large workspace paints its sidebar before the index is built and answers a search at once', async ({ page }) => {
  test.setTimeout(120_000);
  await openApp(page, '/?debug#/home');
  await seedLargeWorkspace(page);

  // Note the index's state at the moment the sidebar first appears.
  await page.addInitScript(() => {
    const seen = new MutationObserver(() => {
      const w = window as unknown as StartupWindow;
      if (document.querySelector('nav.sidebar') === null || w.__app === undefined) return;
      w.__sidebarSeen = { ready: w.__app.index.isReady, total: w.__app.index.progress()?.total ?? 0 };
      seen.disconnect();
    });
    seen.observe(document, { childList: true, subtree: true });
  });
  await page.reload();
  await expect(page.getByRole('navigation', { name: 'Sidebar' })).toBeVisible();
  await expect.poll(() => page.evaluate(() => (window as unknown as StartupWindow).__sidebarSeen ?? null)).not.toBeNull();
  const atPaint = await page.evaluate(() => (window as unknown as StartupWindow).__sidebarSeen!);
  expect(atPaint.ready).toBe(false);

  await page.keyboard.press('Control+K');
  const dialog = page.getByRole('dialog', { name: 'Search' });
  const field = dialog.getByRole('combobox', { name: 'Search' });
  await expect(field).toBeFocused();
  await field.fill('zephyr');
  const options = dialog.getByRole('listbox').getByRole('option');
  await expect(options.first()).toContainText('Zephyr harbour log');
  // a word only in a page's body is found once the index is built
  await field.fill('quinoabarrow');
  await expect(options.first()).toContainText('Note 2345', { timeout: 60_000 });
  await expect(options.first().locator('.search-snippet mark')).toHaveText('quinoabarrow');
  await expect(dialog.locator('.search-indexing')).toHaveCount(0);
  await expect(dialog.getByText('1 result')).toBeVisible();
});

/** When the built index was last stored, or null before it ever was. */
function indexSavedAt(page: Page): Promise<number | null> {
  return page.evaluate(
    () =>
      new Promise<number | null>((resolve) => {
        const open = indexedDB.open('workspace-search-index');
        open.onerror = () => resolve(null);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('indexes')) {
            db.close();
            return resolve(null);
          }
          const get = db.transaction('indexes').objectStore('indexes').get('workspace');
          get.onsuccess = () => {
            db.close();
            resolve((get.result as { savedAt?: number } | undefined)?.savedAt ?? null);
          };
          get.onerror = () => {
            db.close();
            resolve(null);
          };
        };
      }),
  );
}

test('typing fast answers the last key; after a reload the stored index answers, with a page edited just before', async ({ page }) => {
  test.setTimeout(180_000);
  await openApp(page, '/?debug#/home');
  await seedLargeWorkspace(page);
  await page.reload();
  await page.waitForFunction(() => (window as unknown as StartupWindow).__app?.index.isReady === true, null, { timeout: 60_000 });
  expect(await page.evaluate(() => (window as unknown as StartupWindow).__app.index.runsOffThread)).toBe(true);

  // keys as fast as the keyboard sends them: the list ends on the answer to the whole word
  await page.keyboard.press('Control+K');
  const dialog = page.getByRole('dialog', { name: 'Search' });
  const field = dialog.getByRole('combobox', { name: 'Search' });
  await field.pressSequentially('quinoabarrow', { delay: 0 });
  const options = dialog.getByRole('listbox').getByRole('option');
  await expect(options.last()).toHaveText('New page “quinoabarrow”');
  await expect(options.first()).toContainText('Note 2345');
  await expect(dialog.getByText('1 result')).toBeVisible();

  // the index stores itself once things are quiet
  await expect.poll(() => indexSavedAt(page), { timeout: 30_000 }).not.toBeNull();

  // edit a page, and reload right after its text was taken (before the index could be stored again)
  await field.fill('zephyr');
  await options.filter({ hasText: 'Zephyr harbour log' }).click();
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue('Zephyr harbour log');
  const id = await page.evaluate(() => /#\/page\/([^?]+)/.exec(location.hash)?.[1] ?? '');
  await page.locator('.page-body [contenteditable="true"]').first().click();
  await page.keyboard.type('marmalade telescope');
  await expect.poll(() => page.evaluate((pageId) => (window as unknown as StartupWindow).__app.index.textOf(pageId), id)).toContain('marmalade telescope');
  await page.reload();
  await page.waitForFunction(() => (window as unknown as StartupWindow).__app?.index.isReady === true, null, { timeout: 60_000 });
  expect(await page.evaluate(() => (window as unknown as StartupWindow).__app.index.startedFrom)).toBe('stored');

  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press('Control+K');
  await field.fill('marmalade telescope');
  await expect(options.first()).toContainText('Zephyr harbour log');
  await expect(options.first().locator('.search-snippet mark').first()).toHaveText('marmalade');
  await field.fill('quinoabarrow');
  await expect(options.first()).toContainText('Note 2345');
  await expect(dialog.getByText('1 result')).toBeVisible();
});

test('a start over the stored index reads no page texts in the window, and results still show their snippets', async ({ page }) => {
  test.setTimeout(180_000);
  await openApp(page, '/?debug#/home');
  await seedLargeWorkspace(page);
  await page.reload();
  await page.waitForFunction(() => (window as unknown as StartupWindow).__app?.index.isReady === true, null, { timeout: 60_000 });
  await expect.poll(() => indexSavedAt(page), { timeout: 30_000 }).not.toBeNull();

  // every read of the texts store made on the window's own thread
  await page.addInitScript(() => {
    const w = window as unknown as { __textReads: number };
    w.__textReads = 0;
    for (const name of ['get', 'getAll', 'openCursor'] as const) {
      const original = IDBObjectStore.prototype[name] as (...args: unknown[]) => IDBRequest;
      IDBObjectStore.prototype[name] = function (this: IDBObjectStore, ...args: unknown[]) {
        if (this.name === 'texts') w.__textReads++;
        return original.apply(this, args);
      } as never;
    }
  });
  await page.reload();
  await page.waitForFunction(() => (window as unknown as StartupWindow).__app?.index.isReady === true, null, { timeout: 60_000 });
  expect(await page.evaluate(() => (window as unknown as StartupWindow).__app.index.startedFrom)).toBe('stored');
  const reads = () => page.evaluate(() => (window as unknown as { __textReads: number }).__textReads);
  expect(await reads()).toBe(0);

  await page.keyboard.press('Control+K');
  const dialog = page.getByRole('dialog', { name: 'Search' });
  const field = dialog.getByRole('combobox', { name: 'Search' });
  await field.fill('quinoabarrow');
  const options = dialog.getByRole('listbox').getByRole('option');
  await expect(options.first()).toContainText('Note 2345');
  await expect(options.first().locator('.search-snippet mark')).toHaveText('quinoabarrow');
  await field.fill('harbour lemon');
  await expect(dialog.getByText('30+ results')).toBeVisible();
  await expect(options.first().locator('.search-snippet mark').first()).toBeVisible();
  expect(await reads()).toBe(0);
});
