import { test, expect, openApp } from './fixtures';
import type { Page } from '@playwright/test';

// Journeys through databases of 10,000 rows: only what is near the viewport is drawn, and drags still land.

interface DebugApp {
  dbs: {
    create(o: { inline: boolean; name?: string; view?: string; blankRows?: number }): { id: string; hostPageId: string };
    database(id: string): { properties: { id: string; name: string; type: string; options?: { id: string; name: string }[] }[] } | null;
    row(id: string): { id: string; title: string; values: Record<string, unknown> } | null;
    transact<T>(fn: () => T): T;
    views(id: string): { id: string }[];
    updateView(id: string, viewId: string, patch: Record<string, unknown>): void;
    addRow(id: string, o: { title?: string; values?: Record<string, unknown>; silent?: boolean }): string;
    rows(id: string): { id: string; title: string }[];
    setValue(rowId: string, propertyId: string, value: unknown): void;
  };
}

const ROWS = 10_000;

/** A database of 10,000 rows named "Task {i}", spread over the three statuses in turn, made in one transaction and shown grouped by status (a table too). */
async function openBig(page: Page, view: 'board' | 'list' | 'gallery' | 'table'): Promise<{ id: string; statusId: string; doneId: string }> {
  await openApp(page);
  const made = await page.evaluate(
    ([n, layout]) => {
    const app = (window as unknown as { __app: DebugApp }).__app;
    const db = app.dbs.create({ inline: false, name: 'Tasks', view: 'board', blankRows: 0 });
    const status = app.dbs.database(db.id)!.properties.find((p) => p.type === 'status')!;
    const options = status.options!;
    app.dbs.transact(() => {
      // On a list or gallery the first group is kept short, so a line of the second is in view beside it.
      const pick = (i: number) => (layout !== 'board' ? (i < 5 ? 0 : 1 + (i % 2)) : i % options.length);
      for (let i = 0; i < n; i++) app.dbs.addRow(db.id, { title: `Task ${i}`, values: { [status.id]: options[pick(i)].id }, silent: true });
      if (layout !== 'board') app.dbs.updateView(db.id, app.dbs.views(db.id)[0].id, { type: layout });
    });
    window.location.hash = `#/page/${db.hostPageId}`;
    return { id: db.id, hostPageId: db.hostPageId, statusId: status.id, doneId: options.find((o) => o.name === 'Done')!.id };
    },
    [ROWS, view] as const,
  );
  await expect(page.getByRole('tablist', { name: 'Views' })).toBeVisible();
  return made;
}

const board = (page: Page) => page.getByRole('article', { name: 'Tasks' });
const column = (page: Page, label: string) => board(page).locator('section.db-board-column', { has: page.locator('.db-board-head', { hasText: label }) });
const cardCount = (page: Page) => page.evaluate(() => document.querySelectorAll('.db-card').length);

test('a 10,000-row board draws only the cards near the viewport, scrolls to later ones, and scrolls a column at its edge while dragging, and keeps its place while cards above leave, and keeps a card dragged to another column', async ({ page }) => {
  test.setTimeout(120_000);
  const { id, statusId, doneId } = await openBig(page, 'board');
  const todo = column(page, 'Not started');
  await expect(todo.getByRole('article', { name: 'Task 0', exact: true })).toBeVisible({ timeout: 30_000 });
  await expect(column(page, 'Done').getByRole('article', { name: 'Task 2', exact: true })).toBeVisible();
  expect(await cardCount(page)).toBeLessThanOrEqual(300);

  // Scrolling a column with the wheel brings later cards in and lets the first ones go.
  const cards = todo.locator('.db-board-cards');
  const box = (await cards.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  for (let i = 0; i < 8; i++) await page.mouse.wheel(0, 1500);
  await expect(todo.getByRole('article', { name: 'Task 0', exact: true })).toHaveCount(0);
  await expect(todo.locator('.db-card').first()).toBeVisible();
  const shown = await todo.locator('.db-card').first().getAttribute('aria-label');
  expect(Number(shown!.replace('Task ', ''))).toBeGreaterThan(100);
  expect(await cardCount(page)).toBeLessThanOrEqual(300);

  // Cards leaving the column above the viewport do not move the cards in view.
  const anchorCard = todo.locator('.db-card').nth(6);
  const anchorName = (await anchorCard.getAttribute('aria-label'))!;
  const before = (await todo.getByRole('article', { name: anchorName, exact: true }).boundingBox())!.y;
  await page.evaluate(
    ([dbId, prop, value]) => {
      const dbs = (window as unknown as { __app: DebugApp }).__app.dbs;
      const rows = dbs.rows(dbId);
      const byTitle = new Map(rows.map((r) => [r.title, r.id]));
      dbs.transact(() => {
        for (const t of ['Task 3', 'Task 6', 'Task 9']) dbs.setValue(byTitle.get(t)!, prop, value);
      });
    },
    [id, statusId, doneId] as const,
  );
  await expect(column(page, 'Done').getByRole('article', { name: 'Task 2', exact: true })).toHaveCount(1);
  await expect(todo.locator('.db-group-count')).toHaveText('3331');
  const after = (await todo.getByRole('article', { name: anchorName, exact: true }).boundingBox())!.y;
  expect(Math.abs(after - before)).toBeLessThanOrEqual(2);

  // The far end of the column: its last card (row 9999 is "Not started": 9999 % 3 = 0).
  await cards.evaluate((el) => {
    el.scrollTop = el.scrollHeight;
  });
  await expect(todo.getByRole('article', { name: 'Task 9999', exact: true })).toBeVisible();
  await cards.evaluate((el) => {
    el.scrollTop = 0;
  });
  await expect(todo.getByRole('article', { name: 'Task 0', exact: true })).toBeVisible();

  // A drag held near the bottom edge of a column scrolls it on; let go outside any column, nothing moves.
  const doneCards = column(page, 'Done').locator('.db-board-cards');
  await column(page, 'Done').locator('.db-board-head').scrollIntoViewIfNeeded();
  const doneBox = (await doneCards.boundingBox())!;
  const bottom = Math.min(doneBox.y + doneBox.height, page.viewportSize()!.height);
  const first = (await column(page, 'Done').getByRole('article', { name: 'Task 2', exact: true }).boundingBox())!;
  await page.mouse.move(first.x + 20, first.y + 10);
  await page.mouse.down();
  await page.mouse.move(first.x + 40, first.y + 30, { steps: 3 });
  for (let i = 0; i < 12; i++) await page.mouse.move(doneBox.x + doneBox.width / 2, bottom - 6 - (i % 2));
  await expect.poll(() => doneCards.evaluate((el) => el.scrollTop)).toBeGreaterThan(0);
  await page.mouse.move(doneBox.x + doneBox.width / 2, 2, { steps: 3 });
  await page.keyboard.press('Escape');
  await page.mouse.up();
  await doneCards.evaluate((el) => {
    el.scrollTop = 0;
  });
  await expect(doneCards.locator('.db-card').first()).toHaveAttribute('aria-label', 'Task 2');

  // Drag the first card of "Not started" onto the first card of "Done".
  const moved = todo.getByRole('article', { name: 'Task 0', exact: true });
  const movedId = (await moved.getAttribute('data-row-id'))!;
  await moved.dragTo(column(page, 'Done').getByRole('article', { name: 'Task 2', exact: true }), { targetPosition: { x: 20, y: 5 } });
  await expect(column(page, 'Done').getByRole('article', { name: 'Task 0', exact: true })).toBeVisible();
  await expect(todo.getByRole('article', { name: 'Task 0', exact: true })).toHaveCount(0);

  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(column(page, 'Done').getByRole('article', { name: 'Task 0', exact: true })).toBeVisible({ timeout: 30_000 });
  await expect(todo.getByRole('article', { name: 'Task 12', exact: true })).toBeVisible();
  expect(await cardCount(page)).toBeLessThanOrEqual(300);
  const status = await page.evaluate(([id, prop]) => (window as unknown as { __app: DebugApp }).__app.dbs.row(id)!.values[prop], [movedId, statusId] as const);
  expect(status).toBe(doneId);
});

const lineCount = (page: Page) => page.evaluate(() => document.querySelectorAll('.db-list-line').length);

test('a 10,000-row list grouped by status draws only the lines near the viewport and keeps a line dragged into another group', async ({ page }) => {
  test.setTimeout(120_000);
  const { statusId } = await openBig(page, 'list');
  const list = board(page).getByRole('list', { name: 'Board' });
  const line = (title: string) => list.locator('.db-list-line').filter({ has: page.getByRole('button', { name: title, exact: true }) });
  await expect(line('Task 0')).toBeVisible({ timeout: 30_000 });
  expect(await lineCount(page)).toBeLessThanOrEqual(300);

  // Far down, the "Done" group's header and its first lines come into view, and the top has gone.
  const scroller = board(page).locator('.db-list-scroll');
  const box = (await scroller.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + 40);
  await scroller.evaluate((el) => {
    el.scrollTop = el.scrollHeight;
  });
  await expect(line('Task 9999')).toBeVisible();
  await expect(line('Task 0')).toHaveCount(0);
  expect(await lineCount(page)).toBeLessThanOrEqual(300);

  // Back at the top, drag the first line ("Not started") onto a line of "In progress".
  await scroller.evaluate((el) => {
    el.scrollTop = 0;
  });
  await expect(line('Task 0')).toBeVisible();
  const movedId = (await line('Task 0').getAttribute('data-row-id'))!;
  await line('Task 0').dragTo(line('Task 8'), { sourcePosition: { x: 30, y: 8 }, targetPosition: { x: 30, y: 4 } });
  const statusOf = (rowId: string) => page.evaluate(([r, p]) => (window as unknown as { __app: DebugApp }).__app.dbs.row(r)!.values[p], [rowId, statusId] as const);
  const task8 = (await line('Task 8').getAttribute('data-row-id'))!;
  await expect.poll(() => statusOf(movedId)).toBe(await statusOf(task8));

  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(line('Task 8')).toBeVisible({ timeout: 30_000 });
  // Task 0 now stands in "In progress", between Task 6 and Task 8.
  const titles = await list.locator('.db-list-line .db-title-text').allTextContents();
  expect(titles.indexOf('Task 0')).toBe(titles.indexOf('Task 8') - 1);
  expect(titles.indexOf('Task 0')).toBeGreaterThan(titles.indexOf('Task 6'));
  expect(await lineCount(page)).toBeLessThanOrEqual(300);
});

test('a 10,000-card gallery grouped by status draws only the lines of cards near the viewport, scrolls to later cards and its far end, and keeps a card dragged into another group', async ({ page }) => {
  test.setTimeout(120_000);
  const { statusId } = await openBig(page, 'gallery');
  const gallery = board(page);
  const card = (title: string) => gallery.getByRole('article', { name: title, exact: true });
  await expect(card('Task 0')).toBeVisible({ timeout: 30_000 });
  expect(await cardCount(page)).toBeLessThanOrEqual(300);
  // The first section's head stands above its cards.
  await expect(gallery.locator('.db-gallery-head .db-group-count').first()).toHaveText('5');

  const scroller = gallery.locator('.db-gallery-scroll');
  // Every line drawn but a section's last is full: as many cards as fit across the scroller.
  const perLine = await gallery
    .locator('.db-gallery-line[role="list"]')
    .evaluateAll((ls) => ls.slice(0, -1).filter((l) => !l.querySelector('.db-gallery-new')).map((l) => l.querySelectorAll('article.db-card').length));
  expect(new Set(perLine).size).toBe(1);
  expect(perLine[0]).toBeGreaterThan(1);

  // Well down (inside the second section: halfway is where the two big sections meet), later cards are drawn and the first ones have gone.
  await scroller.evaluate((el) => {
    el.scrollTop = el.scrollHeight * 0.4;
  });
  await expect(card('Task 0')).toHaveCount(0);
  await expect.poll(() => cardCount(page)).toBeGreaterThan(0);
  expect(await cardCount(page)).toBeLessThanOrEqual(300);
  const middle = Number((await gallery.locator('article.db-card').first().getAttribute('aria-label'))!.replace('Task ', ''));
  expect(middle).toBeGreaterThan(100);

  // The cards in view keep their place while the gallery settles its measured heights.
  const first = gallery.locator('article.db-card').nth(perLine[0] * 3);
  const name = (await first.getAttribute('aria-label'))!;
  const y = (await card(name).boundingBox())!.y;
  await page.waitForTimeout(200);
  expect(Math.abs((await card(name).boundingBox())!.y - y)).toBeLessThan(2);

  // At the far end: the last section's last card and its "New page" card.
  await scroller.evaluate((el) => {
    el.scrollTop = el.scrollHeight;
  });
  await expect(card('Task 9999')).toBeVisible();
  await expect(gallery.locator('.db-gallery-lines[data-end]')).toHaveCount(1);
  await expect(gallery.getByRole('button', { name: 'New page' }).last()).toBeVisible();
  expect(await cardCount(page)).toBeLessThanOrEqual(300);

  // Back at the top, drag the first card ("Not started") onto a card of "In progress".
  await scroller.evaluate((el) => {
    el.scrollTop = 0;
  });
  await expect(card('Task 0')).toBeVisible();
  const movedId = (await card('Task 0').getAttribute('data-row-id'))!;
  const targetId = (await card('Task 8').getAttribute('data-row-id'))!;
  await card('Task 0').dragTo(card('Task 8'), { sourcePosition: { x: 30, y: 10 }, targetPosition: { x: 10, y: 10 } });
  const statusOf = (rowId: string) => page.evaluate(([r, p]) => (window as unknown as { __app: DebugApp }).__app.dbs.row(r)!.values[p], [rowId, statusId] as const);
  await expect.poll(() => statusOf(movedId)).toBe(await statusOf(targetId));

  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(card('Task 8')).toBeVisible({ timeout: 30_000 });
  // Task 0 now stands in "In progress", just before Task 8.
  const titles = await gallery.locator('article.db-card').evaluateAll((cs) => cs.map((c) => c.getAttribute('aria-label')));
  expect(titles.indexOf('Task 0')).toBe(titles.indexOf('Task 8') - 1);
  await expect(gallery.locator('.db-gallery-head .db-group-count').first()).toHaveText('4');
  expect(await cardCount(page)).toBeLessThanOrEqual(300);
});

const rowCount = (page: Page) => page.evaluate(() => document.querySelectorAll('[role="grid"] [role="row"][data-row-id]').length);

test('a 10,000-row table grouped by status draws only the rows near the viewport, scrolls at its edge while dragging, and keeps a row dragged into another group', async ({ page }) => {
  test.setTimeout(120_000);
  const { id, statusId, doneId } = await openBig(page, 'table');
  const table = board(page).getByRole('grid');
  const row = (title: string) => table.locator('[role="row"][data-row-id]').filter({ has: page.locator('.db-title-text', { hasText: new RegExp(`^${title}$`) }) });
  await expect(row('Task 0')).toBeVisible({ timeout: 30_000 });
  await expect(table.getByRole('button', { name: 'Collapse In progress' })).toBeVisible();
  expect(await rowCount(page)).toBeLessThanOrEqual(300);

  // The far end: the last group's last row, with the header still on top and the first rows gone.
  const scroller = board(page).locator('.db-table-windowed');
  await scroller.evaluate((el) => {
    el.scrollTop = el.scrollHeight;
  });
  await expect(row('Task 9999')).toBeVisible();
  await expect(row('Task 0')).toHaveCount(0);
  await expect(table.getByRole('columnheader', { name: 'Name' })).toBeInViewport();
  expect(await rowCount(page)).toBeLessThanOrEqual(300);

  // Rows leaving a group above the viewport (for a group below it) do not move the rows in view.
  await scroller.evaluate((el) => {
    el.scrollTop = el.scrollHeight / 4;
  });
  // Let the rows just drawn settle their measured heights, then hold the row in the middle of the view.
  let last = '';
  await expect
    .poll(async () => {
      const now = await scroller.evaluate((el) => `${el.scrollTop}|${(el.querySelector('.db-table-body') as HTMLElement).style.paddingTop}|${el.querySelector('[data-row-id]')?.getAttribute('data-row-id')}`);
      const settled = now === last;
      last = now;
      return settled;
    })
    .toBe(true);
  const heldId = await scroller.evaluate((el) => {
    const box = el.getBoundingClientRect();
    return document.elementFromPoint(box.left + 200, (Math.max(box.top, 0) + Math.min(box.bottom, window.innerHeight)) / 2)?.closest('[data-row-id]')?.getAttribute('data-row-id') ?? '';
  });
  expect(heldId).not.toBe('');
  const heldRow = table.locator(`[role="row"][data-row-id="${heldId}"]`);
  const yOf = () => heldRow.evaluate((el) => el.getBoundingClientRect().y);
  const before = await yOf();
  const body = board(page).locator('.db-table-body');
  const padding = () => body.evaluate((el) => el.style.paddingTop);
  const padBefore = await padding();
  await page.evaluate(
    ([dbId, prop, value]) => {
      const dbs = (window as unknown as { __app: DebugApp }).__app.dbs;
      const byTitle = new Map(dbs.rows(dbId).map((r) => [r.title, r.id]));
      dbs.transact(() => {
        for (const t of ['Task 10', 'Task 12', 'Task 14']) dbs.setValue(byTitle.get(t)!, prop, value);
      });
    },
    [id, statusId, doneId] as const,
  );
  // Three lines fewer above: the space standing for them shrinks, and the row in view stays put.
  await expect.poll(padding).not.toBe(padBefore);
  expect(Math.abs((await yOf()) - before)).toBeLessThanOrEqual(2);

  // A drag held near the bottom edge scrolls the table on.
  await scroller.evaluate((el) => {
    el.scrollTop = 0;
  });
  await expect(row('Task 0')).toBeVisible();
  const box = (await scroller.boundingBox())!;
  const bottom = Math.min(box.y + box.height, page.viewportSize()!.height);
  const handle = row('Task 0').locator('.db-row-handle');
  await row('Task 0').hover();
  const grip = (await handle.boundingBox())!;
  await page.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2);
  await page.mouse.down();
  await page.mouse.move(grip.x + 20, grip.y + 20, { steps: 3 });
  for (let i = 0; i < 12; i++) await page.mouse.move(box.x + box.width / 2, bottom - 6 - (i % 2));
  await expect.poll(() => scroller.evaluate((el) => el.scrollTop)).toBeGreaterThan(0);
  await page.mouse.move(box.x + box.width / 2, 2, { steps: 3 });
  await page.keyboard.press('Escape');
  await page.mouse.up();
  await scroller.evaluate((el) => {
    el.scrollTop = 0;
  });
  await expect(row('Task 0')).toBeVisible();

  // Drag the first row ("Not started") by its handle onto a row of "In progress".
  const movedId = (await row('Task 0').getAttribute('data-row-id'))!;
  const targetId = (await row('Task 8').getAttribute('data-row-id'))!;
  await row('Task 0').hover();
  await handle.dragTo(row('Task 8'), { targetPosition: { x: 200, y: 4 } });
  const statusOf = (rowId: string) => page.evaluate(([r, p]) => (window as unknown as { __app: DebugApp }).__app.dbs.row(r)!.values[p], [rowId, statusId] as const);
  await expect.poll(() => statusOf(movedId)).toBe(await statusOf(targetId));

  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(row('Task 8')).toBeVisible({ timeout: 30_000 });
  // Task 0 now stands in "In progress", just before Task 8.
  const titles = await table.locator('[role="row"][data-row-id] [data-prop="title"] .db-title-text').allTextContents();
  expect(titles.indexOf('Task 0')).toBe(titles.indexOf('Task 8') - 1);
  expect(titles.indexOf('Task 0')).toBeGreaterThan(titles.indexOf('Task 6'));
  expect(await rowCount(page)).toBeLessThanOrEqual(300);
});

const iso = (d: Date) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

/** 10,000 rows "Task {i}" dated on day 1 + (i mod 28) of this month, shown as a calendar (or a timeline). */
async function openBigDated(page: Page, layout: 'calendar' | 'timeline'): Promise<{ id: string; dateId: string }> {
  await openApp(page);
  const today = new Date();
  const made = await page.evaluate(
    ([n, year, month, as]) => {
      const app = (window as unknown as { __app: DebugApp }).__app;
      const db = app.dbs.create({ inline: false, name: 'Tasks', view: as, blankRows: 0 });
      const date = app.dbs.database(db.id)!.properties.find((p) => p.type === 'date')!;
      const day = (d: number) => `${year}-${String(month).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
      app.dbs.transact(() => {
        for (let i = 0; i < n; i++) app.dbs.addRow(db.id, { title: `Task ${i}`, values: { [date.id]: { start: day(1 + (i % 28)) } }, silent: true });
      });
      window.location.hash = `#/page/${db.hostPageId}`;
      return { id: db.id, dateId: date.id };
    },
    [ROWS, today.getFullYear(), today.getMonth() + 1, layout] as const,
  );
  await expect(page.getByRole('tablist', { name: 'Views' })).toBeVisible();
  return made;
}

const eventCount = (page: Page) => page.evaluate(() => document.querySelectorAll('.db-cal-event').length);

test('a 10,000-row calendar shows a few events a day with "n more", draws only the nearby ones of a full day, and keeps an event dragged to another day', async ({ page }) => {
  test.setTimeout(120_000);
  const { id, dateId } = await openBigDated(page, 'calendar');
  const calendar = board(page);
  const today = new Date();
  const first = new Date(today.getFullYear(), today.getMonth(), 1);
  const second = new Date(today.getFullYear(), today.getMonth(), 2);
  const day = (d: Date) => calendar.locator(`[data-day="${iso(d)}"]`);
  const event = (where: ReturnType<typeof day>, title: string) => where.locator('.db-cal-event').filter({ has: page.locator('.db-title-text', { hasText: new RegExp(`^${title}$`) }) });
  await expect(event(day(first), 'Task 0')).toBeVisible({ timeout: 30_000 });
  // 10,000 over 28 days: days 1 to 4 hold 358 rows, the others 357; three are shown.
  await expect(day(first).locator('.db-cal-event')).toHaveCount(3);
  await expect(day(first).getByRole('button', { name: '355 more' })).toBeVisible();
  expect(await eventCount(page)).toBeLessThanOrEqual(300);

  // The day's panel draws only the events near its viewport and reaches its last one.
  await day(first).getByRole('button', { name: '355 more' }).click();
  const panel = page.getByRole('dialog', { name: 'More pages' });
  await expect(event(panel, 'Task 0')).toBeVisible();
  expect(await eventCount(page)).toBeLessThanOrEqual(300);
  expect(await panel.locator('.db-cal-event').count()).toBeLessThan(358);
  await panel.locator('.db-cal-events').evaluate((el) => {
    el.scrollTop = el.scrollHeight;
  });
  await expect(event(panel, 'Task 9996')).toBeVisible();
  await expect(event(panel, 'Task 0')).toHaveCount(0);
  // Escape from inside the panel closes it.
  await event(panel, 'Task 9996').focus();
  await page.keyboard.press('Escape');
  await expect(panel).toBeHidden();

  // Drag the first event of the 1st onto the 2nd.
  await event(day(first), 'Task 0').dragTo(day(second));
  await expect(event(day(second), 'Task 0')).toBeVisible();
  await expect(event(day(first), 'Task 0')).toHaveCount(0);
  await expect(day(first).getByRole('button', { name: '354 more' })).toBeVisible();

  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(event(day(second), 'Task 0')).toBeVisible({ timeout: 30_000 });
  await expect(day(second).getByRole('button', { name: '356 more' })).toBeVisible();
  expect(await eventCount(page)).toBeLessThanOrEqual(300);
  const value = await page.evaluate(
    ([dbId, prop]) => {
      const dbs = (window as unknown as { __app: DebugApp }).__app.dbs;
      const task = dbs.rows(dbId).find((r) => r.title === 'Task 0')!;
      return dbs.row(task.id)!.values[prop];
    },
    [id, dateId] as const,
  );
  expect(value).toEqual({ start: iso(second) });
});

test('a 10,000-row timeline draws only the lanes near the viewport, keeps the day scale and the names in view, and reaches its last lane', async ({ page }) => {
  test.setTimeout(120_000);
  await openBigDated(page, 'timeline');
  const timeline = board(page);
  const bar = (title: string) => timeline.getByRole('button', { name: new RegExp(`^${title}: `) });
  await expect(bar('Task 0')).toBeAttached({ timeout: 30_000 });
  const laneCount = () => page.evaluate(() => document.querySelectorAll('.db-tl-lane').length);
  expect(await laneCount()).toBeLessThanOrEqual(300);

  const scroller = timeline.locator('.db-tl-body');
  await scroller.evaluate((el) => {
    el.scrollTop = el.scrollHeight;
  });
  await expect(bar('Task 9999')).toBeAttached();
  await expect(bar('Task 0')).toHaveCount(0);
  expect(await laneCount()).toBeLessThanOrEqual(300);
  // The day scale stays at the top of the scroller.
  const scale = (await timeline.locator('.db-tl-ticks').boundingBox())!;
  const box = (await scroller.boundingBox())!;
  expect(Math.abs(scale.y - box.y)).toBeLessThanOrEqual(2);
});
