import { test, expect, openApp } from './fixtures';
import type { Page } from '@playwright/test';

// Journeys through the formula editor, opened from a column's property menu.

interface DebugDbs {
  create(o: { inline: boolean; name?: string; view?: string; blankRows?: number }): { id: string; hostPageId: string };
  database(id: string): { properties: { id: string; name: string; type: string; formula?: { expression: string } }[]; views: { id: string }[] } | null;
  addProperty(id: string, o: { type: string; name?: string; viewId?: string }): { id: string };
  addRow(id: string, o?: { title?: string; values?: Record<string, unknown> }): string;
  rows(id: string): { id: string }[];
}

type Win = { __app: { dbs: DebugDbs } };

/** A table "Prices" with rows Apple (3) and Pear (5), a number "Price" and a text "Total". */
async function openPrices(page: Page): Promise<string> {
  await openApp(page);
  const db = await page.evaluate(() => {
    const dbs = (window as unknown as Win).__app.dbs;
    const made = dbs.create({ inline: false, name: 'Prices', view: 'table', blankRows: 0 });
    const viewId = dbs.database(made.id)!.views[0].id;
    const price = dbs.addProperty(made.id, { type: 'number', name: 'Price', viewId });
    dbs.addProperty(made.id, { type: 'text', name: 'Total', viewId });
    dbs.addRow(made.id, { title: 'Apple', values: { [price.id]: 3 } });
    dbs.addRow(made.id, { title: 'Pear', values: { [price.id]: 5 } });
    return made;
  });
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, db.hostPageId);
  await expect(page.getByRole('grid', { name: 'Table' })).toBeVisible();
  return db.id;
}

const header = (page: Page, name: string) => page.getByRole('columnheader').getByRole('button', { name, exact: true });
const editor = (page: Page) => page.getByRole('dialog', { name: 'Edit formula for Total' });
const expression = (page: Page, id: string) =>
  page.evaluate((dbId) => (window as unknown as Win).__app.dbs.database(dbId)!.properties.find((p) => p.name === 'Total')!.formula?.expression, id);

test('a formula typed with suggestions previews the first row, and Done fills the column', async ({ page }) => {
  const id = await openPrices(page);
  await header(page, 'Total').click();
  const menu = page.getByRole('dialog', { name: 'Total property' });
  await menu.getByRole('button', { name: /^Type/ }).click();
  await page.getByRole('menu', { name: 'Type' }).getByRole('menuitem', { name: /^Formula/ }).click();

  const dialog = editor(page);
  await expect(dialog).toBeVisible();
  await expect(dialog.getByRole('heading', { name: 'Total' })).toBeVisible();
  await expect(dialog.getByRole('status')).toHaveText('Type a formula. Use prop("Name") to read a property.');
  // With no suggestions open, the reference list and the general help show.
  await expect(dialog.getByRole('group', { name: 'Properties and functions' }).getByRole('button', { name: 'Price' })).toBeVisible();
  await expect(dialog.getByRole('complementary', { name: 'Help' })).toContainText('Press Ctrl+Space for suggestions');

  const box = dialog.getByRole('combobox', { name: 'Formula' });
  await expect(box).toBeFocused();
  await page.keyboard.type('pr');
  const list = dialog.getByRole('listbox', { name: 'Suggestions' });
  await expect(list.getByRole('option').first()).toHaveText(/Price/);
  await expect(list.getByRole('option', { selected: true })).toHaveText(/Price/);
  // Down moves on to the function prop(), Up comes back; the help follows the highlight.
  await page.keyboard.press('ArrowDown');
  await expect(list.getByRole('option', { selected: true })).toHaveText(/^ƒprop/);
  await expect(dialog.getByRole('complementary', { name: 'Help' })).toContainText('Example');
  await page.keyboard.press('ArrowUp');
  await expect(list.getByRole('option', { selected: true })).toHaveText(/Price/);
  await page.keyboard.press('Enter');
  await expect(box).toHaveValue('prop("Price")');
  await expect(list).toBeHidden();
  await page.keyboard.type(' * 2');
  await expect(dialog.getByRole('status')).toHaveText('= 6 for “Apple”');

  await dialog.getByRole('button', { name: 'Done' }).click();
  await expect(dialog).toBeHidden();
  const grid = page.getByRole('grid', { name: 'Table' });
  await expect(grid.getByRole('row', { name: /Apple/ })).toContainText('6');
  await expect(grid.getByRole('row', { name: /Pear/ })).toContainText('10');
  expect(await expression(page, id)).toBe('prop("Price") * 2');

  await page.waitForTimeout(300);
  await page.reload();
  await expect(page.getByRole('grid', { name: 'Table' }).getByRole('row', { name: /Pear/ })).toContainText('10');
});

test('a wrong formula shows its error underlined, and Done keeps the editor open on it', async ({ page }) => {
  const id = await openPrices(page);
  await header(page, 'Total').click();
  await page.getByRole('dialog', { name: 'Total property' }).getByRole('button', { name: /^Type/ }).click();
  await page.getByRole('menu', { name: 'Type' }).getByRole('menuitem', { name: /^Formula/ }).click();
  const dialog = editor(page);
  const box = dialog.getByRole('combobox', { name: 'Formula' });
  await box.fill('prop("Price") * "two"');
  await expect(dialog.getByRole('status')).toHaveText('Can\'t use * with text');
  await expect(dialog.locator('.db-formula-error')).toHaveText('"two"');
  await expect(box).toHaveAttribute('aria-invalid', 'true');

  await page.keyboard.press('Control+Enter');
  await expect(dialog).toBeVisible();
  await dialog.getByRole('button', { name: 'Done' }).click();
  await expect(dialog).toBeVisible();
  await expect(dialog.getByRole('status')).toHaveText('Can\'t use * with text');

  // Mended, Ctrl+Enter saves and closes.
  await box.fill('prop("Price") * 2 + 1');
  await expect(dialog.locator('.db-formula-error')).toHaveCount(0);
  await expect(dialog.getByRole('status')).toHaveText('= 7 for “Apple”');
  await page.keyboard.press('Control+Enter');
  await expect(dialog).toBeHidden();
  expect(await expression(page, id)).toBe('prop("Price") * 2 + 1');

  // Cancel leaves the stored formula as it was.
  await header(page, 'Total').click();
  await page.getByRole('dialog', { name: 'Total property' }).getByRole('button', { name: 'Edit formula' }).click();
  await editor(page).getByRole('combobox', { name: 'Formula' }).fill('1');
  await editor(page).getByRole('button', { name: 'Cancel' }).click();
  await expect(editor(page)).toBeHidden();
  expect(await expression(page, id)).toBe('prop("Price") * 2 + 1');
});

test('a formula typed and left by a click outside the editor is kept', async ({ page }) => {
  const id = await openPrices(page);
  await header(page, 'Total').click();
  await page.getByRole('dialog', { name: 'Total property' }).getByRole('button', { name: /^Type/ }).click();
  await page.getByRole('menu', { name: 'Type' }).getByRole('menuitem', { name: /^Formula/ }).click();
  await editor(page).getByRole('combobox', { name: 'Formula' }).fill('1 + 2');
  await page.mouse.click(1260, 810);
  await expect(editor(page)).toBeHidden();
  expect(await expression(page, id)).toBe('1 + 2');
  await header(page, 'Total').click();
  await page.getByRole('dialog', { name: 'Total property' }).getByRole('button', { name: 'Edit formula' }).click();
  await expect(editor(page).getByRole('combobox', { name: 'Formula' })).toHaveValue('1 + 2');
});
