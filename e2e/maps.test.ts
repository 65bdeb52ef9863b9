import { test, expect, openApp } from './fixtures';

// A neural map from the maps home: ideas made with the keyboard, a layout switch, and all of it after a reload.

test('a new map grows two ideas from the keyboard, switches layout and keeps both through a reload', async ({ page }) => {
  await openApp(page, '/?debug#/maps');
  await expect(page.getByRole('heading', { name: 'Neural Maps' })).toBeVisible();
  await page.getByRole('button', { name: 'New map' }).click();

  const canvas = page.getByRole('tree', { name: 'Untitled map' });
  const central = canvas.getByRole('treeitem', { name: 'Central idea' });
  await expect(central).toBeVisible();
  await expect(page).toHaveURL(/#\/page\//);

  // Enter selects the central idea; Tab grows a child straight into its title field.
  await canvas.focus();
  await page.keyboard.press('Enter');
  await expect(central).toHaveAttribute('aria-selected', 'true');
  await page.keyboard.press('Tab');
  await page.keyboard.type('Roots');
  await page.keyboard.press('Enter');
  await expect(canvas.getByRole('treeitem', { name: 'Roots' })).toBeVisible();

  // Back on the central idea, Tab again for a second child.
  await central.click();
  await expect(central).toHaveAttribute('aria-selected', 'true');
  await page.keyboard.press('Tab');
  await page.keyboard.type('Branches');
  await page.keyboard.press('Enter');
  await expect(canvas.getByRole('treeitem', { name: 'Branches' })).toBeVisible();
  await expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();

  await page.getByTitle('Layout').click();
  await page.getByRole('menuitemradio', { name: 'Hierarchy · top-down' }).click();
  await expect(page.getByTitle('Layout')).toHaveText('Hierarchy');
  // Top-down: both children sit below the central idea.
  const top = async (name: string) => (await canvas.getByRole('treeitem', { name }).boundingBox())!.y;
  expect(await top('Roots')).toBeGreaterThan(await top('Central idea'));
  expect(await top('Branches')).toBeGreaterThan(await top('Central idea'));

  // The switch is saved on this device before the window goes.
  await expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();
  await page.reload();
  await expect(canvas.getByRole('treeitem', { name: 'Roots' })).toBeVisible();
  await expect(canvas.getByRole('treeitem', { name: 'Branches' })).toBeVisible();
  await expect(page.getByTitle('Layout')).toHaveText('Hierarchy');

  // The maps home lists it, and its search text counts its three ideas.
  await page.goto('/?debug#/maps');
  await expect(page.getByRole('button', { name: /^Untitled map, edited/ })).toBeVisible();
  await expect(page.getByText('3 ideas', { exact: false })).toBeVisible();
});
