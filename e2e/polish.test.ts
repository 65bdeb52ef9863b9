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
    addView(databaseId: string, set: string, type: string): { id: string };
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

/** Fails when the element is cut sideways by its own box (its own horizontal scrollbar). */
async function expectNoSidewaysOverflow(target: Locator): Promise<void> {
  const over = await target.evaluate((el) => el.scrollWidth - el.clientWidth);
  expect(over, 'no sideways overflow').toBeLessThanOrEqual(1);
}

/** Fails unless `inner` lies wholly inside `outer` (not cut by the panel's edge). */
async function expectInside(inner: Locator, outer: Locator): Promise<void> {
  const a = (await inner.boundingBox())!;
  const b = (await outer.boundingBox())!;
  expect(a.x).toBeGreaterThanOrEqual(b.x - 0.5);
  expect(a.y).toBeGreaterThanOrEqual(b.y - 0.5);
  expect(a.x + a.width).toBeLessThanOrEqual(b.x + b.width + 0.5);
  expect(a.y + a.height).toBeLessThanOrEqual(b.y + b.height + 0.5);
}

/** A real click on an empty spot of the page that the panel does not cover. */
async function clickOutside(page: Page, panel: Locator): Promise<void> {
  const p = (await panel.boundingBox())!;
  const r = (await page.locator('.route-scroll').boundingBox())!;
  const spots = [
    [r.x + 6, r.y + r.height - 6],
    [r.x + 6, r.y + 60],
    [r.x + r.width - 20, r.y + r.height - 6],
  ];
  const free = spots.find(([x, y]) => x! < p.x || x! > p.x + p.width || y! < p.y || y! > p.y + p.height)!;
  await page.mouse.click(free[0]!, free[1]!);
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

    test('the date picker fits the window, with its month title on one line and its settings whole', async ({ page }) => {
      for (const scheme of ['light', 'dark'] as const) {
        await page.emulateMedia({ colorScheme: scheme });
        const db = await openDatabase(page, 'table', 8);
        await page.evaluate((id) => {
          const dbs = (window as unknown as { __app: DebugApp }).__app.dbs;
          dbs.addProperty(id, { type: 'date', viewId: dbs.database(id)!.views[0]!.id, name: 'Due' });
        }, db.id);
        // The last row's date cell, near the bottom of the smallest window.
        const cell = page.locator('.db-body-row').last().locator('.db-type-date');
        await cell.click();
        const picker = page.getByRole('dialog', { name: /Due/ });
        await expect(picker).toBeVisible();
        await picker.getByRole('button', { name: /^\d{4}-\d\d-15$/ }).first().click();
        await expect(picker.getByRole('textbox', { name: 'Start date' })).toBeVisible();
        await expectInWindow(page, picker);
        await expectNoSidewaysOverflow(picker);
        await expectNoSidewaysOverflow(picker.locator('.db-editor-body'));
        const title = picker.locator('.db-month-head span');
        const lineHeight = await title.evaluate((el) => parseFloat(getComputedStyle(el).lineHeight) || parseFloat(getComputedStyle(el).fontSize) * 1.6);
        expect((await title.boundingBox())!.height).toBeLessThan(lineHeight * 1.5);
        await expectNoSidewaysOverflow(title);
        for (const name of ['Date format', 'Remind']) {
          const line = picker.locator('.db-select-line', { hasText: name });
          await line.scrollIntoViewIfNeeded();
          await expectInside(line, picker);
          await expectInside(line.locator('select, [role="combobox"]').first(), line);
          await expectInWindow(page, line);
        }
        await page.screenshot({ path: `test-results/polish-date-${scheme}-${size.name}.png` });
        await page.keyboard.press('Escape');
        await expect(picker).toBeHidden();
      }
    });

    test('a cell editor opens above its cell when there is room, leaving the row below in sight', async ({ page }) => {
      await openDatabase(page, 'table', 8);
      const rows = page.locator('.db-body-row');
      // A row in the middle: the editor of its title goes above it.
      const row = rows.nth(size.height < 600 ? 3 : 5);
      await row.scrollIntoViewIfNeeded();
      const title = row.locator('[data-prop="title"]');
      await title.click({ position: { x: 20, y: 10 } });
      const editor = page.getByRole('dialog', { name: /Name/ });
      await expect(editor).toBeVisible();
      await expectInWindow(page, editor);
      const below = (await rows.nth(size.height < 600 ? 4 : 6).boundingBox())!;
      const e = (await editor.boundingBox())!;
      const c = (await title.boundingBox())!;
      const coversBelow = e.y < below.y + below.height && e.y + e.height > below.y;
      expect(c.y - e.height - 6, 'there is room above the cell').toBeGreaterThanOrEqual(8);
      expect(coversBelow).toBe(false);
      expect(e.y + e.height).toBeLessThanOrEqual(c.y);
      await page.keyboard.type('Written');
      await page.keyboard.press('Escape');
      await expect(row.getByText('Written')).toBeVisible();
    });

    test('filter and sort panels opened at the right edge stay inside the window', async ({ page }) => {
      await openDatabase(page);
      for (const [button, name] of [
        ['Filter', 'Filters'],
        ['Sort', 'Sorts'],
        ['View settings', /settings/i],
      ] as const) {
        await page.getByRole('button', { name: button, exact: true }).click();
        const panel = page.getByRole('dialog', { name });
        await expect(panel).toBeVisible();
        await expectInWindow(page, panel);
        await expectNoSidewaysOverflow(panel);
        await clickOutside(page, panel);
        await expect(panel).toBeHidden();
      }
      // A filter rule makes the panel wider; it is placed again to fit.
      await page.getByRole('button', { name: 'Filter', exact: true }).click();
      const filters = page.getByRole('dialog', { name: 'Filters' });
      await filters.getByRole('button', { name: 'Add a rule' }).click();
      await filters.getByRole('button', { name: 'Add a group' }).click();
      await expectInWindow(page, filters);
      await expectNoSidewaysOverflow(filters);
      await page.screenshot({ path: `test-results/polish-filters-${size.name}.png` });
    });

    test('filter, sort, search and settings drop-downs are the app’s menus, worked by keys', async ({ page }) => {
      await page.emulateMedia({ colorScheme: 'dark' });
      await openDatabase(page);
      await page.getByRole('button', { name: 'Filter', exact: true }).click();
      const filters = page.getByRole('dialog', { name: 'Filters' });
      await filters.getByRole('button', { name: 'Add a rule' }).click();
      await filters.getByRole('button', { name: 'Add a rule' }).click();
      expect(await filters.locator('select').count()).toBe(0);

      // Keys as on any menu: an arrow opens it on the current choice, arrows move, Enter chooses.
      const condition = filters.getByRole('combobox', { name: 'Condition' }).first();
      await condition.focus();
      await page.keyboard.press('ArrowDown');
      const menu = page.getByRole('menu', { name: 'Condition' });
      await expect(menu).toBeVisible();
      await expect(menu.getByRole('menuitem', { name: 'Is', exact: true })).toBeFocused();
      await expectInWindow(page, menu);
      await page.keyboard.press('ArrowDown');
      await expect(menu.getByRole('menuitem', { name: 'Is not', exact: true })).toBeFocused();
      await page.keyboard.press('Enter');
      await expect(menu).toBeHidden();
      await expect(condition).toHaveText('Is not');
      // Escape closes the menu alone and gives the focus back to its button.
      await page.keyboard.press('Enter');
      await expect(menu).toBeVisible();
      await page.keyboard.press('Escape');
      await expect(menu).toBeHidden();
      await expect(filters).toBeVisible();
      await expect(condition).toBeFocused();
      // The join of the second line, by mouse.
      await filters.getByRole('combobox', { name: 'And or Or' }).click();
      await page.getByRole('menu', { name: 'And or Or' }).getByRole('menuitem', { name: 'Or' }).click();
      await expect(filters.getByRole('combobox', { name: 'And or Or' })).toHaveText('Or');
      await page.screenshot({ path: `test-results/polish-menus-filters-${size.name}.png` });
      await clickOutside(page, filters);

      await page.getByRole('button', { name: 'Sort', exact: true }).click();
      const sorts = page.getByRole('dialog', { name: 'Sorts' });
      expect(await sorts.locator('select').count()).toBe(0);
      await sorts.getByRole('combobox', { name: 'Add a sort' }).click();
      await page.getByRole('menu', { name: 'Add a sort' }).getByRole('menuitem', { name: 'Tags' }).click();
      await expect(sorts.getByRole('combobox', { name: 'Direction' })).toHaveText('Ascending');
      await clickOutside(page, sorts);
      await expect(page.getByRole('button', { name: 'Tags ↑' })).toBeVisible();

      // Search: a workspace of one person has no "Created by" filter.
      await page.keyboard.press('Control+k');
      const search = page.getByRole('dialog', { name: 'Search' });
      await expect(search).toBeVisible();
      expect(await search.locator('select').count()).toBe(0);
      await expect(search.getByRole('combobox', { name: 'Created by' })).toHaveCount(0);
      await search.getByRole('combobox', { name: 'Sort' }).click();
      const sortMenu = page.getByRole('menu', { name: 'Sort' });
      await expectInWindow(page, sortMenu);
      await sortMenu.getByRole('menuitem', { name: 'Created: newest' }).click();
      await expect(search.getByRole('combobox', { name: 'Sort' })).toHaveText('Created: newest');
      await page.keyboard.press('Escape');
      await expect(search).toBeHidden();

      // Settings.
      await page.getByRole('button', { name: 'Settings', exact: true }).first().click();
      const settings = page.getByRole('dialog', { name: 'Settings' });
      await settings.getByRole('navigation', { name: 'Settings sections' }).getByRole('button', { name: 'Appearance' }).click();
      expect(await settings.locator('select').count()).toBe(0);
      const font = settings.getByRole('combobox', { name: 'Font for new pages' });
      await font.focus();
      await page.keyboard.press('Enter');
      const fonts = page.getByRole('menu', { name: 'Font for new pages' });
      await expectInWindow(page, fonts);
      await fonts.getByRole('menuitem', { name: 'Serif', exact: true }).click();
      await expect(font).toHaveText('Serif');
      await expectInWindow(page, font);
      await page.screenshot({ path: `test-results/polish-menus-settings-${size.name}.png` });
    });

    test('a board card dropped onto another card lands before it, with a line showing where while dragging', async ({ page }) => {
      for (const scheme of ['light', 'dark'] as const) {
        await page.emulateMedia({ colorScheme: scheme });
        await openDatabase(page, 'board', 0);
        const column = (label: string) => page.locator('section.db-board-column', { has: page.locator('.db-board-head', { hasText: label }) });
        const titles = (label: string) => column(label).locator('.db-card .db-title-text').allTextContents();
        const make = async (label: string, title: string) => {
          await column(label).getByRole('button', { name: 'New page', exact: true }).click();
          const card = column(label).locator('.db-card').last();
          await expect(card).toBeVisible();
          const rowId = (await card.getAttribute('data-row-id'))!;
          await page.evaluate(
            ([r, t]) => (window as unknown as { __app: { store: { updatePage(id: string, p: { title: string }): void } } }).__app.store.updatePage(r, { title: t }),
            [rowId, title] as const,
          );
          await expect(column(label).getByText(title, { exact: true })).toBeVisible();
        };
        await make('Not started', 'Alpha');
        await make('Not started', 'Beta');
        await make('Not started', 'Gamma');

        const source = column('Not started').locator('.db-card', { hasText: 'Gamma' });
        const target = column('Not started').locator('.db-card', { hasText: 'Beta' });
        await page.locator('.route-scroll').evaluate((el) => el.scrollBy(0, 200));
        await source.scrollIntoViewIfNeeded();
        const from = (await source.boundingBox())!;
        await page.mouse.move(from.x + 20, from.y + 10);
        await page.mouse.down();
        const to = (await target.boundingBox())!;
        await page.mouse.move(to.x + 30, to.y + 6, { steps: 5 });
        await page.mouse.move(to.x + 32, to.y + 5, { steps: 2 });
        // The line sits in the gap above the card under the pointer.
        const slot = column('Not started').locator('.db-card-slot', { hasText: 'Beta' });
        await expect(slot).toHaveClass(/db-slot-before/);
        const line = await slot.evaluate((el) => {
          const st = getComputedStyle(el, '::before');
          return { content: st.content, height: st.height, colour: st.backgroundColor };
        });
        expect(line.content).not.toBe('none');
        expect(line.height).toBe('3px');
        await page.screenshot({ path: `test-results/polish-board-slot-${scheme}-${size.name}.png` });
        await page.mouse.up();
        await expect.poll(() => titles('Not started')).toEqual(['Alpha', 'Gamma', 'Beta']);
        await expect(page.locator('.db-slot-before, .db-slot-after')).toHaveCount(0);
      }
    });

    test('a press in the empty space below a last equation types on a new line there', async ({ page }) => {
      await openApp(page);
      const id = await page.evaluate(() => (window as unknown as { __app: DebugApp }).__app.createPage(null, 'Maths'));
      await page.evaluate((pageId) => {
        window.location.hash = `#/page/${pageId}`;
      }, id);
      const body = page.getByRole('textbox', { name: 'Page content' });
      await body.focus();
      await page.keyboard.press('Control+End');
      await page.keyboard.type('/block equation');
      await expect(page.getByRole('listbox', { name: 'Insert block' }).getByRole('option').first()).toContainText('Block equation');
      await page.keyboard.press('Enter');
      const editorBox = page.getByRole('dialog', { name: 'Edit equation' });
      await editorBox.getByRole('textbox', { name: 'LaTeX' }).fill('x^2');
      await page.keyboard.press('Enter');
      await expect(editorBox).toBeHidden();
      const maths = body.locator('.block-math');
      await expect(maths).toHaveCount(1);

      // Below the equation: first in the editor's own space, then in the page's space under it.
      const route = page.locator('.route-scroll');
      await route.evaluate((el) => el.scrollTo(0, el.scrollHeight));
      const editorBottom = (await body.boundingBox())!;
      const last = (await body.locator(':scope > *').last().boundingBox())!;
      const inEditor = Math.min(last.y + last.height + 40, editorBottom.y + editorBottom.height - 4);
      await page.mouse.click(last.x + 100, inEditor);
      await page.keyboard.type('Below');
      const belowPage = Math.min(editorBottom.y + editorBottom.height + 60, size.height - 10);
      expect(belowPage).toBeGreaterThan(editorBottom.y + editorBottom.height);
      await page.mouse.click(last.x + 100, belowPage);
      await page.keyboard.type('Further');
      await expect(maths).toHaveCount(1);
      const blocks = await body.locator(':scope > *').evaluateAll((els) => els.map((el) => (el.classList.contains('block-math') ? '∑' : (el.textContent ?? ''))));
      expect(blocks.filter((t) => t !== '')).toEqual(['∑', 'Below', 'Further']);
      await expectInWindow(page, body.getByText('Further'));
    });

    test('seven view tabs keep the toolbar on one line; those that do not fit are under “more”', async ({ page }) => {
      const db = await openDatabase(page);
      await page.evaluate((id) => {
        const dbs = (window as unknown as { __app: DebugApp }).__app.dbs;
        for (const type of ['board', 'list', 'gallery', 'calendar', 'timeline', 'chart']) dbs.addView(id, 'main', type);
      }, db.id);
      const tabs = page.getByRole('tablist', { name: 'Views' });
      await expect(tabs.getByRole('tab', { name: 'Chart', includeHidden: true })).toBeAttached();
      const bar = page.locator('.db-viewbar').first();
      const filter = page.getByRole('button', { name: 'Filter', exact: true });
      const first = tabs.getByRole('tab', { name: 'Table' });
      // One line: the toolbar sits beside the tabs, not under them.
      const fb = (await filter.boundingBox())!;
      const tb = (await first.boundingBox())!;
      expect(Math.abs(fb.y + fb.height / 2 - (tb.y + tb.height / 2))).toBeLessThan(4);
      expect((await bar.boundingBox())!.height).toBeLessThan(48);
      for (const el of [filter, first, page.getByRole('button', { name: 'New', exact: true })]) await expectInWindow(page, el);
      // Every drawn tab lies inside the bar; the rest are in the menu.
      const barBox = (await bar.boundingBox())!;
      for (const tab of await tabs.getByRole('tab').all()) {
        const b = (await tab.boundingBox())!;
        expect(b.x + b.width).toBeLessThanOrEqual(barBox.x + barBox.width + 0.5);
      }
      const more = tabs.getByRole('button', { name: /more views$/ });
      const drawn = await tabs.getByRole('tab').count();
      if (drawn === 7) {
        // A wide window has room for all seven.
        await expect(more).toHaveCount(0);
        expect(size.width).toBeGreaterThan(1000);
        return;
      }
      await expect(more).toBeVisible();
      // "More" stays whole inside the bar, however narrow, and holds "Add a view".
      const mb = (await more.boundingBox())!;
      expect(mb.x + mb.width).toBeLessThanOrEqual(fb.x);
      expect((await tabs.evaluate((el) => el.scrollWidth - el.clientWidth))).toBeLessThanOrEqual(1);
      await expect(more).toHaveAccessibleName(`${7 - drawn} more views`);
      await more.click();
      const menu = page.getByRole('menu', { name: 'More views' });
      await expectInWindow(page, menu);
      await expect(menu.getByRole('menuitem', { name: 'Add a view' })).toBeVisible();
      await menu.getByRole('menuitem', { name: 'Chart' }).click();
      // The chosen view becomes a drawn, active tab.
      await expect(tabs.getByRole('tab', { name: 'Chart' })).toHaveAttribute('aria-selected', 'true');
      await expectInWindow(page, tabs.getByRole('tab', { name: 'Chart' }));
      // The active view's name is whole; in a narrow bar the tools give up their words first.
      await expectNoSidewaysOverflow(tabs.getByRole('tab', { name: 'Chart' }).locator('.db-tab-name'));
      await page.screenshot({ path: `test-results/polish-tabs-${size.name}.png` });
    });

    test('tag colours in light mode differ clearly from their neighbours', async ({ page }) => {
      await page.emulateMedia({ colorScheme: 'light' });
      await openApp(page);
      // Tags are styled by the database views, which load with the first database drawn.
      const host = await page.evaluate(() => window.__app!.dbs.create({ inline: false, name: 'Tags', view: 'table', blankRows: 0 }).hostPageId);
      await page.evaluate((id) => {
        window.location.hash = `#/page/${id}`;
      }, host);
      await expect(page.getByRole('tablist', { name: 'Views' })).toBeVisible();
      const colours = ['gray', 'brown', 'orange', 'yellow', 'green', 'blue', 'purple', 'pink', 'red'];
      const drawn = await page.evaluate((names) => {
        const rgb = (c: string) => (c.match(/[\d.]+/g) ?? []).slice(0, 3).map(Number);
        return names.map((n) => {
          const el = document.createElement('span');
          el.className = `db-tag db-colour-${n}`;
          el.textContent = n;
          document.body.append(el);
          const st = getComputedStyle(el);
          const out = { bg: rgb(st.backgroundColor), text: rgb(st.color) };
          el.remove();
          return out;
        });
      }, colours);
      const distance = (a: number[], b: number[]) => Math.hypot(a[0]! - b[0]!, a[1]! - b[1]!, a[2]! - b[2]!);
      const lum = (c: number[]) => {
        const [r, g, b] = c.map((v) => {
          const s = v / 255;
          return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
      };
      for (let i = 0; i < drawn.length; i++) {
        // Readable: text against its own tint at least 4.5:1.
        const [a, b] = [lum(drawn[i]!.bg), lum(drawn[i]!.text)];
        expect((Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05), colours[i]).toBeGreaterThan(4.5);
        for (let j = i + 1; j < drawn.length; j++) expect(distance(drawn[i]!.bg, drawn[j]!.bg), `${colours[i]} and ${colours[j]}`).toBeGreaterThan(18);
      }
    });

    test('the history dialog marks the blocks that changed, in light and dark', async ({ page }) => {
      await openApp(page, '/?debug#/home');
      const id = await page.evaluate(() => (window as unknown as { __app: DebugApp }).__app.createPage(null, 'Journal'));
      const editor = page.getByRole('textbox', { name: 'Page content' });
      const reasons = () => page.evaluate(async (pid) => (await window.__app!.versions.list(pid)).map((v) => v.reason), id);
      await page.goto(`/?debug#/page/${id}`);
      await editor.click();
      await page.keyboard.type('First draft');
      await page.keyboard.press('Enter');
      await page.keyboard.type('Old line');
      await page.evaluate(() => (location.hash = '#/home'));
      await expect.poll(reasons).toEqual(['close']);
      await page.goto(`/?debug#/page/${id}`);
      await editor.click();
      await page.keyboard.press('Control+End');
      await page.keyboard.press('Backspace');
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('End');
      await page.keyboard.type(' edited');
      for (const scheme of ['light', 'dark'] as const) {
        await page.emulateMedia({ colorScheme: scheme });
        await page.getByRole('button', { name: 'Page options' }).click();
        await page.getByRole('menuitem', { name: 'Version history' }).click();
        const dialog = page.getByRole('dialog', { name: 'Version history' });
        await dialog.getByRole('region', { name: 'Versions' }).getByRole('button').last().click();
        await expect(dialog.getByText(/blocks? differs? from now/)).toBeVisible();
        const changed = dialog.locator('.history-add, .history-del');
        expect(await changed.count()).toBeGreaterThan(0);
        for (const line of await changed.all()) {
          const look = await line.evaluate((el) => ({ bar: getComputedStyle(el).boxShadow, bg: getComputedStyle(el).backgroundColor }));
          expect(look.bar).toContain('inset');
          expect(look.bg).not.toBe('rgba(0, 0, 0, 0)');
          await expectInWindow(page, line);
        }
        // Unchanged blocks carry no mark.
        const same = dialog.locator('.history-same').first();
        expect(await same.evaluate((el) => getComputedStyle(el).boxShadow)).toBe('none');
        await page.screenshot({ path: `test-results/polish-history-${scheme}-${size.name}.png` });
        await dialog.getByRole('button', { name: 'Close' }).click();
        await expect(dialog).toHaveCount(0);
      }
    });
  });
}
