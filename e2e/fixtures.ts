import { test as base, expect, type Page } from '@playwright/test';

/** Opens the app with the debug globals and waits until the shell (or the failure page) is up. */
export async function openApp(page: Page, path = '/?debug'): Promise<void> {
  await page.goto(path);
  // The shell marks when its shortcuts listen; the application object alone comes a moment earlier.
  await page.waitForFunction(
    () => ('__app' in window && 'shellReady' in document.documentElement.dataset) || document.querySelector('[role="alert"]') !== null,
    null,
    {
      timeout: 20_000,
    },
  );
}

/**
 * Journeys start with the launch intro off (it takes any key to skip and opens a map),
 * unless a journey stored its own choice; e2e/intro.test.ts drives the intro itself.
 * Likewise the maps' living animation: breathing cards never hold still for a click.
 */
export const test = base.extend({
  page: async ({ page }, provide) => {
    await page.addInitScript(() => {
      const key = 'workspace-prefs';
      try {
        const stored = JSON.parse(localStorage.getItem(key) ?? '{}') as Record<string, unknown>;
        if (stored && typeof stored === 'object' && !('intro' in stored)) localStorage.setItem(key, JSON.stringify({ ...stored, intro: false }));
      } catch {
        // Damaged prefs are the app's to handle.
      }
      const maps = 'tesk.neuralMaps.prefs';
      try {
        const stored = JSON.parse(localStorage.getItem(maps) ?? '{}') as Record<string, unknown>;
        if (stored && typeof stored === 'object' && !('animation' in stored)) localStorage.setItem(maps, JSON.stringify({ ...stored, animation: false }));
      } catch {
        // as above
      }
    });
    await provide(page);
  },
});
export { expect };
