import { test as base, expect, type Page } from '@playwright/test';

/** Opens the app with the debug globals and waits until the shell (or the failure page) is up. */
export async function openApp(page: Page, path = '/?debug'): Promise<void> {
  await page.goto(path);
  await page.waitForFunction(() => '__app' in window || document.querySelector('[role="alert"]') !== null, null, {
    timeout: 20_000,
  });
}

export const test = base;
export { expect };
