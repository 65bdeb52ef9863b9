import { test, expect, openApp } from './fixtures';
import type { Page as BrowserPage } from '@playwright/test';

/** Every page as plain data, for comparing before and after a reload. */
function treeSnapshot(page: BrowserPage) {
  return page.evaluate(() =>
    window
      .__app!.store.everyPage()
      .map((p) => ({ id: p.id, title: p.title, parentId: p.parentId, order: p.order, deletedAt: p.deletedAt, links: p.links }))
      .sort((a, b) => (a.id < b.id ? -1 : 1)),
  );
}

async function reloadApp(page: BrowserPage): Promise<void> {
  await page.reload();
  await page.waitForFunction(() => '__app' in window || document.querySelector('[role="alert"]') !== null);
}

/** Adds raw records to the update log, as a damaged disk or a bad restore would leave them. */
function addGarbage(page: BrowserPage, doc: string, records: number[][]) {
  return page.evaluate(
    ({ doc, records }) =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open('workspace', 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction('updates', 'readwrite');
          for (const bytes of records) tx.objectStore('updates').add({ doc, update: new Uint8Array(bytes) });
          tx.oncomplete = () => {
            db.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    { doc, records },
  );
}

/** The stored records of one document, as byte arrays. */
function storedRecords(page: BrowserPage, doc: string) {
  return page.evaluate(
    (doc) =>
      new Promise<number[][]>((resolve, reject) => {
        const open = indexedDB.open('workspace', 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const request = db.transaction('updates').objectStore('updates').index('doc').getAll(doc);
          request.onsuccess = () => {
            db.close();
            resolve((request.result as { update: Uint8Array }[]).map((r) => Array.from(r.update)));
          };
          request.onerror = () => reject(request.error);
        };
      }),
    doc,
  );
}

test('the first start seeds, and every change to the tree survives a reload', async ({ page }) => {
  await openApp(page);
  const seeded = await page.evaluate(async () => {
    const { store, registry } = window.__app!;
    const top = store.children(null);
    const welcome = await registry.with(`page:${top[0].id}`, (doc) => doc.getXmlFragment('content').toString());
    return { top: top.map((p) => [p.title, store.children(p.id).map((c) => c.title)]), welcome, recent: store.recent(1)[0].title };
  });
  expect(seeded.top).toEqual([['Getting started', ['A nested page']]]);
  expect(seeded.recent).toBe('Getting started');
  expect(seeded.welcome).toContain('Welcome to Tesk!');
  await expect(page.getByText('Getting started').first()).toBeVisible();

  const ids = await page.evaluate(async () => {
    const app = window.__app!;
    const { store } = app;
    const welcome = store.children(null)[0].id;
    const alpha = app.createPage(null, 'Alpha');
    const beta = app.createPage(null, 'Beta');
    const gamma = app.createPage(alpha, 'Gamma');
    store.updatePage(beta, { title: 'Beta renamed' });
    store.movePage(beta, null, { beforeId: welcome }); // reorder to the top
    store.movePage(gamma, beta); // nest elsewhere
    const doomed = app.createPage(null, 'Doomed');
    const doomedChild = app.createPage(doomed, 'Doomed child');
    app.trashPages([doomed]);
    const back = app.createPage(null, 'Came back');
    app.trashPages([back]);
    store.restorePages([back]);
    const binned = app.createPage(null, 'In the bin');
    app.trashPages([binned]);
    await app.purge([doomed]);
    await app.registry.flushAll();
    return { welcome, alpha, beta, gamma, doomed, doomedChild, back, binned };
  });
  await expect(page.getByText('Beta renamed').first()).toBeVisible();
  const before = await treeSnapshot(page);

  await reloadApp(page);
  expect(await treeSnapshot(page)).toEqual(before);
  const after = await page.evaluate((ids) => {
    const { store } = window.__app!;
    return {
      top: store.children(null).map((p) => p.title),
      underBeta: store.children(ids.beta).map((p) => p.title),
      doomed: [store.getPage(ids.doomed) ?? null, store.getPage(ids.doomedChild) ?? null],
      trash: store.trash().map((p) => p.title),
      seededPages: store.everyPage().filter((p) => p.title === 'Getting started').length,
    };
  }, ids);
  expect(after.top).toEqual(['Beta renamed', 'Getting started', 'Alpha', 'Came back']);
  expect(after.underBeta).toEqual(['Gamma']);
  expect(after.doomed).toEqual([null, null]);
  expect(after.trash).toEqual(['In the bin']);
  expect(after.seededPages).toBe(1);

  // Even with every page gone, a later start seeds nothing.
  await page.evaluate(async () => {
    const app = window.__app!;
    await app.purge(app.store.everyPage().map((p) => p.id));
    await app.registry.flushAll();
  });
  await reloadApp(page);
  expect(await page.evaluate(() => window.__app!.store.everyPage().length)).toBe(0);
});

test('a page made with clicks and keys, trashed and brought back with Undo, survives a reload', async ({ page }) => {
  await openApp(page);
  await page.getByRole('button', { name: 'Add a page', exact: true }).click();
  const title = page.getByRole('textbox', { name: 'Page title' });
  await expect(title).toBeFocused();
  await page.keyboard.type('Groceries for Sunday');
  const tree = page.getByRole('tree', { name: 'Pages' });
  const row = tree.getByRole('treeitem', { name: 'Groceries for Sunday' });
  await expect(row).toBeVisible();

  await row.hover();
  await row.getByRole('button', { name: 'Page actions' }).click();
  await page.getByRole('menuitem', { name: 'Move to Trash' }).click();
  await expect(page.getByText('Moved “Groceries for Sunday” to Trash')).toBeVisible();
  await expect(row).toHaveCount(0);
  await page.getByRole('button', { name: 'Undo' }).click();
  await expect(row).toBeVisible();
  await expect(title).toHaveValue('Groceries for Sunday');

  // No explicit flush: what was typed is stored as it is typed.
  await reloadApp(page);
  await expect(tree.getByRole('treeitem', { name: 'Groceries for Sunday' })).toBeVisible();
  expect(await page.evaluate(() => window.__app!.store.trash().length)).toBe(0);
});

test('damaged records are skipped once, reported once and compacted away', async ({ page }) => {
  await openApp(page);
  const created = await page.evaluate(async () => {
    const app = window.__app!;
    const id = app.createPage(null, 'Survivor');
    await app.registry.flushAll();
    return id;
  });
  const garbage = [
    [255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255],
    [1, 200, 3],
  ];
  await addGarbage(page, 'workspace', garbage);

  await reloadApp(page);
  const message = 'Some saved changes in workspace were damaged and skipped. Everything else loaded.';
  await expect(page.getByText(message)).toHaveCount(1);
  expect(await page.evaluate((id) => window.__app!.store.getPage(id)?.title, created)).toBe('Survivor');
  expect(await page.evaluate(() => window.__app!.store.children(null).map((p) => p.title))).toEqual(['Getting started', 'Survivor']);
  await page.evaluate(() => window.__app!.registry.flushAll());
  const stored = await storedRecords(page, 'workspace');
  for (const bytes of garbage) expect(stored).not.toContainEqual(bytes);

  await reloadApp(page);
  expect(await page.evaluate((id) => window.__app!.store.getPage(id)?.title, created)).toBe('Survivor');
  await page.waitForTimeout(500);
  await expect(page.getByText(message)).toHaveCount(0);
});

test('a damaged page document is named "a page" in the toast', async ({ page }) => {
  await openApp(page);
  const id = await page.evaluate(async () => {
    const app = window.__app!;
    const id = app.createPage(null, 'Fragile');
    await app.registry.with(`page:${id}`, (doc) => doc.getText('probe').insert(0, 'kept'));
    await app.registry.flushAll();
    return id;
  });
  await addGarbage(page, `page:${id}`, [[255, 255, 255, 255, 255, 255, 255, 255, 255, 255]]);
  await reloadApp(page);
  const text = await page.evaluate((id) => window.__app!.registry.with(`page:${id}`, (doc) => doc.getText('probe').toString()), id);
  expect(text).toBe('kept');
  await expect(page.getByText('Some saved changes in a page were damaged and skipped. Everything else loaded.')).toHaveCount(1);
});

test('a blocked storage shows the failure page', async ({ page }) => {
  await page.addInitScript(() => {
    const realOpen = IDBFactory.prototype.open;
    // Opens for real, then fails the request the way a blocked storage does.
    IDBFactory.prototype.open = function (this: IDBFactory, name: string, version?: number) {
      const request = realOpen.call(this, `blocked-${name}`, version);
      request.addEventListener('upgradeneeded', (event) => event.stopImmediatePropagation());
      request.addEventListener('success', (event) => {
        event.stopImmediatePropagation();
        request.result.close();
        Object.defineProperty(request, 'error', { value: new DOMException('Access to storage is not allowed in this context.', 'UnknownError') });
        request.dispatchEvent(new Event('error'));
      });
      return request;
    };
  });
  await openApp(page);
  const alert = page.getByRole('alert');
  await expect(alert).toContainText("Couldn't open your workspace");
  await expect(alert).toContainText('Access to storage is not allowed in this context.');
  await expect(alert).toContainText('Your browser may be blocking local storage (for example in a private window).');
  expect(await page.evaluate(() => '__app' in window)).toBe(false);
});

test('a change made the moment before a reload is there after it', async ({ page }) => {
  await openApp(page);
  // No flush and no pause: the reload starts while the writes are still on their way.
  const ids = await page.evaluate(() => {
    const app = window.__app!;
    const first = app.createPage(null, 'Written at the last moment');
    const second = app.createPage(first, 'And its child');
    return [first, second];
  });
  await reloadApp(page);
  expect(await page.evaluate((id) => window.__app!.store.getPage(id)?.title, ids[1])).toBe('And its child');
  await expect(page.getByRole('tree', { name: 'Pages' }).getByRole('treeitem', { name: 'Written at the last moment' })).toBeVisible();
  // What came back is stored for good: the stash is gone and a second reload still has it.
  expect(await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('tesk-unsaved.')))).toEqual([]);
  await reloadApp(page);
  expect(await page.evaluate((id) => window.__app!.store.getPage(id)?.title, ids[0])).toBe('Written at the last moment');
});

test('Duplicate copies a page with its subpages right after it, and the copy survives a reload', async ({ page }) => {
  await openApp(page);
  await page.evaluate(async () => {
    const app = window.__app!;
    const trip = app.createPage(null, 'Trip to Lisbon');
    app.createPage(trip, 'Packing list');
    await app.registry.flushAll();
  });
  const tree = page.getByRole('tree', { name: 'Pages' });
  const row = tree.getByRole('treeitem', { name: 'Trip to Lisbon', exact: true });
  await row.hover();
  await row.getByRole('button', { name: 'Page actions' }).click();
  await page.getByRole('menuitem', { name: 'Duplicate' }).click();
  await expect(page.getByRole('status').filter({ hasText: 'Page duplicated' })).toBeVisible();
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue('Trip to Lisbon (copy)');
  const copyRow = tree.getByRole('treeitem', { name: 'Trip to Lisbon (copy)' });
  await expect(copyRow).toBeVisible();

  await reloadApp(page);
  const titles = await page.evaluate(() => {
    const { store } = window.__app!;
    const copy = store.allPages().find((p) => p.title === 'Trip to Lisbon (copy)')!;
    return { top: store.children(null).map((p) => p.title), under: store.children(copy.id).map((p) => p.title) };
  });
  const at = titles.top.indexOf('Trip to Lisbon');
  expect(titles.top[at + 1]).toBe('Trip to Lisbon (copy)');
  expect(titles.under).toEqual(['Packing list']);
});
