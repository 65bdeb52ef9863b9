import { test, expect, openApp } from './fixtures';
import type { Locator, Page } from '@playwright/test';

/** Chooses `label` in one of the app's drop-downs: open it, then pick the entry in its menu. */
async function pick(page: Page, control: Locator, label: string): Promise<void> {
  await control.click();
  await page.getByRole('menu').getByRole('menuitem', { name: label, exact: true }).click();
}

// Journeys through the database view shell: tabs, toolbar, panels and the property menu.

interface DebugApp {
  createPage(parent: null, title: string): string;
  dbs: {
    create(o: { inline: boolean; name?: string; view?: string; hostPageId?: string }): { id: string; hostPageId: string };
    database(id: string): { properties: { name: string; type: string }[]; views: { name: string; filter: unknown; sorts: unknown[] }[] } | null;
    rows(id: string): { id: string }[];
  };
  store: { databases: { delete(id: string): void }; transact(fn: () => void): void };
}

async function openDatabase(page: Page, name: string): Promise<{ id: string; hostPageId: string }> {
  await openApp(page);
  const db = await page.evaluate((n) => {
    const app = (window as unknown as { __app: DebugApp }).__app;
    return app.dbs.create({ inline: false, name: n, view: 'table' });
  }, name);
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, db.hostPageId);
  await expect(page.getByRole('tablist', { name: 'Views' })).toBeVisible();
  return db;
}

async function reload(page: Page): Promise<void> {
  // Give the update log a moment to write, then reload.
  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
}

const tabs = (page: Page) => page.getByRole('tablist', { name: 'Views' });

test('filters, sorts, a renamed view and a new property made through the panels survive a reload', async ({ page }) => {
  const db = await openDatabase(page, 'Tasks');
  await expect(tabs(page).getByRole('tab', { name: 'Table' })).toHaveAttribute('aria-selected', 'true');

  // A filter rule through the panel: Name contains "alpha".
  await page.getByRole('button', { name: 'Filter', exact: true }).click();
  const filters = page.getByRole('dialog', { name: 'Filters' });
  await expect(filters.getByText('No filters yet.')).toBeVisible();
  await filters.getByRole('button', { name: 'Add a rule' }).click();
  await expect(filters.getByText('Where')).toBeVisible();
  await pick(page, filters.getByRole('combobox', { name: 'Condition' }), 'Contains');
  await filters.getByRole('textbox', { name: 'Value' }).fill('alpha');
  await page.keyboard.press('Escape');
  await expect(filters).toBeHidden();
  await expect(page.getByRole('button', { name: 'Filter, 1 rule' })).toBeVisible();
  await expect(page.getByRole('button', { name: '1 filter', exact: true })).toBeVisible();
  // The three blank rows do not contain "alpha".
  await expect(page.getByText('No pages match the filters.')).toBeVisible();

  // A sort through the panel.
  await page.getByRole('button', { name: 'Sort', exact: true }).click();
  const sorts = page.getByRole('dialog', { name: 'Sorts' });
  await expect(sorts.getByText('Rows are in manual order. Drag them to rearrange.')).toBeVisible();
  await pick(page, sorts.getByRole('combobox', { name: 'Add a sort' }), 'Tags');
  await expect(sorts.getByRole('combobox', { name: 'Direction' })).toHaveText('Ascending');
  await pick(page, sorts.getByRole('combobox', { name: 'Direction' }), 'Descending');
  await page.keyboard.press('Escape');
  await expect(page.getByRole('button', { name: 'Tags ↓' })).toBeVisible();

  // Rename the view from its tab.
  await tabs(page).getByRole('tab', { name: 'Table' }).click();
  await page.getByRole('menu', { name: 'View actions' }).getByRole('menuitem', { name: 'Rename' }).click();
  const field = page.getByRole('textbox', { name: 'View name' });
  await field.fill('  Open work ');
  await field.press('Enter');
  await expect(tabs(page).getByRole('tab', { name: 'Open work' })).toBeVisible();

  // A second view, then back to the first; the choice is remembered.
  await page.getByRole('button', { name: 'Add a view' }).click();
  await page.getByRole('menu', { name: 'Add a view' }).getByRole('menuitem', { name: 'Board' }).click();
  await expect(tabs(page).getByRole('tab', { name: 'Board' })).toHaveAttribute('aria-selected', 'true');
  await tabs(page).getByRole('tab', { name: 'Open work' }).click();
  await expect(tabs(page).getByRole('tab', { name: 'Open work' })).toHaveAttribute('aria-selected', 'true');

  // A property through the type list (from the table's head) and the property menu.
  await page.getByRole('button', { name: 'Add a property' }).click();
  await page.getByRole('menu', { name: 'Type' }).getByRole('menuitem', { name: /^Number/ }).click();
  const menu = page.getByRole('dialog', { name: 'Number property' });
  await menu.getByRole('textbox', { name: 'Property name' }).fill('Points');
  await menu.getByRole('textbox', { name: 'Property name' }).press('Enter');
  await expect(page.getByRole('dialog', { name: 'Points property' })).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('dialog', { name: 'Points property' })).toBeHidden();

  await reload(page);
  await expect(tabs(page).getByRole('tab', { name: 'Open work' })).toHaveAttribute('aria-selected', 'true');
  await expect(tabs(page).getByRole('tab', { name: 'Board' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Tags ↓' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Filter, 1 rule' })).toBeVisible();
  await page.getByRole('button', { name: '1 filter', exact: true }).click();
  await expect(page.getByRole('dialog', { name: 'Filters' }).getByRole('textbox', { name: 'Value' })).toHaveValue('alpha');
  await page.keyboard.press('Escape');
  const stored = await page.evaluate((id) => (window as unknown as { __app: DebugApp }).__app.dbs.database(id)!, db.id);
  expect(stored.properties.map((p) => p.name)).toEqual(['Name', 'Tags', 'Points']);

  // Removing the last rule stores no filter at all.
  await page.getByRole('button', { name: 'Filter, 1 rule' }).click();
  await page.getByRole('dialog', { name: 'Filters' }).getByRole('button', { name: 'Remove rule' }).click();
  await expect(page.getByRole('dialog', { name: 'Filters' }).getByText('No filters yet.')).toBeVisible();
  const filter = await page.evaluate((id) => (window as unknown as { __app: DebugApp }).__app.dbs.database(id)!.views[0].filter, db.id);
  expect(filter).toBeNull();
});

test('New adds a row through the view, and deleting it offers Undo', async ({ page }) => {
  const db = await openDatabase(page, 'Reading');
  const count = () => page.evaluate((id) => (window as unknown as { __app: DebugApp }).__app.dbs.rows(id).length, db.id);
  expect(await count()).toBe(3);
  await page.getByRole('button', { name: 'New', exact: true }).click();
  await expect.poll(count).toBe(4);
  // The table draws the new row with its title editor open.
  await expect(page.getByRole('dialog', { name: 'Edit Name' })).toBeVisible();
  await page.keyboard.type('Dune');
  await page.keyboard.press('Enter');
  await expect(page.getByRole('grid', { name: 'Table' }).getByText('Dune')).toBeVisible();

  // Its row actions delete it, and Undo brings it back.
  await page.getByRole('button', { name: 'Actions for Dune' }).click();
  await page.getByRole('menu', { name: 'Page actions' }).getByRole('menuitem', { name: 'Delete' }).click();
  await expect.poll(count).toBe(3);
  const toast = page.getByRole('status').filter({ hasText: 'Page deleted' });
  await expect(toast).toBeVisible();
  await toast.getByRole('button', { name: 'Undo' }).click();
  await expect.poll(count).toBe(4);
  await expect(page.getByRole('grid', { name: 'Table' }).getByText('Dune')).toBeVisible();

  // The caret menu lists the templates section and makes an empty page.
  await page.getByRole('button', { name: 'New from a template' }).click();
  const menu = page.getByRole('menu', { name: 'New page from' });
  await expect(menu.getByText('Templates', { exact: true })).toBeVisible();
  await menu.getByRole('menuitem', { name: 'Empty page' }).click();
  await expect(page).toHaveURL(/#\/page\//);
  await expect.poll(count).toBe(5);
});

test('a database block whose database is gone says so', async ({ page }) => {
  await openApp(page);
  const pageId = await page.evaluate(() => (window as unknown as { __app: DebugApp }).__app.createPage(null, 'Notes'));
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, pageId);
  const body = page.getByRole('textbox', { name: 'Page content' });
  await expect(body).toBeVisible();
  await body.focus();
  await page.keyboard.press('Control+End');
  await page.keyboard.type('/table view');
  await expect(page.getByRole('listbox', { name: 'Insert block' })).toBeVisible();
  await page.keyboard.press('Enter');
  const block = page.locator('.database-block');
  await expect(block.getByRole('textbox', { name: 'Database name' })).toBeVisible();
  await block.getByRole('textbox', { name: 'Database name' }).fill('Inline list');
  await expect(block.getByRole('tab', { name: 'Table' })).toBeVisible();

  await page.evaluate(() => {
    const app = (window as unknown as { __app: DebugApp & { dbs: { databases(): { id: string; name: string }[] } } }).__app;
    const id = app.dbs.databases().find((d) => d.name === 'Inline list')!.id;
    app.store.transact(() => app.store.databases.delete(id));
  });
  await expect(block.getByText('This database was deleted.')).toBeVisible();
  await reload(page);
  await expect(page.locator('.database-block').getByText('This database was deleted.')).toBeVisible();
});

test('a row page lists its properties, takes a new one from the type list, and keeps its value', async ({ page }) => {
  const db = await openDatabase(page, 'Films');
  const rowId = await page.evaluate((id) => (window as unknown as { __app: DebugApp }).__app.dbs.rows(id)[0].id, db.id);
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, rowId);
  const panel = page.getByRole('region', { name: 'Properties' });
  await expect(panel.getByRole('button', { name: 'Tags', exact: true })).toBeVisible();
  await expect(panel.getByText('Empty')).toBeVisible();

  await panel.getByRole('button', { name: 'Add a property' }).click();
  await page.getByRole('menu', { name: 'Type' }).getByRole('menuitem', { name: /^Checkbox/ }).click();
  const menu = page.getByRole('dialog', { name: 'Checkbox property' });
  await menu.getByRole('textbox', { name: 'Property name' }).fill('Seen');
  await menu.getByRole('textbox', { name: 'Property name' }).press('Enter');
  await page.keyboard.press('Escape');
  await expect(panel.getByRole('button', { name: 'Seen', exact: true })).toBeVisible();
  await panel.getByRole('checkbox', { name: 'Seen: Untitled' }).click();
  await expect(panel.getByRole('checkbox', { name: 'Seen: Untitled' })).toBeChecked();

  await reload(page);
  await expect(page.getByRole('region', { name: 'Properties' }).getByRole('checkbox', { name: 'Seen: Untitled' })).toBeChecked();
});

/** Opens a new page "Overview" beside a "Projects" database and inserts a linked view from the slash menu; returns its picker. */
async function insertLinkedView(page: Page) {
  await openDatabase(page, 'Projects');
  const pageId = await page.evaluate(() => (window as unknown as { __app: DebugApp }).__app.createPage(null, 'Overview'));
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, pageId);
  const body = page.getByRole('textbox', { name: 'Page content' });
  await body.focus();
  await page.keyboard.press('Control+End');
  await page.keyboard.type('/linked view');
  await expect(page.getByRole('listbox', { name: 'Insert block' })).toBeVisible();
  await page.keyboard.press('Enter');

  const picker = page.getByRole('group', { name: 'Linked view: choose a data source' });
  await expect(picker).toBeVisible();
  return picker;
}

test('a linked view picks its source database and keeps it after a reload', async ({ page }) => {
  const picker = await insertLinkedView(page);
  await picker.getByRole('textbox', { name: 'Search databases…' }).fill('nothing');
  await expect(picker.getByText('No matching databases')).toBeVisible();
  await picker.getByRole('textbox', { name: 'Search databases…' }).fill('proj');
  await picker.getByRole('button', { name: 'Projects' }).click();

  const block = page.locator('.database-block');
  await expect(block.getByRole('button', { name: 'Open the source database, on Projects' })).toBeVisible();
  await expect(block.getByRole('tab', { name: 'Table' })).toBeVisible();
  await reload(page);
  await expect(page.locator('.database-block').getByRole('button', { name: 'Open the source database, on Projects' })).toBeVisible();
  await page.locator('.database-block').getByRole('button', { name: 'Open the source database, on Projects' }).click();
  await expect(page.getByRole('textbox', { name: 'Page title' })).toHaveValue('Projects');
});

test('choosing a linked view’s source is undone with Ctrl+Z like any edit of the page, and the undo is kept', async ({ page }) => {
  await insertLinkedView(page);
  // After a reload the only edit left to undo is the choice itself.
  await reload(page);
  await page.getByRole('group', { name: 'Linked view: choose a data source' }).getByRole('button', { name: 'Projects' }).click();
  const source = page.locator('.database-block').getByRole('button', { name: 'Open the source database, on Projects' });
  await expect(source).toBeVisible();

  await page.getByRole('textbox', { name: 'Page content' }).locator('p').last().click();
  await page.keyboard.press('Control+z');
  await expect(page.getByRole('group', { name: 'Linked view: choose a data source' })).toBeVisible();
  await expect(source).toBeHidden();
  await reload(page);
  await expect(page.getByRole('group', { name: 'Linked view: choose a data source' })).toBeVisible();
});

test('view settings change the layout and hide a property, and both survive a reload', async ({ page }) => {
  await openDatabase(page, 'Books');
  await page.getByRole('button', { name: 'View settings' }).click();
  const settings = page.getByRole('dialog', { name: 'View settings' });
  await settings.getByText('List', { exact: true }).click();
  await expect(tabs(page).getByRole('tab', { name: 'List' })).toHaveAttribute('aria-selected', 'true');
  await settings.getByRole('tab', { name: 'Properties' }).click();
  await expect(settings.getByText('Shown in view')).toBeVisible();
  await settings.getByRole('button', { name: 'Hide Tags' }).click();
  await expect(settings.getByRole('button', { name: 'Show Tags' })).toBeVisible();
  await settings.getByRole('tab', { name: 'Automations' }).click();
  await expect(settings.getByText('Automations run on this device when a page is added or a property changes.')).toBeVisible();
  await page.keyboard.press('Escape');

  await reload(page);
  await expect(tabs(page).getByRole('tab', { name: 'List' })).toHaveAttribute('aria-selected', 'true');
  await page.getByRole('button', { name: 'View settings' }).click();
  await page.getByRole('dialog', { name: 'View settings' }).getByRole('tab', { name: 'Properties' }).click();
  await expect(page.getByRole('dialog', { name: 'View settings' }).getByRole('button', { name: 'Show Tags' })).toBeVisible();
});
