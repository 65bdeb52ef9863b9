import { test, expect, openApp } from './fixtures';
import type { Page } from '@playwright/test';

// Journeys through the finish of long databases: a table grown by "Load more" stays windowed,
// a day's "More pages" panel leaves the month's title in view, and a timeline always names the month in view.

interface DebugApp {
  dbs: {
    create(o: { inline: boolean; name?: string; view?: string; blankRows?: number }): { id: string; hostPageId: string };
    database(id: string): { properties: { id: string; name: string; type: string }[] } | null;
    views(id: string): { id: string }[];
    updateView(id: string, viewId: string, patch: Record<string, unknown>): void;
    transact<T>(fn: () => T): T;
    addRow(id: string, o: { title?: string; values?: Record<string, unknown>; silent?: boolean }): string;
  };
}

const iso = (y: number, m: number, d: number) => `${y}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}`;

/** A database of `n` rows "Task {i}" shown in `layout`; `day(i)` gives row i's date (day of this month), if any. */
async function openTasks(page: Page, layout: string, n: number, day?: (i: number) => number): Promise<{ id: string }> {
  await openApp(page);
  const today = new Date();
  const made = await page.evaluate(
    ([count, as, year, month, days]) => {
      const dbs = (window as unknown as { __app: DebugApp }).__app.dbs;
      const db = dbs.create({ inline: false, name: 'Tasks', view: as, blankRows: 0 });
      const date = dbs.database(db.id)!.properties.find((p) => p.type === 'date');
      const pad = (x: number) => String(x).padStart(2, '0');
      dbs.transact(() => {
        for (let i = 0; i < count; i++) {
          const values = days && date ? { [date.id]: { start: `${year}-${pad(month)}-${pad(days[i])}` } } : undefined;
          dbs.addRow(db.id, { title: `Task ${i}`, values, silent: true });
        }
      });
      window.location.hash = `#/page/${db.hostPageId}`;
      return { id: db.id };
    },
    [n, layout, today.getFullYear(), today.getMonth() + 1, day ? Array.from({ length: n }, (_, i) => day(i)) : null] as const,
  );
  await expect(page.getByRole('tablist', { name: 'Views' })).toBeVisible();
  return made;
}

const article = (page: Page) => page.getByRole('article', { name: 'Tasks' });

test('an ungrouped table grown by many "Load more" clicks keeps only the rows near its viewport drawn and still reaches its last row', async ({ page }) => {
  await openTasks(page, 'table', 1_000);
  const rows = article(page).locator('[role="grid"] [role="row"][data-row-id]');
  await expect(rows.first()).toBeVisible({ timeout: 30_000 });
  await expect(rows).toHaveCount(50);
  for (let left = 950; left > 350; left -= 100) {
    await article(page).getByRole('button', { name: `Load more (${left} more)` }).click();
  }
  await expect(article(page).getByRole('button', { name: 'Load more (350 more)' })).toBeVisible();
  // 650 rows are loaded; the page holds a window of them.
  await expect(article(page).getByRole('grid')).toHaveAttribute('aria-rowcount', '1001');
  expect(await rows.count()).toBeLessThan(150);
  const title = (t: string) => rows.filter({ has: page.locator('.db-title-text', { hasText: new RegExp(`^${t}$`) }) });
  await expect(title('Task 0')).toBeVisible();

  // Scrolling the table's own box reaches the last loaded row; the first ones go.
  await article(page)
    .locator('.db-table-windowed')
    .evaluate((el) => {
      el.scrollTop = el.scrollHeight;
    });
  await expect(title('Task 649')).toBeVisible();
  await expect(title('Task 0')).toHaveCount(0);
  expect(await rows.count()).toBeLessThan(150);
  // The next "Load more" carries on after it.
  await article(page).getByRole('button', { name: 'Load more (350 more)' }).click();
  await article(page)
    .locator('.db-table-windowed')
    .evaluate((el) => {
      el.scrollTop = el.scrollHeight;
    });
  await expect(title('Task 749')).toBeVisible();
  expect(await rows.count()).toBeLessThan(150);
});

test('a day\'s "More pages" panel opens clear of the month\'s title, wherever the day is in the month', async ({ page }) => {
  const today = new Date();
  const last = new Date(today.getFullYear(), today.getMonth() + 1, 0).getDate();
  // Twenty rows on the 2nd and twenty on the last day of the month.
  await openTasks(page, 'calendar', 40, (i) => (i < 20 ? 2 : last));
  const calendar = article(page);
  const title = calendar.locator('.db-cal-title');
  await expect(title).toBeVisible();
  for (const d of [2, last]) {
    const day = calendar.locator(`[data-day="${iso(today.getFullYear(), today.getMonth() + 1, d)}"]`);
    await day.getByRole('button', { name: '17 more' }).click();
    const panel = page.getByRole('dialog', { name: 'More pages' });
    await expect(panel.locator('.db-cal-event').first()).toBeVisible();
    const [p, t] = [(await panel.boundingBox())!, (await title.boundingBox())!];
    const overlaps = p.x < t.x + t.width && t.x < p.x + p.width && p.y < t.y + t.height && t.y < p.y + p.height;
    expect(overlaps, `the panel of day ${d} leaves the title "${await title.textContent()}" in view`).toBe(false);
    // The panel stays inside the window and its list reaches its last event.
    const size = page.viewportSize()!;
    expect(p.y).toBeGreaterThanOrEqual(0);
    expect(p.y + p.height).toBeLessThanOrEqual(size.height);
    await panel.locator('.db-cal-events').evaluate((el) => {
      el.scrollTop = el.scrollHeight;
    });
    const lastEvent = panel.locator('.db-cal-event', { hasText: d === 2 ? 'Task 19' : 'Task 39' });
    await expect(lastEvent).toBeVisible();
    await lastEvent.focus();
    await page.keyboard.press('Escape');
    await expect(panel).toBeHidden();
  }
});

/** The month labels of the day scale that are in view, with where they stand. */
function monthLabels(page: Page) {
  return article(page)
    .locator('.db-tl-body')
    .evaluate((body) => {
      const box = body.getBoundingClientRect();
      const left = body.querySelector('.db-tl-table')?.getBoundingClientRect().right ?? box.left;
      return [...body.querySelectorAll('.db-tl-month-label')]
        .map((el) => ({ text: el.textContent ?? '', r: el.getBoundingClientRect() }))
        .filter(({ r }) => r.width > 0 && r.right > left && r.left < box.right)
        .map(({ text, r }) => ({ text, left: r.left - left, right: r.right, whole: r.left >= left - 0.5 && r.right <= box.right + 0.5, viewRight: box.right }));
    });
}

test('a timeline names the month in view at its left edge while scrolled into the middle of it, with or without the names column', async ({ page }) => {
  const db = await openTasks(page, 'timeline', 3, () => 10);
  const body = article(page).locator('.db-tl-body');
  await expect(article(page).locator('.db-tl-bar-item').first()).toBeVisible();
  const monthName = (d: Date) => d.toLocaleString('en-US', { month: 'long', year: 'numeric' });

  for (const withNames of [false, true]) {
    await page.evaluate(
      ([id, on]) => {
        const dbs = (window as unknown as { __app: DebugApp }).__app.dbs;
        dbs.updateView(id, dbs.views(id)[0].id, { showTable: on });
      },
      [db.id, withNames] as const,
    );
    await expect(article(page).locator('.db-tl-table')).toHaveCount(withNames ? 1 : 0);
    // Scroll so the left edge of the lanes stands in the middle of next month, far from its start.
    const next = new Date(new Date().getFullYear(), new Date().getMonth() + 1, 15);
    await body.evaluate((el, at) => {
      // Month spans stand in the canvas, which starts right of the names; so does the lanes' visible left edge.
      const month = [...el.querySelectorAll<HTMLElement>('.db-tl-month')].find((m) => m.textContent === at)!;
      el.scrollLeft = month.offsetLeft + month.offsetWidth / 2;
    }, monthName(next));
    await expect
      .poll(async () => (await monthLabels(page)).find((l) => l.left < 40)?.text ?? null, { message: 'a month name stands at the left edge' })
      .toBe(monthName(next));
    const labels = await monthLabels(page);
    const held = labels.find((l) => l.text === monthName(next))!;
    expect(held.whole, 'the held name is whole').toBe(true);
    expect(held.left).toBeGreaterThanOrEqual(-0.5);

    // At the far right end the last month's name stays inside the timeline, not cut by its end.
    await body.evaluate((el) => {
      el.scrollLeft = el.scrollWidth;
    });
    await expect.poll(async () => (await monthLabels(page)).length).toBeGreaterThan(0);
    const end = await monthLabels(page);
    const lastLabel = end[end.length - 1];
    expect(lastLabel.right, `"${lastLabel.text}" ends inside the view`).toBeLessThanOrEqual(lastLabel.viewRight + 0.5);
    await body.evaluate((el) => {
      el.scrollLeft = 0;
    });
  }
});
