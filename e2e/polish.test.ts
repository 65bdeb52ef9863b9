import { test, expect, openApp } from './fixtures';
import type { Locator, Page } from '@playwright/test';

// Journeys over the rough edges a new user meets first: wide databases, pop-overs that
// fit the window, app-drawn drop-downs, board drops, typing below a last atom block and
// the smaller looks. Each runs at the usual window and at the smallest one.

interface DebugApp {
  createPage(parent: null, title: string): string;
  dbs: {
    create(o: { inline: boolean; name?: string; view?: string; blankRows?: number }): { id: string; hostPageId: string };
    database(id: string): { views: { id: string; freezeFirst: boolean }[]; properties: { id: string; name: string }[] } | null;
    addProperty(databaseId: string, o: { type: string; viewId?: string; name?: string }): { id: string };
    updateView(databaseId: string, viewId: string, patch: Record<string, unknown>): void;
  };
}

const SIZES = [
  { name: 'large', width: 1440, height: 900 },
  { name: 'smallest', width: 720, height: 480 },
] as const;

/** Fails unless the element's box lies wholly inside the window. */
async function expectInWindow(page: Page, target: Locator): Promise<void> {
  const box = await target.boundingBox();
  expect(box, 'the element is drawn').not.toBeNull();
  const size = page.viewportSize()!;
  expect(box!.x).toBeGreaterThanOrEqual(0);
  expect(box!.y).toBeGreaterThanOrEqual(0);
  expect(box!.x + box!.width).toBeLessThanOrEqual(size.width + 0.5);
  expect(box!.y + box!.height).toBeLessThanOrEqual(size.height + 0.5);
}

async function openDatabase(page: Page, view = 'table', blankRows = 3): Promise<{ id: string; hostPageId: string }> {
  await openApp(page);
  const db = await page.evaluate(
    ([v, n]) => (window as unknown as { __app: DebugApp }).__app.dbs.create({ inline: false, name: 'Wide', view: v as string, blankRows: n as number }),
    [view, blankRows] as const,
  );
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, db.hostPageId);
  await expect(page.getByRole('tablist', { name: 'Views' })).toBeVisible();
  return db;
}

async function addNumberProperties(page: Page, databaseId: string, n: number): Promise<void> {
  await page.evaluate(
    ([id, count]) => {
      const dbs = (window as unknown as { __app: DebugApp }).__app.dbs;
      const viewId = dbs.database(id as string)!.views[0]!.id;
      for (let i = 0; i < (count as number); i++) dbs.addProperty(id as string, { type: 'number', viewId });
    },
    [databaseId, n] as const,
  );
}

const grid = (page: Page) => page.getByRole('grid').first();
const titleHeader = (page: Page) => grid(page).getByRole('columnheader', { name: 'Name' });
const scroller = (page: Page) => page.locator('.db-table-scroll').first();

for (const size of SIZES) {
  test.describe(`at ${size.width} × ${size.height}`, () => {
    test.use({ viewport: { width: size.width, height: size.height } });

    test('a full-page database uses the window width, and adding a property keeps the title in view', async ({ page }) => {
      await openDatabase(page);
      // The table spans the page, not the text column of a document.
      const tableBox = await scroller(page).boundingBox();
      const main = await page.locator('.route-scroll').boundingBox();
      expect(tableBox!.width).toBeGreaterThanOrEqual(main!.width - 2 * 96);

      // Adding properties through the header: the table does not scroll itself sideways.
      for (let i = 0; i < 5; i++) {
        await scroller(page).evaluate((el) => {
          el.scrollLeft = el.scrollWidth;
        });
        await page.getByRole('button', { name: 'Add a property' }).click();
        // The title in view again, as a user would have it before choosing the type.
        await scroller(page).evaluate((el) => {
          el.scrollLeft = 0;
        });
        await page.getByRole('menu', { name: 'Type' }).getByRole('menuitem', { name: 'Number', exact: true }).click();
        await expect(page.getByRole('dialog', { name: /property$/ })).toBeVisible();
        expect(await scroller(page).evaluate((el) => el.scrollLeft)).toBe(0);
        await page.mouse.click(5, size.height - 5);
        await expect(page.getByRole('dialog', { name: /property$/ })).toBeHidden();
        expect(await scroller(page).evaluate((el) => el.scrollLeft)).toBe(0);
      }
      await expectInWindow(page, titleHeader(page));
      await page.screenshot({ path: `test-results/polish-wide-${size.name}.png` });
    });

    test('a frozen title column stays at the left while the rest scrolls, in light and dark', async ({ page }) => {
      for (const scheme of ['light', 'dark'] as const) {
        await page.emulateMedia({ colorScheme: scheme });
        const db = await openDatabase(page);
        await addNumberProperties(page, db.id, 8);
        await page.evaluate((id) => {
          const dbs = (window as unknown as { __app: DebugApp }).__app.dbs;
          dbs.updateView(id, dbs.database(id)!.views[0]!.id, { freezeFirst: true });
        }, db.id);
        await expect(grid(page).getByRole('columnheader', { name: 'Number 7' })).toBeAttached();
        const before = await titleHeader(page).boundingBox();
        await scroller(page).evaluate((el) => {
          el.scrollLeft = el.scrollWidth;
        });
        await expect.poll(() => scroller(page).evaluate((el) => el.scrollLeft)).toBeGreaterThan(300);
        const after = await titleHeader(page).boundingBox();
        expect(Math.abs(after!.x - before!.x)).toBeLessThan(1);
        await expectInWindow(page, titleHeader(page));
        // The title cell is opaque over the columns passing beneath it.
        const bg = await grid(page)
          .getByRole('gridcell')
          .first()
          .evaluate((el) => getComputedStyle(el).backgroundColor);
        expect(bg).not.toBe('rgba(0, 0, 0, 0)');
        await page.screenshot({ path: `test-results/polish-frozen-${scheme}-${size.name}.png` });
      }
    });

    test('an inline database scrolls inside its block', async ({ page }) => {
      await openApp(page);
      const id = await page.evaluate(() => (window as unknown as { __app: DebugApp }).__app.createPage(null, 'Notes'));
      await page.evaluate((pageId) => {
        window.location.hash = `#/page/${pageId}`;
      }, id);
      const body = page.getByRole('textbox', { name: 'Page content' });
      await body.focus();
      await page.keyboard.press('Control+End');
      await page.keyboard.type('/spreadsheet');
      await expect(page.getByRole('listbox', { name: 'Insert block' })).toBeVisible();
      await page.keyboard.press('Enter');
      await expect(grid(page)).toBeVisible();
      for (let i = 0; i < 6; i++) {
        await page.getByRole('button', { name: 'Add a property' }).click();
        await page.getByRole('menu', { name: 'Type' }).getByRole('menuitem', { name: 'Number', exact: true }).click();
        await page.mouse.click(5, size.height - 5);
        await scroller(page).evaluate((el) => {
          el.scrollLeft = 0;
        });
      }
      await expect(grid(page).getByRole('columnheader', { name: 'Number 5' })).toBeAttached();
      // The page itself never scrolls sideways; the block's own scroller does.
      const route = page.locator('.route-scroll');
      expect(await route.evaluate((el) => el.scrollWidth - el.clientWidth)).toBeLessThanOrEqual(1);
      const s = scroller(page);
      expect(await s.evaluate((el) => el.scrollWidth > el.clientWidth)).toBe(true);
      const text = await page.locator('.page-main').boundingBox();
      const box = await s.boundingBox();
      expect(box!.x + box!.width).toBeLessThanOrEqual(text!.x + text!.width + 1);
      await expectInWindow(page, titleHeader(page));
    });
  });
}
