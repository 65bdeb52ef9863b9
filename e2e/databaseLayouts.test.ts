import { test, expect, openApp } from './fixtures';
import type { Locator, Page } from '@playwright/test';
import { expectInWindow, expectTextWhole, forEachLook, snapshot } from './looks';

// Journeys through the database layouts: the table's cells, columns and rows with real keys and pointer.

interface DebugApp {
  dbs: {
    create(o: { inline: boolean; name?: string; view?: string; blankRows?: number }): { id: string; hostPageId: string };
    database(id: string): { properties: { id: string; name: string; type: string }[]; views: { id: string; widths: Record<string, number> }[] } | null;
    rows(id: string): { id: string; title: string }[];
  };
}

async function openDatabase(page: Page, view: string, blankRows: number): Promise<{ id: string; hostPageId: string }> {
  await openApp(page);
  const db = await page.evaluate(
    ([v, n]) => (window as unknown as { __app: DebugApp }).__app.dbs.create({ inline: false, name: 'Projects', view: v as string, blankRows: n as number }),
    [view, blankRows] as const,
  );
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, db.hostPageId);
  await expect(page.getByRole('tablist', { name: 'Views' })).toBeVisible();
  return db;
}

async function reload(page: Page): Promise<void> {
  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
}

const article = (page: Page) => page.getByRole('article', { name: 'Projects' });
const grid = (page: Page) => article(page).getByRole('grid');
const rowNamed = (page: Page, title: string) => grid(page).locator('[role="row"][data-row-id]').filter({ hasText: title });

test('a table keeps rows typed with "New page", cells edited by keyboard and a resized column across a reload', async ({ page }) => {
  const db = await openDatabase(page, 'table', 1);

  // "New page" adds a row at the end and opens its title editor.
  await article(page).getByRole('button', { name: 'New page', exact: true }).click();
  const title = page.getByRole('dialog', { name: 'Edit Name' }).getByRole('textbox');
  await expect(title).toBeFocused();
  await page.keyboard.type('Launch');
  await page.keyboard.press('Enter');
  await expect(page.getByRole('dialog', { name: 'Edit Name' })).toBeHidden();
  await expect(rowNamed(page, 'Launch')).toHaveCount(1);

  // From the new row's title cell, the arrow keys reach the row above; Enter edits it.
  const launchTitle = rowNamed(page, 'Launch').locator('[data-prop="title"]');
  await expect(launchTitle).toBeFocused();
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Enter');
  await page.keyboard.type('First');
  await page.keyboard.press('Enter');
  await expect(rowNamed(page, 'First')).toHaveCount(1);

  // A click on the Tags cell opens the option editor; a typed name becomes a new option.
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  const tags = page.getByRole('dialog', { name: 'Edit Tags' });
  await tags.getByRole('textbox', { name: 'Search or create an option for Tags' }).fill('Urgent');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await expect(tags).toBeHidden();
  await expect(rowNamed(page, 'Launch').locator('.db-tag', { hasText: 'Urgent' })).toBeVisible();

  // Drag the Tags column's resize handle 100 px to the right.
  const handle = page.getByRole('separator', { name: 'Resize Tags' });
  const box = (await handle.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + 60, box.y + box.height / 2, { steps: 4 });
  await page.mouse.move(box.x + box.width / 2 + 100, box.y + box.height / 2, { steps: 4 });
  await page.mouse.up();

  await reload(page);
  await expect(rowNamed(page, 'First')).toHaveCount(1);
  await expect(rowNamed(page, 'Launch').locator('.db-tag', { hasText: 'Urgent' })).toBeVisible();
  const tagsHeader = grid(page).getByRole('columnheader').filter({ hasText: 'Tags' });
  await expect(tagsHeader).toHaveCSS('width', '280px');
  const titles = await page.evaluate((id) => (window as unknown as { __app: DebugApp }).__app.dbs.rows(id).map((r) => r.title), db.id);
  expect(titles).toEqual(['First', 'Launch']);
});

test('a board card dragged onto another column takes its status and keeps it across a reload', async ({ page }) => {
  const db = await openDatabase(page, 'board', 0);
  const board = article(page);
  const column = (label: string) => board.locator('section.db-board-column', { has: page.locator('.db-board-head', { hasText: label }) });

  await column('Not started').getByRole('button', { name: 'New page', exact: true }).click();
  await expect(column('Not started').locator('.db-card')).toHaveCount(1);
  await column('Done').getByRole('button', { name: 'New page', exact: true }).click();
  await expect(column('Done').locator('.db-card')).toHaveCount(1);

  await column('Not started').locator('.db-card').dragTo(column('Done').locator('.db-board-cell'), { targetPosition: { x: 20, y: 5 } });
  await expect(column('Done').locator('.db-card')).toHaveCount(2);
  await expect(column('Not started').locator('.db-card')).toHaveCount(0);

  // Hide the emptied group, then reload.
  await board.getByRole('button', { name: 'Options for Not started' }).click();
  await page.getByRole('menuitem', { name: 'Hide group' }).click();
  await expect(board.getByRole('region', { name: 'Hidden groups' }).getByRole('button', { name: 'Show Not started' })).toBeVisible();

  await reload(page);
  await expect(column('Done').locator('.db-card')).toHaveCount(2);
  await expect(board.getByRole('button', { name: 'Show Not started' })).toBeVisible();
  const statuses = await page.evaluate((id) => {
    const app = (window as unknown as { __app: DebugApp }).__app;
    const database = app.dbs.database(id)!;
    const status = database.properties.find((p) => p.type === 'status')!;
    return app.dbs.rows(id).map((r) => (r as unknown as { values: Record<string, unknown> }).values[status.id]);
  }, db.id);
  expect(new Set(statuses).size).toBe(1);
});

test('a calendar makes a page on a day, moves it to another day by drag, and keeps both across a reload', async ({ page }) => {
  const db = await openDatabase(page, 'calendar', 0);
  const calendar = article(page);
  const dateId = await page.evaluate((id) => {
    const app = (window as unknown as { __app: DebugApp }).__app;
    return app.dbs.database(id)!.properties.find((p) => p.type === 'date')!.id;
  }, db.id);
  const today = new Date();
  const iso = (d: Date) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  // Two days inside the current month, whatever today is.
  const first = new Date(today.getFullYear(), today.getMonth(), 10);
  const second = new Date(today.getFullYear(), today.getMonth(), 13);
  const label = first.toLocaleDateString('en-US', { month: 'long', day: 'numeric' });

  const day = (d: Date) => calendar.locator(`[data-day="${iso(d)}"]`);
  await day(first).hover();
  await calendar.getByRole('button', { name: `New page on ${label}` }).click();
  await expect(day(first).locator('.db-cal-event')).toHaveCount(1);

  await day(first).locator('.db-cal-event').dragTo(day(second));
  await expect(day(second).locator('.db-cal-event')).toHaveCount(1);
  await expect(day(first).locator('.db-cal-event')).toHaveCount(0);

  await reload(page);
  await expect(day(second).locator('.db-cal-event')).toHaveCount(1);
  const values = await page.evaluate(
    ([id, prop]) => (window as unknown as { __app: DebugApp }).__app.dbs.rows(id).map((r) => (r as unknown as { values: Record<string, unknown> }).values[prop]),
    [db.id, dateId] as const,
  );
  expect(values).toEqual([{ start: iso(second) }]);
});

/** A dated bar is filled and holds its title, the name column lists its row, and no two day labels overlap. */
async function expectTimelineLooksFinished(page: Page, bar: Locator, title: string): Promise<void> {
  await bar.evaluate((el) => el.scrollIntoView({ block: 'nearest', inline: 'center' }));
  await expectInWindow(page, bar);
  const fill = await bar.evaluate((el) => getComputedStyle(el).backgroundColor);
  expect(fill, 'the bar is filled').not.toMatch(/^rgba\(0, 0, 0, 0\)$|^transparent$/);
  const label = bar.locator('.db-tl-label');
  await expect(label).toHaveText(title);
  const [l, b] = [(await label.boundingBox())!, (await bar.boundingBox())!];
  if (await bar.evaluate((el) => el.classList.contains('short'))) {
    // Too short to hold it: the title stands beside the bar, not over it.
    expect(l.x, 'the title beside its short bar').toBeGreaterThanOrEqual(b.x + b.width - 0.5);
  } else {
    expect(l.x).toBeGreaterThanOrEqual(b.x - 0.5);
    expect(l.x + l.width, 'the title sits inside its bar').toBeLessThanOrEqual(b.x + b.width + 0.5);
  }
  const name = article(page).getByRole('list', { name: 'Name' }).getByRole('listitem').filter({ hasText: title });
  await expectInWindow(page, name);
  await expectTextWhole(name.locator('.db-title-text'));
  // The name column leaves the lanes most of the width, however narrow the window (the names stay at the left of the one scroller).
  const [names, body] = [(await article(page).locator('.db-tl-table').boundingBox())!, (await article(page).locator('.db-tl-body').boundingBox())!];
  expect(body.width - names.width, 'the lanes keep most of the width').toBeGreaterThan(body.width * 0.6);
  // Day and month labels in view never overlap: the boxes of their texts, pairwise.
  const overlaps = await article(page)
    .locator('.db-tl-scroll')
    .evaluate((scroll) => {
      // What is in view: the scroller's box right of the names.
      const body = scroll.closest('.db-tl-body')!;
      const outer = body.getBoundingClientRect();
      const view = { left: body.querySelector('.db-tl-table')?.getBoundingClientRect().right ?? outer.left, right: outer.right };
      const boxes: DOMRect[] = [];
      const walker = document.createTreeWalker(scroll.querySelector('.db-tl-ticks')!, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const range = document.createRange();
        range.selectNodeContents(node);
        const r = range.getBoundingClientRect();
        if (r.width > 0 && r.right > view.left && r.left < view.right) boxes.push(r);
      }
      const hit = (p: DOMRect, q: DOMRect) => p.left < q.right - 0.5 && q.left < p.right - 0.5 && p.top < q.bottom - 0.5 && q.top < p.bottom - 0.5;
      const pairs: string[] = [];
      boxes.forEach((p, i) => boxes.slice(i + 1).forEach((q) => hit(p, q) && pairs.push(`${p.left},${p.top} ${q.left},${q.top}`)));
      return { count: boxes.length, pairs };
    });
  expect(overlaps.count, 'labels are drawn').toBeGreaterThan(2);
  expect(overlaps.pairs, 'labels stand apart').toEqual([]);
}

// In each window size and theme, since the bars and their labels are what the timeline is read by.
forEachLook((look) => {
  test('a timeline bar dated by a click and dragged two days later keeps its date across a reload', async ({ page }) => {
    const db = await openDatabase(page, 'timeline', 0);
    const timeline = article(page);
    const dateId = await page.evaluate((id) => {
      const app = (window as unknown as { __app: DebugApp & { dbs: { addRow(id: string, o: { title: string }): string } } }).__app;
      app.dbs.addRow(id, { title: 'Launch' });
      return app.dbs.database(id)!.properties.find((p) => p.type === 'date')!.id;
    }, db.id);

    // The undated lane takes the day clicked; today's line sits in the middle of today.
    const lane = timeline.locator('.db-tl-lane.undated');
    await expect(lane).toContainText('Launch · no date');
    const todayLine = (await timeline.locator('.db-tl-today').boundingBox())!;
    const laneBox = (await lane.boundingBox())!;
    await page.mouse.click(todayLine.x + 1, laneBox.y + laneBox.height / 2);
    const bar = timeline.getByRole('button', { name: /^Launch: / });
    await expect(bar).toBeVisible();

    // Two days at 40 px a day.
    const box = (await bar.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 40, box.y + box.height / 2, { steps: 4 });
    await page.mouse.move(box.x + box.width / 2 + 80, box.y + box.height / 2, { steps: 4 });
    await page.mouse.up();

    const today = new Date();
    const later = new Date(today.getFullYear(), today.getMonth(), today.getDate() + 2);
    const isoDay = (days: number) => {
      const d = new Date(today.getFullYear(), today.getMonth(), today.getDate() + days);
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    };
    const iso = `${later.getFullYear()}-${String(later.getMonth() + 1).padStart(2, '0')}-${String(later.getDate()).padStart(2, '0')}`;
    const name = `Launch: ${later.toLocaleDateString('en-US', { month: 'short', day: 'numeric' })} to ${later.toLocaleDateString('en-US', { month: 'short', day: 'numeric' })}`;
    await expect(timeline.getByRole('button', { name })).toBeVisible();

    // The name column beside the lanes, turned on in the view's settings.
    await page.getByRole('button', { name: 'View settings', exact: true }).click();
    const settings = page.getByRole('dialog', { name: /settings/i });
    const showTable = settings.getByRole('switch', { name: 'Show table' });
    await showTable.scrollIntoViewIfNeeded();
    await expectInWindow(page, showTable);
    await showTable.check();
    await page.keyboard.press('Escape');
    await expect(settings).toBeHidden();
    await expectTimelineLooksFinished(page, timeline.getByRole('button', { name }), 'Launch');
    // A five-day row holds its title inside its bar.
    await page.evaluate(
      ([id, prop, start, end]) =>
        (window as unknown as { __app: { dbs: { addRow(id: string, o: { title: string; values: Record<string, unknown> }): string } } }).__app.dbs.addRow(id!, {
          title: 'Trip',
          values: { [prop!]: { start, end } },
        }),
      [db.id, dateId, iso, isoDay(6)] as const,
    );
    const week = timeline.getByRole('button', { name: /^Trip: / });
    await expect(week).not.toHaveClass(/short/);
    await expectTimelineLooksFinished(page, week, 'Trip');
    await snapshot(page, 'timeline', look);

    await reload(page);
    await expect(timeline.getByRole('button', { name })).toBeVisible();
    await expectTimelineLooksFinished(page, timeline.getByRole('button', { name }), 'Launch');
    const values = await page.evaluate(
      ([id, prop]) => (window as unknown as { __app: DebugApp }).__app.dbs.rows(id).map((r) => (r as unknown as { values: Record<string, unknown> }).values[prop]),
      [db.id, dateId] as const,
    );
    expect(values).toEqual([{ start: iso }, { start: iso, end: isoDay(6) }]);
  });
});
