import { test as base, expect, type Page } from '@playwright/test';

// These journeys start the app the way a user does, without the shared fixture that turns the intro off.
const test = base;

const intro = (page: Page) => page.getByRole('dialog', { name: 'Tesk is starting' });

async function setPrefs(page: Page, patch: Record<string, unknown>): Promise<void> {
  await page.evaluate((p) => {
    const stored = JSON.parse(localStorage.getItem('workspace-prefs') ?? '{}') as Record<string, unknown>;
    localStorage.setItem('workspace-prefs', JSON.stringify({ ...stored, ...p }));
  }, patch);
}

test('a fresh start plays the intro, any key starts and skips it, and it lands in "My first map"', async ({ page }) => {
  await page.goto('/?debug');
  const dialog = intro(page);
  // Outside the desktop app the sound needs a key first.
  await expect(dialog.getByText('PRESS ANY KEY')).toBeVisible();
  await expect(dialog.getByText('or click to start')).toBeVisible();
  // The rest of the window is out of reach while it plays.
  await expect(page.locator('#root')).toHaveAttribute('inert', '');
  await page.keyboard.press('Shift');
  await expect(dialog.getByText('PRESS ANY KEY')).toBeVisible();
  await page.keyboard.press('Enter');
  await expect(dialog.getByRole('heading', { name: 'TESK' })).toBeVisible();
  await expect(dialog.getByText('TESK · NEURAL SYSTEM v1.0')).toBeVisible();
  await page.keyboard.press('a');
  await expect(dialog).toHaveCount(0);
  await expect(page.locator('#root')).not.toHaveAttribute('inert', '');
  await expect(page).toHaveURL(/#\/page\//);
  const id = decodeURIComponent(new URL(page.url()).hash.slice('#/page/'.length));
  expect(await page.evaluate((pid) => (window as unknown as { __app: { store: { getPage(id: string): { title: string; kind: string } } } }).__app.store.getPage(pid), id)).toMatchObject({
    title: 'My first map',
    kind: 'neuralMap',
  });

  // The next start opens the same map rather than making another.
  await page.goto('/?debug');
  await page.getByRole('button', { name: 'Skip intro' }).click();
  await expect(intro(page)).toHaveCount(0);
  await expect(page).toHaveURL(new RegExp(`#/page/${id}$`));
  const maps = await page.evaluate(() =>
    (window as unknown as { __app: { store: { everyPage(): { kind: string | null; title: string }[] } } }).__app.store
      .everyPage()
      .filter((p) => p.kind === 'neuralMap')
      .map((p) => p.title),
  );
  expect(maps).toEqual(['My first map']);
});

test('without sound and with reduced motion the intro plays by itself for a moment and ends', async ({ page }) => {
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto('/');
  await setPrefs(page, { introSound: false });
  await page.goto('/?debug');
  const dialog = intro(page);
  await expect(dialog.getByRole('heading', { name: 'TESK' })).toBeVisible();
  await expect(dialog.getByRole('button', { name: 'Skip', exact: true })).toBeVisible();
  // The simple stage: no tilt or sweep, and it ends after 1400 ms without a fade.
  await expect(dialog).toHaveClass(/intro-simple/);
  await expect(dialog).toHaveCount(0, { timeout: 5000 });
  await expect(page).toHaveURL(/#\/page\//);
});

test('a link to a page opens that page with no intro, and with the intro off a start opens the start page', async ({ page }) => {
  await page.goto('/?debug#/home');
  await expect(page.getByRole('heading', { name: /Good (morning|afternoon|evening)/ })).toBeVisible();
  await expect(intro(page)).toHaveCount(0);

  await page.getByRole('button', { name: 'Settings', exact: true }).first().click();
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await settings.getByRole('navigation', { name: 'Settings sections' }).getByRole('button', { name: 'Start-up' }).click();
  const sw = settings.getByRole('switch', { name: 'Play intro on launch' });
  await sw.click();
  await expect(sw).toHaveAttribute('aria-checked', 'false');
  await expect(settings.getByRole('switch', { name: 'Intro sound' })).toHaveCount(0);

  await page.goto('/?debug');
  await expect(page).toHaveURL(/#\/page\//);
  await expect(page).toHaveTitle(/Getting started/);
  await expect(intro(page)).toHaveCount(0);
});

test.describe('map cards', () => {
  test('rename, duplicate and trash a map from its card, with Undo, surviving a reload', async ({ page }) => {
    await page.goto('/');
    await setPrefs(page, { intro: false });
    await page.goto('/?debug#/maps');
    await page.getByRole('button', { name: 'New map' }).click();
    await expect(page).toHaveURL(/#\/page\//);
    await page.goto('/?debug#/maps');

    const card = (name: string) => page.getByRole('button', { name: new RegExp(`^${name.replace(/[()]/g, '\\$&')}, edited`) });
    const options = async (name: string) => {
      await card(name).hover();
      await page.getByRole('button', { name: `Options for ${name}`, exact: true }).click();
      return page.getByRole('menu', { name: 'Map options' });
    };

    await (await options('Untitled map')).getByRole('menuitem', { name: 'Rename' }).click();
    const rename = page.getByRole('dialog', { name: 'Rename map' });
    const field = rename.getByRole('textbox', { name: 'Map name' });
    await expect(field).toHaveAttribute('placeholder', 'Untitled map');
    await field.fill('  Cardiology  ');
    await field.press('Enter');
    await expect(rename).toHaveCount(0);
    await expect(card('Cardiology')).toBeVisible();

    await (await options('Cardiology')).getByRole('menuitem', { name: 'Duplicate' }).click();
    await expect(page.getByText('Map duplicated')).toBeVisible();
    await expect(card('Cardiology (copy)')).toBeVisible();

    await (await options('Cardiology (copy)')).getByRole('menuitem', { name: 'Move to Trash' }).click();
    await expect(page.getByText('Map moved to Trash')).toBeVisible();
    await expect(card('Cardiology (copy)')).toHaveCount(0);
    await page.getByRole('button', { name: 'Undo' }).click();
    await expect(card('Cardiology (copy)')).toBeVisible();

    await (await options('Cardiology')).getByRole('menuitem', { name: 'Move to Trash' }).click();
    await expect(card('Cardiology')).toHaveCount(0);

    await page.reload();
    await expect(card('Cardiology (copy)')).toBeVisible();
    await expect(card('Cardiology')).toHaveCount(0);
    await (await options('Cardiology (copy)')).getByRole('menuitem', { name: 'Open' }).click();
    await expect(page).toHaveURL(/#\/page\//);
    await expect(page).toHaveTitle(/Cardiology \(copy\)/);
  });
});
