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
  await expect(canvas).not.toHaveAttribute('data-moving');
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

test('the sample map opens from the maps home with its eight branches and links, and is listed after a reload', async ({ page }) => {
  await openApp(page, '/?debug#/maps');
  await expect(page.getByText('No maps yet. Start a new one, or open the sample to see how it works.')).toBeVisible();
  await page.getByRole('button', { name: 'Open a sample map' }).click();
  const canvas = page.getByRole('tree', { name: 'Acute Coronary Syndrome' });
  await expect(canvas.getByRole('treeitem', { name: 'Acute Coronary Syndrome' })).toBeVisible();
  for (const branch of ['Pathophysiology', 'Risk factors', 'Management', 'Complications']) await expect(canvas.getByRole('treeitem', { name: branch })).toBeVisible();
  const id = await page.evaluate(() => location.hash.replace('#/page/', ''));
  expect(await page.evaluate((pageId) => window.__app!.store.getPage(pageId)?.title, id)).toBe('Acute Coronary Syndrome');
  await page.reload();
  await expect(canvas.getByRole('treeitem', { name: 'Ischaemic stroke' })).toBeAttached();
  await page.goto('/?debug#/maps');
  await expect(page.getByRole('button', { name: /^Acute Coronary Syndrome, edited/ })).toBeVisible();
  await expect(page.getByText('36 ideas', { exact: false })).toBeVisible();
});

test('links drawn from the gold dot, a sprouted branch, and a drag in an automatic layout offered as a free arrangement', async ({ page }) => {
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'New map' }).click();
  const canvas = page.getByRole('tree', { name: 'Untitled map' });
  await expect(canvas.getByRole('treeitem', { name: 'Central idea' })).toBeVisible();
  await canvas.focus();
  for (const [key, title] of [
    ['Tab', 'Roots'],
    ['Enter', 'Leaves'],
  ]) {
    if (key === 'Tab') await page.keyboard.press('Enter');
    await page.keyboard.press(key);
    await page.keyboard.type(title);
    await page.keyboard.press('Enter');
  }
  const roots = canvas.getByRole('treeitem', { name: 'Roots' });
  const leaves = canvas.getByRole('treeitem', { name: 'Leaves' });
  const centre = async (l: typeof roots) => {
    const b = (await l.boundingBox())!;
    return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  };

  // Drag from Roots' gold dot onto Leaves: one link.
  await roots.hover();
  const dot = (await roots.locator('.map-card-link').boundingBox())!;
  const target = await centre(leaves);
  await page.mouse.move(dot.x + 5, dot.y + 5);
  await page.mouse.down();
  await page.mouse.move(target.x, target.y, { steps: 8 });
  await page.mouse.up();
  await expect(canvas.locator('.map-curve.is-link')).toHaveCount(1);

  // The same drag again selects the link that is there.
  await roots.hover();
  await page.mouse.move(dot.x + 5, dot.y + 5);
  await page.mouse.down();
  await page.mouse.move(target.x, target.y, { steps: 8 });
  await page.mouse.up();
  await expect(page.getByText('Those ideas are already linked')).toBeVisible();
  await expect(canvas.locator('.map-curve.is-link.is-selected')).toHaveCount(1);
  await page.keyboard.press('Delete');
  await expect(canvas.locator('.map-curve.is-link')).toHaveCount(0);

  // Into empty space, far enough: a new branch, straight into its title.
  await roots.hover();
  await page.mouse.move(dot.x + 5, dot.y + 5);
  await page.mouse.down();
  await page.mouse.move(dot.x + 160, dot.y - 160, { steps: 8 });
  await page.mouse.up();
  await page.keyboard.type('Sprout');
  await page.keyboard.press('Enter');
  await expect(canvas.getByRole('treeitem', { name: 'Sprout' })).toBeVisible();

  // In "Radial" a dragged card goes back, and the offer arranges freely from there.
  await page.getByTitle('Layout').click();
  await page.getByRole('menuitemradio', { name: 'Radial' }).click();
  await expect(page.getByTitle('Layout')).toHaveText('Radial');
  // Cards glide to their radial places first.
  await expect(canvas).not.toHaveAttribute('data-moving');
  const central = canvas.getByRole('treeitem', { name: 'Central idea' });
  const hub = await centre(central);
  const before = await centre(leaves);
  await page.mouse.move(before.x, before.y);
  await page.mouse.down();
  await page.mouse.move(before.x + 120, before.y + 90, { steps: 6 });
  await page.mouse.up();
  await expect(page.getByText('Radial arranges this view automatically.')).toBeVisible();
  expect(await centre(leaves)).toEqual(before);
  await page.getByRole('button', { name: 'Arrange freely from here' }).click();
  await expect(page.getByTitle('Layout')).toHaveText('Free-form');
  await expect(canvas).not.toHaveAttribute('data-moving');
  // The switch fits the map again, so compare the dropped offset from the central idea up to scale.
  const [nowHub, placed] = [await centre(central), await centre(leaves)];
  const dropped = { x: before.x + 120 - hub.x, y: before.y + 90 - hub.y };
  const scale = (placed.x - nowHub.x) / dropped.x;
  expect(scale).toBeGreaterThan(0);
  expect(placed.y - nowHub.y).toBeCloseTo(dropped.y * scale, -1);
});

test('double-clicking an idea opens its notes page, and renaming that page renames the idea', async ({ page }) => {
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'New map' }).click();
  const canvas = page.getByRole('tree', { name: 'Untitled map' });
  await expect(canvas.getByRole('treeitem', { name: 'Central idea' })).toBeVisible();
  await canvas.focus();
  await page.keyboard.press('Enter');
  await page.keyboard.press('Tab');
  await page.keyboard.type('Soil');
  await page.keyboard.press('Enter');

  await canvas.getByRole('treeitem', { name: 'Soil' }).dblclick();
  const title = page.getByRole('textbox', { name: /title/i }).first();
  await expect(title).toHaveText('Soil');
  await title.click();
  await page.keyboard.press('End');
  await page.keyboard.type(' and loam');

  await page.goBack();
  const idea = canvas.getByRole('treeitem', { name: 'Soil and loam' });
  await expect(idea).toBeVisible();
  await expect(idea.getByTitle('Has a notes page')).toBeVisible();
});
