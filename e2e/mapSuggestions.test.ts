import type { Page } from '@playwright/test';
import { test, expect, openApp } from './fixtures';

// AI assist on the sample map: sub-ideas of a branch as ghosts, kept and
// rejected row by row, each accept one undo step; links across branches; all
// of it after a reload.

/** Each idea of the open map as "title < parent title", read from its stored document. */
async function treeOf(page: Page): Promise<string[]> {
  return page.evaluate(async () => {
    const id = location.hash.replace('#/page/', '').split('/')[0];
    return window.__app!.registry.with(`page:${id}`, (doc) => {
      const nodes = doc.getMap('nmNodes');
      const title = (key: string | undefined) => (key ? String((nodes.get(key) as { get(k: string): unknown } | undefined)?.get('title') ?? '') : '');
      const out: string[] = [];
      nodes.forEach((value, key) => {
        const node = value as { get(k: string): unknown };
        out.push(`${title(key)} < ${title(node.get('parentId') as string | undefined)}`);
      });
      return out.sort();
    });
  });
}

const linkCount = (page: Page) => page.locator('.map-curve.is-link:not(.is-ghost)').count();

test('sub-ideas of a branch are proposed as ghosts, kept or rejected, accepted one undo step at a time, and stay after a reload', async ({ page }) => {
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'Open a sample map' }).click();
  const canvas = page.getByRole('tree', { name: 'Acute Coronary Syndrome' });
  const branch = canvas.getByRole('treeitem', { name: 'Risk factors', exact: true });
  await expect(branch).toBeVisible();

  // Nothing selected: expanding asks for one idea.
  await page.getByRole('button', { name: 'AI assist (preview)' }).click();
  const menu = page.getByRole('menu', { name: 'AI assist' });
  await expect(menu.getByText('AI assist · preview')).toBeVisible();
  await expect(menu.getByRole('menuitem', { name: /Expand the selected idea/ })).toHaveAttribute('aria-disabled', 'true');
  await expect(menu.getByRole('menuitem', { name: /Expand the selected idea/ })).toContainText('select one');
  await page.keyboard.press('Escape');

  await branch.click();
  await expect(branch).toHaveAttribute('aria-selected', 'true');
  await page.getByRole('button', { name: 'AI assist (preview)' }).click();
  await menu.getByRole('menuitem', { name: 'Expand the selected idea' }).click();

  const panel = page.getByRole('region', { name: 'AI suggestions' });
  await expect(panel.getByRole('heading', { name: 'Expand “Risk factors”' })).toBeVisible();
  await expect(panel).toContainText('4 of 4 selected');
  for (const title of ['Definition', 'Key features', 'Mechanism', 'Examples']) await expect(canvas.getByRole('treeitem', { name: `Suggested: ${title}` })).toBeVisible();
  // Nothing is written before accepting.
  expect((await treeOf(page)).filter((t) => t.endsWith('< Risk factors'))).toHaveLength(5);

  // A click on a ghost does nothing: the branch stays the selection.
  await canvas.getByRole('treeitem', { name: 'Suggested: Definition' }).click();
  await expect(branch).toHaveAttribute('aria-selected', 'true');

  await panel.getByRole('button', { name: 'Reject Mechanism' }).click();
  await panel.getByRole('button', { name: 'Reject Examples' }).click();
  await expect(panel).toContainText('2 of 4 selected');
  await expect(canvas.getByRole('treeitem', { name: 'Suggested: Mechanism' })).toHaveCount(0);
  await panel.getByRole('button', { name: 'Add 2 selected' }).click();
  await expect(panel).toHaveCount(0);
  await expect(page.getByText('Added 2 AI ideas — marked for checking')).toBeVisible();
  const definition = canvas.getByRole('treeitem', { name: 'Definition', exact: true });
  await expect(definition).toHaveAttribute('aria-selected', 'true');
  // Marked as suggested ("AI" flag) until someone checks it.
  await expect(definition).toHaveClass(/\bis-ai\b/);
  await expect(canvas.getByRole('treeitem', { name: 'Key features', exact: true })).toBeVisible();
  await expect(canvas.getByRole('treeitem', { name: 'Mechanism', exact: true })).toHaveCount(0);

  // A second request skips what the branch already has; accepting it all is one more undo step.
  await page.getByRole('button', { name: 'Fit the whole map' }).click();
  await branch.click();
  await page.getByRole('button', { name: 'AI assist (preview)' }).click();
  await menu.getByRole('menuitem', { name: 'Expand the selected idea' }).click();
  await expect(panel).toContainText('4 of 4 selected');
  for (const title of ['Mechanism', 'Examples', 'Exceptions', 'How it’s assessed']) await expect(panel.getByRole('button', { name: `Reject ${title}` })).toBeVisible();
  await panel.getByRole('button', { name: 'Accept all' }).click();
  await expect(canvas.getByRole('treeitem', { name: 'Exceptions', exact: true })).toBeVisible();
  await page.getByRole('toolbar', { name: 'Map tools' }).getByRole('button', { name: 'Undo', exact: true }).click();
  await expect(canvas.getByRole('treeitem', { name: 'Exceptions', exact: true })).toHaveCount(0);
  await expect(canvas.getByRole('treeitem', { name: 'Mechanism', exact: true })).toHaveCount(0);
  await expect(definition).toBeVisible();

  // Links across branches: keep one, reject the rest.
  const before = await linkCount(page);
  await page.getByRole('button', { name: 'AI assist (preview)' }).click();
  await menu.getByRole('menuitem', { name: 'Suggest missing links' }).click();
  await expect(panel.getByRole('heading', { name: /possible links? across branches/ })).toBeVisible();
  const rejects = panel.getByRole('button', { name: /^Reject .+ ↔ / });
  const rows = await rejects.count();
  expect(rows).toBeGreaterThan(1);
  const firstRow = (await rejects.first().getAttribute('aria-label'))!.replace(/^Reject /, '');
  // Each rejected row's button becomes "Keep …", so the last "Reject" button is always the next one.
  for (let left = rows; left > 1; left--) {
    await rejects.last().click();
    await expect(rejects).toHaveCount(left - 1);
  }
  await expect(panel).toContainText(`1 of ${rows} selected`);
  await expect(page.locator('.map-curve.is-link.is-ghost')).toHaveCount(1);
  await panel.getByRole('button', { name: 'Add 1 selected' }).click();
  await expect(page.getByText('Added 1 link', { exact: true })).toBeVisible();
  await expect.poll(() => linkCount(page)).toBe(before + 1);
  const [from, to] = firstRow.split(' · ')[0].split(' ↔ ');

  await expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();
  await page.reload();
  await expect(canvas.getByRole('treeitem', { name: 'Definition', exact: true })).toBeVisible();
  const tree = await treeOf(page);
  expect(tree).toContain('Definition < Risk factors');
  expect(tree).toContain('Key features < Risk factors');
  expect(tree).not.toContain('Exceptions < Risk factors');
  await expect.poll(() => linkCount(page)).toBe(before + 1);
  // The kept link joins the two ideas its row named.
  const joined = await page.evaluate(
    async ({ from, to }) => {
      const id = location.hash.replace('#/page/', '').split('/')[0];
      return window.__app!.registry.with(`page:${id}`, (doc) => {
        const nodes = doc.getMap('nmNodes');
        const titleOf = (key: unknown) => String((nodes.get(String(key)) as { get(k: string): unknown } | undefined)?.get('title') ?? '');
        let found = false;
        doc.getMap('nmEdges').forEach((value) => {
          const e = value as { get(k: string): unknown };
          const ends = [titleOf(e.get('sourceId')), titleOf(e.get('targetId'))];
          if (ends.includes(from) && ends.includes(to)) found = true;
        });
        return found;
      });
    },
    { from, to },
  );
  expect(joined).toBe(true);
});

test('a branch summary becomes the idea’s description, and undo takes it back', async ({ page }) => {
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'Open a sample map' }).click();
  const canvas = page.getByRole('tree', { name: 'Acute Coronary Syndrome' });
  await canvas.getByRole('treeitem', { name: 'Management', exact: true }).click();
  await page.getByRole('button', { name: 'AI assist (preview)' }).click();
  await page.getByRole('menuitem', { name: 'Summarise the selected branch' }).click();
  const panel = page.getByRole('region', { name: 'AI suggestions' });
  await expect(panel.getByRole('heading', { name: 'Summary of “Management”' })).toBeVisible();
  await expect(panel).toContainText('Management covers 4 ideas in 2 parts.');
  await expect(panel).toContainText('• STEMI: Primary PCI');
  await panel.getByRole('button', { name: 'Use as description' }).click();
  await expect(page.getByText('Summary saved as the idea’s description')).toBeVisible();
  await expect(canvas.getByRole('treeitem', { name: 'Management', exact: true })).toContainText('Management covers 4 ideas');
  await page.getByRole('toolbar', { name: 'Map tools' }).getByRole('button', { name: 'Undo', exact: true }).click();
  await expect(canvas.getByRole('treeitem', { name: 'Management', exact: true })).toContainText('Treatment pathways');
});
