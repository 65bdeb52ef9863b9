import { test, expect } from './fixtures';
import type { Locator, Page } from '@playwright/test';

/** One way the window can look: its size (the usual desktop one, or the smallest the host allows) and its theme. */
export interface Look {
  readonly name: string;
  readonly width: number;
  readonly height: number;
  readonly colorScheme: 'light' | 'dark';
}

/** The largest usual window and the host's minimum size, each in light and dark. */
export const LOOKS: readonly Look[] = [
  { name: 'large-light', width: 1440, height: 900, colorScheme: 'light' },
  { name: 'large-dark', width: 1440, height: 900, colorScheme: 'dark' },
  { name: 'smallest-light', width: 720, height: 480, colorScheme: 'light' },
  { name: 'smallest-dark', width: 720, height: 480, colorScheme: 'dark' },
];

/** Declares the journeys `body` adds once for every look, each in its own group with that window and theme. */
export function forEachLook(body: (look: Look) => void): void {
  for (const look of LOOKS) {
    test.describe(`at ${look.width} × ${look.height}, ${look.colorScheme}`, () => {
      test.use({ viewport: { width: look.width, height: look.height }, colorScheme: look.colorScheme });
      body(look);
    });
  }
}

/** Fails unless the element's box lies wholly inside the window (nothing of it cut off). */
export async function expectInWindow(page: Page, target: Locator): Promise<void> {
  await expect(target).toBeVisible();
  const box = await target.boundingBox();
  expect(box, 'the element is drawn').not.toBeNull();
  const size = page.viewportSize()!;
  expect(box!.x, 'left edge inside the window').toBeGreaterThanOrEqual(-0.5);
  expect(box!.y, 'top edge inside the window').toBeGreaterThanOrEqual(-0.5);
  expect(box!.x + box!.width, 'right edge inside the window').toBeLessThanOrEqual(size.width + 0.5);
  expect(box!.y + box!.height, 'bottom edge inside the window').toBeLessThanOrEqual(size.height + 0.5);
}

/** Fails when the element's text is cut by its own box (clipped or ellipsised sideways). */
export async function expectTextWhole(target: Locator): Promise<void> {
  const over = await target.evaluate((el) => el.scrollWidth - el.clientWidth);
  expect(over, 'the text fits its box').toBeLessThanOrEqual(1);
}

/** A screenshot of the window for a person to look at, named by the journey and the look. */
export async function snapshot(page: Page, name: string, look: Look): Promise<void> {
  // Finished fades, so the picture shows what stays on screen.
  await page.screenshot({ path: `test-results/looks/${name}-${look.name}.png`, animations: 'disabled' });
}
