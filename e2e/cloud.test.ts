import type { Page } from '@playwright/test';
import { test, expect } from './fixtures';
import { fillSignUp, newVisitor, openShell, TeskServer } from './cloudServer';

// Journeys against a real Tesk server started here, serving the server-mode build (npm run build:server).
const server = new TeskServer(Number(process.env.TESK_E2E_PORT ?? 4317) + 1);

test.describe.configure({ mode: 'serial' });
test.beforeAll(async () => server.start());
test.afterAll(async () => server.stop());

const tree = (page: Page) => page.getByRole('navigation', { name: 'Sidebar' });

/** Opens the workspace menu and picks an entry. */
async function workspaceMenu(page: Page, entry: string | RegExp): Promise<void> {
  await page.locator('.workspace-button').click();
  await page.getByRole('menu', { name: 'Workspace' }).getByRole('menuitem', { name: entry }).click();
}

/** Opens a page of the sidebar tree by its title. */
async function openPage(page: Page, title: string): Promise<void> {
  await tree(page).getByRole('treeitem', { name: title }).first().click();
  await expect(page.getByRole('article', { name: title })).toBeVisible();
}

let inviteLink = '';

test('two people share a workspace made from a local backup and edit one page together', async ({ browser }) => {
  const ann = await newVisitor(browser, server.url);
  await openShell(ann);
  await expect(tree(ann).getByRole('treeitem', { name: 'Getting started' })).toBeVisible();

  // Ann signs up on the way to a shared workspace that starts with her local pages.
  await workspaceMenu(ann, 'New shared workspace…');
  await fillSignUp(ann, 'Ann', 'ann@example.com');
  const create = ann.getByRole('dialog', { name: 'New shared workspace' });
  await create.getByLabel('Name').fill('Corvane team');
  await expect(create.getByRole('switch', { name: /Copy the pages from this device into it \(\d+ pages\)/ })).toHaveAttribute('aria-checked', 'true');
  await create.getByRole('button', { name: 'Create workspace' }).click();
  await expect(ann.locator('.workspace-name')).toHaveText('Corvane team', { timeout: 20_000 });
  await expect(tree(ann).getByRole('treeitem', { name: 'Getting started' })).toBeVisible();

  // She invites members from Settings › Members.
  await ann.getByRole('button', { name: 'Settings' }).first().click();
  await ann.getByRole('button', { name: 'Members' }).click();
  await expect(ann.getByText('Members of Corvane team')).toBeVisible();
  await ann.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await ann.getByRole('button', { name: 'Create invite link' }).click();
  const field = ann.getByRole('textbox', { name: 'Invite link' });
  await expect(field).toHaveValue(/#\/invite\//);
  inviteLink = await field.inputValue();
  await ann.keyboard.press('Escape');

  // Bo opens the link signed out: he signs up, then joins.
  const bo = await newVisitor(browser, server.url);
  await openShell(bo, `/?debug${new URL(inviteLink).hash}`);
  await fillSignUp(bo, 'Bo', 'bo@example.com');
  const join = bo.getByRole('dialog', { name: 'Invitation' });
  await expect(join.getByRole('heading', { name: 'Join “Corvane team”' })).toBeVisible();
  await expect(join).toContainText('Ann invited you as a member.');
  await join.getByRole('button', { name: 'Join workspace' }).click();
  await expect(bo.locator('.workspace-name')).toHaveText('Corvane team', { timeout: 20_000 });

  // Both on one page: each sees the other's avatar and text within a second.
  await openPage(ann, 'Getting started');
  await openPage(bo, 'Getting started');
  await expect(ann.getByRole('group', { name: 'Also here: Bo' })).toBeVisible();
  await expect(bo.getByRole('group', { name: 'Also here: Ann' })).toBeVisible();
  await expect(ann.locator('.connection-mark')).toHaveText('Synced');

  const annBody = ann.locator('.page-main .ProseMirror').first();
  const boBody = bo.locator('.page-main .ProseMirror').first();
  await annBody.locator('p').first().click();
  await ann.keyboard.press('Home');
  await ann.keyboard.type('Ann was here. ');
  await expect(boBody).toContainText('Ann was here.', { timeout: 1000 });
  await boBody.locator('p').first().click();
  await bo.keyboard.press('End');
  await bo.keyboard.type(' Bo too.');
  await expect(annBody).toContainText('Bo too.', { timeout: 1000 });

  // After a reload each still has both edits, from the device and the server.
  await bo.reload();
  await bo.waitForFunction(() => '__app' in window);
  await expect(bo.locator('.page-main .ProseMirror').first()).toContainText('Ann was here.');
  await expect(bo.locator('.page-main .ProseMirror').first()).toContainText('Bo too.');
  await ann.context().close();
  await bo.context().close();
});
