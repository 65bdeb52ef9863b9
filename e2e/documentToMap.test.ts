import type { Page } from '@playwright/test';
import { makePdf, REPORT_BOOKMARKS, REPORT_PAGES } from '../maps/fromDocument/testing';
import { test, expect, openApp } from './fixtures';

// Maps made from documents: a workspace page's headings and lists, and PDFs
// read on this device (bookmarks, type sizes, damaged, locked and long files).

/** Each idea of the open map as "title < parent title", read from its stored document. */
async function treeOf(page: Page): Promise<string[]> {
  return page.evaluate(async () => {
    const id = location.hash.replace('#/page/', '').split('/')[0];
    return window.__app!.registry.with(`page:${id}`, (doc) => {
      const nodes = doc.getMap('nmNodes');
      const title = (key: unknown) => (typeof key === 'string' ? String((nodes.get(key) as { get(k: string): unknown } | undefined)?.get('title') ?? '') : '');
      const out: string[] = [];
      nodes.forEach((value, key) => out.push(`${title(key)} < ${title((value as { get(k: string): unknown }).get('parentId'))}`));
      return out.sort();
    });
  });
}

async function newMap(page: Page) {
  await openApp(page, '/?debug#/maps');
  await page.getByRole('button', { name: 'New map' }).click();
  const canvas = page.getByRole('tree', { name: 'Untitled map' });
  await expect(canvas.getByRole('treeitem', { name: 'Central idea' })).toBeVisible();
  return canvas;
}

/** Chooses "Map a PDF…" and hands the file chooser a PDF made by the test. */
async function mapPdf(page: Page, name: string, bytes: Uint8Array) {
  await page.getByRole('button', { name: 'AI assist (preview)' }).click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('menuitem', { name: 'Map a PDF…' }).click();
  await (await chooser).setFiles({ name, mimeType: 'application/pdf', buffer: Buffer.from(bytes) });
}

test('“Getting started” becomes a map of its headings and lists, kept through a reload', async ({ page }) => {
  const canvas = await newMap(page);
  await page.getByRole('button', { name: 'AI assist (preview)' }).click();
  await page.getByRole('menuitem', { name: 'Map a workspace page…' }).click();
  const picker = page.getByRole('dialog', { name: 'Page to map' });
  await picker.getByRole('textbox', { name: 'Search pages…' }).fill('Getting');
  // Map pages are never offered.
  await expect(picker.getByRole('option', { name: /Untitled/ })).toHaveCount(0);
  await picker.getByRole('option', { name: /Getting started/ }).click();

  const panel = page.getByRole('region', { name: 'AI suggestions' });
  await expect(panel.getByRole('heading', { name: /^\d+ ideas from “Getting started”$/ })).toBeVisible();
  await expect(panel).toContainText('Built from the page’s headings and lists.');
  await expect(canvas.getByRole('treeitem', { name: 'Suggested: The basics' })).toBeVisible();
  await panel.getByRole('button', { name: 'Accept all' }).click();
  await expect(page.getByText(/^Added \d+ ideas$/)).toBeVisible();
  await expect(canvas.getByRole('treeitem', { name: 'The basics', exact: true })).toBeVisible();
  // The user's own material is not marked for checking.
  await expect(canvas.getByRole('treeitem', { name: 'The basics', exact: true })).not.toHaveClass(/\bis-ai\b/);

  await expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();
  await page.reload();
  await expect(canvas.getByRole('treeitem', { name: 'Markdown shortcuts', exact: true })).toBeVisible();
  const tree = await treeOf(page);
  expect(tree).toContain('Getting started < Central idea');
  expect(tree).toContain('The basics < Getting started');
  expect(tree).toContain('Markdown shortcuts < Getting started');
  expect(tree).toContain('Open this page < The basics');
});

test('a PDF with bookmarks, and one with headings of two sizes, become the expected trees', async ({ page }) => {
  const workers: string[] = [];
  page.on('worker', (worker) => workers.push(worker.url()));
  const canvas = await newMap(page);
  await mapPdf(page, 'report.pdf', await makePdf(REPORT_PAGES, { title: 'Field report', bookmarks: REPORT_BOOKMARKS }));
  const panel = page.getByRole('region', { name: 'AI suggestions' });
  await expect(panel.getByRole('heading', { name: '6 ideas from “Field report”' })).toBeVisible();
  await expect(panel).toContainText('Read on this device from the PDF’s bookmarks. No AI was used.');
  // The file was parsed in pdf.js's worker, served from the app itself.
  expect(workers.some((url) => /\/assets\/pdf\.worker[^/]*\.mjs$/.test(url) && url.startsWith(new URL(page.url()).origin))).toBe(true);
  await panel.getByRole('button', { name: 'Accept all' }).click();
  await expect(canvas.getByRole('treeitem', { name: 'Insects', exact: true })).toBeVisible();
  expect(await treeOf(page)).toEqual(
    ['Central idea < ', 'Field report < Central idea', 'Soil and water < Field report', 'Samples < Soil and water', 'Plants and animals < Field report', 'Birds < Plants and animals', 'Insects < Plants and animals'].sort(),
  );
  await page.getByRole('toolbar', { name: 'Map tools' }).getByRole('button', { name: 'Undo', exact: true }).click();
  await expect(canvas.getByRole('treeitem', { name: 'Insects', exact: true })).toHaveCount(0);

  // Without bookmarks the type sizes give the levels; the lone largest line is the title.
  await mapPdf(page, 'field.pdf', await makePdf(REPORT_PAGES));
  await expect(panel.getByRole('heading', { name: '8 ideas from “Field report”' })).toBeVisible();
  await expect(panel).toContainText('Read on this device from its headings (by type size). No AI was used.');
  await panel.getByRole('button', { name: 'Accept all' }).click();
  await expect(canvas.getByRole('treeitem', { name: 'Sand further out', exact: true })).toBeVisible();
  await expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();
  await page.reload();
  await expect(canvas.getByRole('treeitem', { name: 'Sand further out', exact: true })).toBeAttached();
  expect(await treeOf(page)).toEqual(
    [
      'Central idea < ',
      'Field report < Central idea',
      'Soil and water < Field report',
      'Samples < Soil and water',
      'Clay near the bank < Samples',
      'Sand further out < Samples',
      'Plants and animals < Field report',
      'Birds < Plants and animals',
      'Insects < Plants and animals',
    ].sort(),
  );
});

test('a damaged, a locked and a 300-page PDF each get their message, and the window keeps answering', async ({ page }) => {
  const canvas = await newMap(page);
  await mapPdf(page, 'broken.pdf', new TextEncoder().encode('%PDF-1.7 this is not really a PDF'));
  await expect(page.getByText('That file couldn’t be read as a PDF.')).toBeVisible();
  await mapPdf(page, 'locked.pdf', await makePdf(REPORT_PAGES, { password: true }));
  await expect(page.getByText('That PDF is password-protected, so it can’t be read.')).toBeVisible();
  const panel = page.getByRole('region', { name: 'AI suggestions' });
  await expect(panel).toHaveCount(0);

  const pages = Array.from({ length: 300 }, (_, i) => [{ text: 'Annual review' }, { text: `Section ${i + 1} opens with its plain text` }]);
  const long = await makePdf(pages);
  // A long read can be cancelled: nothing is shown and nothing is written.
  await mapPdf(page, 'long.pdf', long);
  await panel.getByRole('button', { name: 'Cancel' }).click();
  await expect(panel).toHaveCount(0);
  await expect(page.getByRole('button', { name: 'AI assist (preview)' })).toBeEnabled();
  await mapPdf(page, 'long.pdf', long);
  // While the pages are read the map still answers: the zoom buttons work.
  const zoom = page.getByLabel('Zoom', { exact: true });
  await page.getByRole('button', { name: 'Zoom out' }).click();
  await expect(zoom).not.toHaveText('100%');
  await expect(panel.getByRole('heading', { name: '41 ideas from “long”' })).toBeVisible({ timeout: 30_000 });
  await expect(panel).toContainText('Read on this device from the first line of each page — no headings were found in the first 80 pages. No AI was used.');
  await expect(canvas.getByRole('treeitem', { name: 'Suggested: p. 1: Section 1 opens with its plain text' })).toBeVisible();
  await panel.getByRole('button', { name: 'Dismiss suggestions' }).click();
  await expect(panel).toHaveCount(0);
  expect(await treeOf(page)).toEqual(['Central idea < ']);
});
