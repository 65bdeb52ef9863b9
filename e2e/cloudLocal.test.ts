import { test, expect, openApp } from './fixtures';

// The desktop build has no server: the invitation and duplication routes still ask, fail, and say why.

test('an invitation and a published page’s copy fail with the reason, and nothing leaves the origin', async ({ page, baseURL }) => {
  const outside: string[] = [];
  const asked: string[] = [];
  page.on('request', (req) => {
    const url = new URL(req.url());
    if (!['data:', 'blob:'].includes(url.protocol) && url.origin !== new URL(baseURL!).origin) outside.push(req.url());
    if (url.pathname.startsWith('/api/')) asked.push(`${req.method()} ${url.pathname}`);
  });
  await openApp(page, '/?debug#/invite/tok%2F1');
  const dialog = page.getByRole('dialog', { name: 'Invitation' });
  await expect(dialog.getByRole('heading', { name: 'This invite can’t be used' })).toBeVisible();
  // The preview server answers every path with the app's page, which is not a Tesk server.
  await expect(dialog).toContainText('There’s no Tesk server here.');
  await expect(page).toHaveURL(/#\/home$/);
  await dialog.getByRole('button', { name: 'OK' }).click();
  await expect(dialog).toBeHidden();

  await page.goto('/?debug#/duplicate/field-guide');
  await expect(page.getByText('There’s no Tesk server here.')).toBeVisible();
  await expect(page).toHaveURL(/#\/home$/);
  expect(asked).toEqual(['GET /api/invites/tok%2F1', 'GET /api/public/field-guide']);

  // Nothing offers what needs a server.
  await page.locator('.workspace-button').click();
  const menu = page.getByRole('menu', { name: 'Workspace' });
  await expect(menu.getByRole('menuitem', { name: 'On this device' })).toBeVisible();
  await expect(menu.getByRole('menuitem', { name: /Log in|New shared workspace/ })).toHaveCount(0);
  await page.keyboard.press('Escape');
  const id = await page.evaluate(() => window.__app!.createPage(null, 'Notes'));
  await page.evaluate((pageId) => (window.location.hash = `#/page/${pageId}`), id);
  await expect(page.getByRole('article', { name: 'Notes' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Share' })).toHaveCount(0);
  expect(outside).toEqual([]);
});
