import { test, expect, openApp } from './fixtures';
import type { Locator, Page } from '@playwright/test';

// Fields in the database pop-overs keep what was typed when the pop-over closes by a click outside.

interface DebugProperty {
  id: string;
  name: string;
  type: string;
  number?: { divideBy?: number };
  button?: { label: string };
  uniqueId?: { prefix: string };
  options?: { id: string; name: string }[];
  formula?: { expression: string };
}

interface DebugDbs {
  create(o: { inline: boolean; name?: string; view?: string }): { id: string; hostPageId: string };
  database(id: string): { properties: DebugProperty[]; views: { id: string; groupBy: { bucket?: number } | null }[] } | null;
  addProperty(id: string, o: { type: string; name?: string; viewId?: string }): DebugProperty;
  updateProperty(id: string, propertyId: string, patch: object): void;
  addOption(id: string, propertyId: string, name: string): { id: string };
  updateView(id: string, viewId: string, patch: object): void;
}

// The case functions run in the page, so each reads the store itself.
declare global {
  interface Window {
    dbs: DebugDbs;
  }
}

async function openDatabase(page: Page): Promise<string> {
  await openApp(page);
  const db = await page.evaluate(() => (window as unknown as { __app: { dbs: DebugDbs } }).__app.dbs.create({ inline: false, name: 'Fields', view: 'table' }));
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, db.hostPageId);
  await expect(page.getByRole('tablist', { name: 'Views' })).toBeVisible();
  await page.evaluate(() => {
    window.dbs = (window as unknown as { __app: { dbs: DebugDbs } }).__app.dbs;
  });
  return db.id;
}

/** A press on the empty page far from any panel. */
async function clickOutside(page: Page): Promise<void> {
  await page.mouse.click(1250, 800);
}

const propertyMenu = async (page: Page, column: string): Promise<Locator> => {
  await page.getByRole('columnheader').getByRole('button', { name: column, exact: true }).click();
  const menu = page.getByRole('dialog', { name: /property$/ });
  await expect(menu).toBeVisible();
  return menu;
};

interface FieldCase {
  name: string;
  /** Adds what the field belongs to, through the store; gets the database id and the first view's id. */
  setup(args: { id: string; viewId: string }): void;
  /** Opens the pop-over and gives the field. */
  open(page: Page): Promise<Locator>;
  /** Opens it again, when that differs (a renamed column). */
  reopen?(page: Page): Promise<Locator>;
  typed: string;
  /** The field's value once reopened. */
  shown: string;
  /** What the store holds afterwards. */
  stored(args: { id: string; viewId: string }): unknown;
  expected: unknown;
}

const cases: FieldCase[] = [
  {
    name: 'property name',
    setup: () => {},
    open: async (page) => (await propertyMenu(page, 'Tags')).getByRole('textbox', { name: 'Property name' }),
    reopen: async (page) => (await propertyMenu(page, 'Labels')).getByRole('textbox', { name: 'Property name' }),
    typed: 'Labels',
    shown: 'Labels',
    stored: ({ id }) => window.dbs.database(id)!.properties.map((p) => p.name),
    expected: ['Name', 'Labels'],
  },
  {
    name: 'formula',
    setup: ({ id, viewId }) => {
      const p = window.dbs.addProperty(id, { type: 'formula', name: 'Sum', viewId });
      window.dbs.updateProperty(id, p.id, { formula: { expression: '0' } });
    },
    open: async (page) => {
      await (await propertyMenu(page, 'Sum')).getByRole('button', { name: 'Edit formula' }).click();
      return page.getByRole('dialog', { name: 'Edit formula for Sum' }).getByRole('combobox', { name: 'Formula' });
    },
    typed: '1 + 2',
    shown: '1 + 2',
    stored: ({ id }) => window.dbs.database(id)!.properties.find((p) => p.name === 'Sum')!.formula!.expression,
    expected: '1 + 2',
  },
  {
    name: 'number "Divide by"',
    setup: ({ id, viewId }) => {
      const p = window.dbs.addProperty(id, { type: 'number', name: 'Score', viewId });
      window.dbs.updateProperty(id, p.id, { number: { format: 'number', decimals: null, showAs: 'bar', divideBy: 100 } });
    },
    open: async (page) => (await propertyMenu(page, 'Score')).getByRole('spinbutton', { name: 'Divide by' }),
    typed: '250',
    shown: '250',
    stored: ({ id }) => window.dbs.database(id)!.properties.find((p) => p.name === 'Score')!.number!.divideBy,
    expected: 250,
  },
  {
    name: 'button label',
    setup: ({ id, viewId }) => void window.dbs.addProperty(id, { type: 'button', name: 'Act', viewId }),
    open: async (page) => (await propertyMenu(page, 'Act')).getByRole('textbox', { name: 'Label' }),
    typed: 'Mark done',
    shown: 'Mark done',
    stored: ({ id }) => window.dbs.database(id)!.properties.find((p) => p.name === 'Act')!.button!.label,
    expected: 'Mark done',
  },
  {
    name: 'ID prefix',
    setup: ({ id, viewId }) => void window.dbs.addProperty(id, { type: 'unique_id', name: 'Ref', viewId }),
    open: async (page) => (await propertyMenu(page, 'Ref')).getByRole('textbox', { name: 'Prefix' }),
    typed: 'task',
    shown: 'TASK',
    stored: ({ id }) => window.dbs.database(id)!.properties.find((p) => p.name === 'Ref')!.uniqueId!.prefix,
    expected: 'TASK',
  },
  {
    name: 'option name',
    setup: ({ id, viewId }) => {
      const p = window.dbs.addProperty(id, { type: 'select', name: 'Stage', viewId });
      window.dbs.addOption(id, p.id, 'Draft');
    },
    open: async (page) => {
      const menu = await propertyMenu(page, 'Stage');
      await menu.getByRole('button', { name: /^Edit option / }).click();
      return menu.getByRole('textbox', { name: 'Option name' });
    },
    typed: 'Review',
    shown: 'Review',
    stored: ({ id }) => window.dbs.database(id)!.properties.find((p) => p.name === 'Stage')!.options!.map((o) => o.name),
    expected: ['Review'],
  },
  {
    name: 'group "Bucket size"',
    setup: ({ id, viewId }) => {
      const p = window.dbs.addProperty(id, { type: 'number', name: 'Score', viewId });
      window.dbs.updateView(id, viewId, { groupBy: { propertyId: p.id, hidden: [], order: [], granularity: 'month', bucket: 10 } });
    },
    open: async (page) => {
      await page.getByRole('button', { name: 'View settings' }).click();
      const panel = page.getByRole('dialog', { name: 'View settings' });
      await panel.getByRole('tab', { name: 'Group' }).click();
      return panel.getByRole('spinbutton', { name: 'Bucket size' });
    },
    typed: '25',
    shown: '25',
    stored: ({ id, viewId }) => window.dbs.database(id)!.views.find((v) => v.id === viewId)!.groupBy!.bucket,
    expected: 25,
  },
];

for (const c of cases) {
  test(`the ${c.name} typed into a pop-over is kept when a click outside closes it`, async ({ page }) => {
    const id = await openDatabase(page);
    const viewId = await page.evaluate((dbId) => (window as unknown as { __app: { dbs: DebugDbs } }).__app.dbs.database(dbId)!.views[0].id, id);
    await page.evaluate(c.setup, { id, viewId });
    const field = await c.open(page);
    await field.fill(c.typed);
    await clickOutside(page);
    await expect(field).toBeHidden();
    expect(await page.evaluate(c.stored, { id, viewId })).toEqual(c.expected);
    const again = await (c.reopen ?? c.open)(page);
    await expect(again).toHaveValue(c.shown);
  });
}
