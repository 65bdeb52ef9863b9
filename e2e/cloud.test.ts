import type { Page } from '@playwright/test';
import { test, expect } from './fixtures';
import { fillSignUp, newVisitor, openNewWorkspace, openShell, signUpQuietly, TeskServer } from './cloudServer';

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

/** A new page in the open workspace with one paragraph typed into it; gives its id. */
async function pageWithText(page: Page, title: string, text: string): Promise<string> {
  const id = await page.evaluate((t) => window.__app!.createPage(null, t), title);
  await page.evaluate((pageId) => (window.location.hash = `#/page/${pageId}`), id);
  const body = page.getByRole('textbox', { name: 'Page content' });
  await expect(body).toBeVisible();
  await body.click();
  await page.keyboard.type(text);
  return id;
}

test('a guest with read access cannot type, and the server keeps nothing the guest tries to write', async ({ browser }) => {
  const ann = await newVisitor(browser, server.url);
  await signUpQuietly(ann, 'Ann', 'ann.guest@example.com');
  await openNewWorkspace(ann, 'Studio');
  const pageId = await pageWithText(ann, 'Plans', 'The secret plan.');
  await ann.context().grantPermissions(['clipboard-read', 'clipboard-write']);

  // Ann invites a guest who may only view this page.
  await ann.getByRole('button', { name: 'Share' }).click();
  const share = ann.getByRole('dialog', { name: 'Share “Plans”' });
  await expect(share.getByText('Your access: Full access.')).toBeVisible();
  await share.getByRole('combobox', { name: 'Guest access' }).selectOption({ label: 'Can view' });
  await share.getByRole('button', { name: 'Create invite link' }).click();
  const link = await share.getByRole('textbox', { name: 'Invite link' }).inputValue();
  await ann.keyboard.press('Escape');

  const gus = await newVisitor(browser, server.url);
  await openShell(gus, `/?debug${new URL(link).hash}`);
  await fillSignUp(gus, 'Gus', 'gus@example.com');
  const join = gus.getByRole('dialog', { name: 'Invitation' });
  await expect(join).toContainText('Ann invited you as a guest (to one page).');
  await join.getByRole('button', { name: 'Join workspace' }).click();
  const body = gus.getByRole('textbox', { name: 'Page content' });
  await expect(body).toContainText('The secret plan.', { timeout: 20_000 });
  await expect(tree(gus).getByRole('heading', { name: 'Shared with you' })).toBeVisible();
  await expect(gus.getByRole('button', { name: 'New page' })).toHaveCount(0);

  // Typing does nothing.
  await expect(body).toHaveAttribute('contenteditable', 'false');
  await body.click();
  await gus.keyboard.type('Hacked!');
  await expect(body).not.toContainText('Hacked!');
  await expect(gus.getByText(/^Not saved:/)).toHaveCount(0);

  // A write forced past the page's view is refused by the server, said once, and never reaches Ann.
  await gus.evaluate(
    (id) =>
      window.__app!.registry.with(`page:${id}`, (doc) => {
        doc.getMap('forced').set('by', 'guest');
      }),
    pageId,
  );
  // (Its page also marks itself edited in the workspace, which is refused too: one message per document.)
  await expect(gus.getByText('Not saved: You can only view this page. Reload the page to see the latest version.')).toHaveCount(1);
  await ann.reload();
  await ann.waitForFunction(() => '__app' in window);
  await expect(ann.getByRole('textbox', { name: 'Page content' })).toContainText('The secret plan.');
  const forced = await ann.evaluate((id) => window.__app!.registry.with(`page:${id}`, (doc) => doc.getMap('forced').size), pageId);
  expect(forced).toBe(0);
  await expect(ann.getByRole('textbox', { name: 'Page content' })).not.toContainText('Hacked!');
  await ann.context().close();
  await gus.context().close();
});

// A 1×1 red PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==', 'base64');

test('a published page opens logged out and is duplicated into a local workspace with its files', async ({ browser }) => {
  const ann = await newVisitor(browser, server.url);
  await signUpQuietly(ann, 'Ann', 'ann.publish@example.com');
  await openNewWorkspace(ann, 'Guides');
  const guideId = await pageWithText(ann, 'Field guide', 'Birds of the coast.');
  // A picture, stored on the device and uploaded to the workspace.
  await ann.keyboard.press('Enter');
  await ann.keyboard.type('/image');
  await ann.keyboard.press('Enter');
  await ann.getByRole('button', { name: 'Add an image' }).click();
  const chooser = ann.waitForEvent('filechooser');
  await ann.getByRole('dialog', { name: 'Add an image' }).getByRole('button', { name: 'Choose a file' }).click();
  await (await chooser).setFiles({ name: 'red.png', mimeType: 'image/png', buffer: PNG });
  await expect(ann.locator('.page-main img.media-picture')).toBeVisible();
  await ann.evaluate((parent) => window.__app!.createPage(parent, 'Chapter one'), guideId);

  // Publish it, sub-pages and copying allowed.
  await ann.getByRole('button', { name: 'Share' }).click();
  const share = ann.getByRole('dialog', { name: 'Share “Field guide”' });
  await share.getByRole('tab', { name: 'Publish' }).click();
  await expect(share.getByRole('textbox', { name: 'Page address' })).toHaveValue('field-guide');
  await share.getByRole('switch', { name: /Allow duplicating/ }).click();
  await share.getByRole('button', { name: 'Publish' }).click();
  await expect(ann.getByText('Published', { exact: true })).toBeVisible();
  const publicLink = await share.getByRole('textbox', { name: 'Public link' }).inputValue();
  expect(publicLink).toBe(`${server.url}/p/field-guide`);
  await ann.context().close();

  // A visitor who never signed in reads it, then copies it into the workspace on their device.
  const visitor = await newVisitor(browser, server.url);
  await visitor.goto(publicLink);
  await expect(visitor.getByText('Birds of the coast.')).toBeVisible();
  await openShell(visitor, '/?debug#/duplicate/field-guide');
  await expect(visitor.getByText('Duplicated into your workspace')).toBeVisible();
  await expect(visitor.getByRole('article', { name: 'Field guide' })).toBeVisible();
  await expect(visitor.getByRole('textbox', { name: 'Page content' })).toContainText('Birds of the coast.');
  const picture = visitor.locator('.page-main img.media-picture');
  await expect(picture).toHaveJSProperty('naturalWidth', 1);
  const copied = await visitor.evaluate(() => {
    const store = window.__app!.store;
    const top = store.allPages().find((p) => p.title === 'Field guide')!;
    return store.allPages().filter((p) => p.parentId === top.id).map((p) => p.title);
  });
  expect(copied).toEqual(['Chapter one']);
  // The copy lives on the device: it is still there when the server is not asked again.
  await visitor.reload();
  await visitor.waitForFunction(() => '__app' in window);
  await expect(visitor.locator('.page-main img.media-picture')).toHaveJSProperty('naturalWidth', 1);
  expect(await visitor.evaluate(() => window.__app!.cloud)).toBeNull();
  await visitor.context().close();
});

test('the server is killed and restarted during typing, and both people end with every word', async ({ browser }) => {
  const ann = await newVisitor(browser, server.url);
  await signUpQuietly(ann, 'Ann', 'ann.crash@example.com');
  const workspaceId = await openNewWorkspace(ann, 'Night shift');
  const pageId = await pageWithText(ann, 'Log', 'Start.');
  const token = await ann.evaluate(async (id) => {
    const res = await fetch(`/api/workspaces/${id}/invites`, { method: 'POST', headers: { 'content-type': 'application/json', 'x-tesk-request': '1' }, body: '{"role":"member"}' });
    return ((await res.json()) as { token: string }).token;
  }, workspaceId);
  const bo = await newVisitor(browser, server.url);
  await signUpQuietly(bo, 'Bo', 'bo.crash@example.com');
  await openShell(bo, `/?debug#/invite/${token}`);
  await bo.getByRole('button', { name: 'Join workspace' }).click();
  await expect(bo.locator('.workspace-name')).toHaveText('Night shift', { timeout: 20_000 });
  await bo.evaluate((id) => (window.location.hash = `#/page/${id}`), pageId);
  const annBody = ann.getByRole('textbox', { name: 'Page content' });
  const boBody = bo.getByRole('textbox', { name: 'Page content' });
  await expect(boBody).toContainText('Start.');
  // A visitor with the app open and nobody signed in, for when the server is gone.
  const cy = await newVisitor(browser, server.url);
  await openShell(cy);

  await annBody.click();
  await ann.keyboard.press('Control+End');
  await ann.keyboard.type(' Before the crash.');
  await expect(boBody).toContainText('Before the crash.');
  await server.kill();
  await ann.keyboard.type(' While it was down.');
  await boBody.click();
  await bo.keyboard.press('Control+End');
  await bo.keyboard.type(' Bo kept going.');
  await expect(ann.locator('.connection-mark')).toHaveText(/Offline|Connecting…/);
  await expect(bo.locator('.connection-mark')).toHaveText(/Offline|Connecting…/);

  // Signing in needs the server.
  await cy.locator('.workspace-button').click();
  await cy.getByRole('menuitem', { name: 'Log in or create an account' }).click();
  const login = cy.getByRole('dialog', { name: 'Log in' });
  await login.getByLabel('Email').fill('ann.crash@example.com');
  await login.getByLabel('Password').fill('correct horse battery');
  await login.getByRole('button', { name: 'Log in' }).click();
  await expect(login.getByRole('alert')).toHaveText("Can't reach the server. Check your connection.");

  await server.start();
  await ann.keyboard.type(' After it came back.');
  for (const body of [annBody, boBody]) {
    for (const words of ['Start.', 'Before the crash.', 'While it was down.', 'Bo kept going.', 'After it came back.']) {
      await expect(body).toContainText(words, { timeout: 30_000 });
    }
  }
  await expect(ann.locator('.connection-mark')).toHaveText('Synced');
  // Both hold the same document, not only the same words.
  const content = (p: Page) => p.evaluate((id) => window.__app!.registry.with(`page:${id}`, (doc) => doc.getXmlFragment('content').toString()), pageId);
  await expect.poll(async () => (await content(ann)) === (await content(bo))).toBe(true);
  for (const p of [ann, bo, cy]) await p.context().close();
});

test('a mention and a reply reach the other person’s inbox while they work, and stay there', async ({ browser }) => {
  const ann = await newVisitor(browser, server.url);
  await signUpQuietly(ann, 'Ann', 'ann.notes@example.com');
  const workspaceId = await openNewWorkspace(ann, 'Newsroom');
  await pageWithText(ann, 'Plans', 'Draft. ');
  const token = await ann.evaluate(async (id) => {
    const res = await fetch(`/api/workspaces/${id}/invites`, { method: 'POST', headers: { 'content-type': 'application/json', 'x-tesk-request': '1' }, body: '{"role":"member"}' });
    return ((await res.json()) as { token: string }).token;
  }, workspaceId);
  const bo = await newVisitor(browser, server.url);
  await signUpQuietly(bo, 'Bo', 'bo.notes@example.com');
  await openShell(bo, `/?debug#/invite/${token}`);
  await bo.getByRole('button', { name: 'Join workspace' }).click();
  await expect(bo.locator('.workspace-name')).toHaveText('Newsroom', { timeout: 20_000 });
  await bo.evaluate(() => (window.location.hash = '#/home'));

  // Ann mentions Bo in the page; Bo, elsewhere in the app, sees it arrive.
  await ann.getByRole('textbox', { name: 'Page content' }).click();
  await ann.keyboard.press('Control+End');
  await ann.keyboard.type('Ask @Bo');
  await ann.getByRole('listbox', { name: 'Mention' }).getByRole('option', { name: 'Bo', exact: true }).click();
  const boInbox = tree(bo).getByRole('button', { name: /Inbox/ });
  await expect(boInbox.getByLabel('1 unread')).toBeVisible({ timeout: 15_000 });
  await boInbox.click();
  const mention = bo.getByRole('button', { name: /Ann mentioned you in “Plans”/ });
  await expect(mention).toBeVisible();
  await mention.click();
  await expect(bo.getByRole('article', { name: 'Plans' })).toBeVisible();
  await expect(bo.getByRole('textbox', { name: 'Page content' })).toContainText('@Bo');

  // Bo comments on the page; Ann replies in his thread; Bo hears of the reply.
  const comments = (p: Page) => p.getByRole('complementary', { name: 'Comments' });
  await bo.getByRole('button', { name: 'Show comments' }).click();
  await comments(bo).getByRole('button', { name: 'Comment on the page' }).click();
  await comments(bo).getByRole('textbox', { name: 'Add a comment…' }).fill('Which part first?');
  await comments(bo).getByRole('textbox', { name: 'Add a comment…' }).press('Enter');
  await ann.getByRole('button', { name: 'Show comments' }).click();
  const reply = comments(ann).getByRole('textbox', { name: 'Reply…' });
  await expect(reply).toBeVisible();
  await reply.fill('The intro');
  await reply.press('Enter');
  await bo.evaluate(() => (window.location.hash = '#/inbox'));
  await expect(bo.getByRole('button', { name: /Ann replied to a comment on “Plans”/ })).toBeVisible({ timeout: 15_000 });
  await expect(tree(bo).getByRole('button', { name: /Inbox/ }).getByLabel('1 unread')).toBeVisible();

  // Both stay in Bo's inbox after a reload, the one he opened marked read; Ann got nothing for her own words.
  await bo.reload();
  await bo.waitForFunction(() => '__app' in window);
  await expect(bo.getByRole('button', { name: /Ann replied to a comment on “Plans”/ })).toBeVisible();
  await expect(bo.locator('.inbox-item.unread')).toHaveCount(1);
  await expect(bo.locator('.inbox-item')).toHaveCount(2);
  await ann.evaluate(() => (window.location.hash = '#/inbox'));
  await expect(ann.getByText("You're all caught up. Reminders, mentions, replies and pages shared with you show up here.")).toBeVisible();
  await ann.context().close();
  await bo.context().close();
});

test('a reminder in a shared workspace fires on each person’s device, once however many windows are open', async ({ browser }) => {
  const ann = await newVisitor(browser, server.url);
  await signUpQuietly(ann, 'Ann', 'ann.remind@example.com');
  const workspaceId = await openNewWorkspace(ann, 'Clinic');
  const token = await ann.evaluate(async (id) => {
    const res = await fetch(`/api/workspaces/${id}/invites`, { method: 'POST', headers: { 'content-type': 'application/json', 'x-tesk-request': '1' }, body: '{"role":"member"}' });
    return ((await res.json()) as { token: string }).token;
  }, workspaceId);
  const bo = await newVisitor(browser, server.url);
  await signUpQuietly(bo, 'Bo', 'bo.remind@example.com');
  await openShell(bo, `/?debug#/invite/${token}`);
  await bo.getByRole('button', { name: 'Join workspace' }).click();
  await expect(bo.locator('.workspace-name')).toHaveText('Clinic', { timeout: 20_000 });

  // Ann sets a reminder that is already due; it syncs to Bo with the page.
  await ann.evaluate(async () => {
    const app = window.__app!;
    const id = app.createPage(null, 'Dentist');
    app.store.syncReminders(id, [{ id: 'mention-dentist', at: Date.now() - 60_000, label: 'Remind: Today' }]);
    await app.registry.flushAll();
  });
  await expect(tree(bo).getByRole('treeitem', { name: 'Dentist' })).toBeVisible();
  // Ann has a second window of the workspace; both start again, and each checks as it starts.
  const annToo = await ann.context().newPage();
  await openShell(annToo);
  await Promise.all([ann.reload(), annToo.reload(), bo.reload()]);
  const items = (p: Page) => p.evaluate((ws) => [window.__app!.deviceInbox.items(ws).length, window.__app!.store.inboxItems().length], workspaceId);
  for (const p of [ann, annToo, bo]) {
    await p.waitForFunction(() => '__app' in window);
    await expect.poll(() => items(p), { timeout: 20_000 }).toEqual([1, 0]);
  }
  await expect(bo.getByRole('status').filter({ hasText: '⏰ Today · Dentist' })).toBeVisible();

  // Fired on this device for good: starting again fires nothing more. Both of Ann's windows list the one item.
  await Promise.all([ann.reload(), annToo.reload()]);
  for (const p of [ann, annToo]) {
    await p.waitForFunction(() => '__app' in window);
    await tree(p).getByRole('button', { name: /^Inbox/ }).click();
    await expect(p.locator('.inbox-item')).toHaveCount(1);
    await expect(p.locator('.inbox-item')).toContainText('Reminder: Today');
    expect(await items(p)).toEqual([1, 0]);
  }
  for (const p of [ann, bo]) await p.context().close();
});

test('a guest made a member starts again on the whole workspace, and the owner’s pages stay as they were', async ({ browser }) => {
  const ann = await newVisitor(browser, server.url);
  await signUpQuietly(ann, 'Ann', 'ann.promote@example.com');
  const workspaceId = await openNewWorkspace(ann, 'Atelier');
  const shared = await pageWithText(ann, 'Brief', 'For Gus.');
  await pageWithText(ann, 'Budget', 'Members only.');
  const token = await ann.evaluate(
    async ({ id, pageId }) => {
      const res = await fetch(`/api/workspaces/${id}/invites`, {
        method: 'POST',
        headers: { 'content-type': 'application/json', 'x-tesk-request': '1' },
        body: JSON.stringify({ role: 'guest', pageId, level: 'edit' }),
      });
      return ((await res.json()) as { token: string }).token;
    },
    { id: workspaceId, pageId: shared },
  );
  const gus = await newVisitor(browser, server.url);
  await signUpQuietly(gus, 'Gus', 'gus.promote@example.com');
  await openShell(gus, `/?debug#/invite/${token}`);
  await gus.getByRole('button', { name: 'Join workspace' }).click();
  await expect(tree(gus).getByRole('heading', { name: 'Shared with you' })).toBeVisible({ timeout: 20_000 });
  await expect(tree(gus).getByRole('treeitem', { name: 'Brief' })).toBeVisible();
  await expect(tree(gus).getByRole('treeitem', { name: 'Budget' })).toHaveCount(0);

  // Ann makes Gus a member from Settings › Members.
  await ann.getByRole('button', { name: 'Settings' }).first().click();
  await ann.getByRole('button', { name: 'Members' }).click();
  const restarted = gus.waitForEvent('load');
  await ann.getByRole('combobox', { name: 'Role of Gus' }).selectOption({ label: 'Member' });
  await restarted;
  await gus.waitForFunction(() => '__app' in window);
  await expect(tree(gus).getByRole('heading', { name: 'Workspace' })).toBeVisible({ timeout: 20_000 });
  await expect(tree(gus).getByRole('treeitem', { name: 'Budget' })).toBeVisible();
  await ann.keyboard.press('Escape');

  // Gus edits as a member; Ann's tree keeps its two pages, with their titles, and gets his change.
  await gus.evaluate((id) => window.__app!.store.updatePage(id, { title: 'Brief v2' }), shared);
  await expect(tree(ann).getByRole('treeitem', { name: 'Brief v2' })).toBeVisible();
  await ann.reload();
  await ann.waitForFunction(() => '__app' in window);
  await expect.poll(() => ann.evaluate(() => window.__app!.store.allPages().map((p) => p.title).sort())).toEqual(['Brief v2', 'Budget']);
  for (const p of [ann, gus]) await p.context().close();
});
