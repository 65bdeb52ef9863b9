import { test, expect, openApp } from './fixtures';
import type { Page } from '@playwright/test';

// The relation cell editor: an exact title is linked by Enter, and the list is reached by keyboard.

interface DebugDbs {
  create(o: { inline: boolean; name?: string; view?: string; blankRows?: number }): { id: string; hostPageId: string };
  database(id: string): { views: { id: string }[] } | null;
  addProperty(id: string, o: { type: string; name?: string; viewId?: string; config?: object }): { id: string };
  addRow(id: string, o?: { title?: string }): string;
  rows(id: string): { id: string; title: string; values: Record<string, unknown> }[];
}
type Win = { __app: { dbs: DebugDbs } };

/** "Clients" with Acme Inc and Acme, and "Deals" with one row "Launch" and a relation "Client" to it. */
async function openDeals(page: Page) {
  await openApp(page);
  const made = await page.evaluate(() => {
    const dbs = (window as unknown as Win).__app.dbs;
    const clients = dbs.create({ inline: false, name: 'Clients', view: 'table', blankRows: 0 });
    const acmeInc = dbs.addRow(clients.id, { title: 'Acme Inc' });
    const acme = dbs.addRow(clients.id, { title: 'Acme' });
    const deals = dbs.create({ inline: false, name: 'Deals', view: 'table', blankRows: 0 });
    const viewId = dbs.database(deals.id)!.views[0].id;
    const client = dbs.addProperty(deals.id, { type: 'relation', name: 'Client', viewId, config: { relation: { databaseId: clients.id, relatedPropertyId: null, limit: 'none' } } });
    const row = dbs.addRow(deals.id, { title: 'Launch' });
    return { clients: clients.id, deals, acme, acmeInc, client: client.id, row };
  });
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, made.deals.hostPageId);
  await expect(page.getByRole('grid', { name: 'Table' })).toBeVisible();
  return made;
}

test('Enter links the row titled as typed, and Up, Down and Enter pick from the list', async ({ page }) => {
  const m = await openDeals(page);
  const links = () =>
    page.evaluate(({ deals, row, client }) => (window as unknown as Win).__app.dbs.rows(deals).find((r) => r.id === row)!.values[client], { deals: m.deals.id, row: m.row, client: m.client });
  const clientCount = () => page.evaluate((id) => (window as unknown as Win).__app.dbs.rows(id).length, m.clients);

  const cell = page.getByRole('grid', { name: 'Table' }).getByRole('row', { name: /Launch/ }).locator(`[data-prop="${m.client}"]`);
  await cell.click();
  const editor = page.getByRole('dialog', { name: 'Edit Client' });
  const search = editor.getByRole('combobox', { name: 'Link or create a page in Clients…' });
  await expect(search).toBeFocused();
  await page.keyboard.type('Acme');
  await expect(editor.getByRole('option', { name: 'Acme', exact: true })).toHaveClass(/active/);
  await page.keyboard.press('Enter');
  await expect(editor.getByRole('option', { selected: true })).toHaveText('Acme');
  expect(await links()).toEqual([m.acme]);
  expect(await clientCount()).toBe(2);

  // Nothing titled "Acm": Down highlights the first line, again the next; Enter links it.
  await search.fill('Acm');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await expect(editor.getByRole('option', { name: 'Acme Inc' })).toHaveClass(/active/);
  await page.keyboard.press('ArrowDown');
  await expect(editor.getByRole('option', { name: 'New page “Acm”' })).toHaveClass(/active/);
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Enter');
  await expect.poll(links).toEqual([m.acme, m.acmeInc]);
  await page.keyboard.press('Escape');
  await expect(editor).toBeHidden();
  await expect(cell).toContainText('Acme Inc');
  expect(await clientCount()).toBe(2);
});
