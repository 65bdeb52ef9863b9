import { writeFileSync } from 'node:fs';
import { zipSync } from 'fflate';
import type { Page } from '@playwright/test';
import { test, expect, openApp } from './fixtures';

// Hostile files and pastes either finish or are refused quickly, or run while
// the window keeps answering: a probe timer in the page records the longest
// wait between its turns.

const enc = (s: string) => new TextEncoder().encode(s);
const MB = 1024 * 1024;

async function startProbe(page: Page): Promise<void> {
  await page.evaluate(() => {
    const w = window as unknown as { __probe: { last: number; max: number; timer: number } };
    const probe = { last: performance.now(), max: 0, timer: 0 };
    probe.timer = window.setInterval(() => {
      const now = performance.now();
      probe.max = Math.max(probe.max, now - probe.last);
      probe.last = now;
    }, 50);
    w.__probe = probe;
  });
}

/** The longest wait the probe saw, in milliseconds. */
async function longestGap(page: Page): Promise<number> {
  return page.evaluate(() => {
    const probe = (window as unknown as { __probe: { last: number; max: number; timer: number } }).__probe;
    clearInterval(probe.timer);
    return Math.max(probe.max, performance.now() - probe.last);
  });
}

async function openImport(page: Page, source: string) {
  await page.getByRole('navigation', { name: 'Sidebar' }).getByRole('button', { name: 'Import', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Import' });
  await dialog.getByText(source, { exact: true }).click();
  await expect(dialog.getByRole('radio', { name: source })).toBeChecked();
  return dialog;
}

const pageTitles = (page: Page) => page.evaluate(() => window.__app!.store.allPages().map((p) => p.title));

// Written to disk and picked by path, so that handing the browser a large file costs the page nothing.
type Input = string;
function file(name: string, data: string | Uint8Array): Input {
  const path = test.info().outputPath(name);
  writeFileSync(path, typeof data === 'string' ? enc(data) : data);
  return path;
}

/** A Word document whose body is unclosed tags: a kilobyte zipped. */
function brokenWordFile(): Input {
  const types = '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>';
  const rels = '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>';
  const docx = zipSync({ '[Content_Types].xml': enc(types), '_rels/.rels': enc(rels), 'word/document.xml': enc('<w:p>'.repeat(40000)) }, { level: 9 });
  return file('Broken.docx', docx);
}

const cases: { title: string; source: string; files: () => Input[]; expected: string | RegExp; within: number }[] = [
  { title: 'a Word file of unclosed tags is skipped', source: 'Word', files: () => [brokenWordFile()], expected: 'Nothing in those files could be imported.', within: 3000 },
  {
    title: 'Markdown of emphasis noise, a list nested 1,000 deep and quotes nested 1,000 deep import',
    source: 'Markdown',
    files: () => [
      file('Noise.md', '[*_`'.repeat(16 * 1024)),
      file('Deep list.md', Array.from({ length: 1000 }, (_, i) => '  '.repeat(i) + `- item ${i}`).join('\n')),
      file('Deep quote.md', '>'.repeat(1000) + ' deep'),
    ],
    expected: 'Imported 3 pages.',
    within: 20000,
  },
  {
    title: 'a CSV of 5,000 columns is refused',
    source: 'CSV',
    files: () => [file('Wide.csv', [0, 1, 2].map((r) => Array.from({ length: 5000 }, (_, i) => `r${r}c${i}`).join(',')).join('\n'))],
    expected: 'Wide.csv has more than 500 columns; CSV files can have at most 500.',
    within: 3000,
  },
  {
    title: 'a CSV of 300,000 rows is refused',
    source: 'CSV',
    files: () => [file('Long.csv', ['name,n', ...Array.from({ length: 300000 }, (_, i) => `row ${i},${i}`)].join('\n'))],
    expected: 'Long.csv has more than 100,000 rows; CSV files can have at most 100,000.',
    within: 3000,
  },
  {
    title: 'binary noise named .csv is refused',
    source: 'CSV',
    files: () => {
      let seed = 11;
      const noise = Uint8Array.from({ length: 64 * 1024 }, () => ((seed = (seed * 1103515245 + 12345) & 0x7fffffff) >> 16) & 0xff);
      return [file('Noise.csv', noise)];
    },
    expected: "Noise.csv isn't a UTF-8 text file, so it can't be imported.",
    within: 3000,
  },
  {
    title: 'HTML of 5,000 nested divs imports',
    source: 'HTML',
    files: () => [file('Nested.html', '<title>Nested</title>' + '<div>'.repeat(5000) + 'deep text' + '</div>'.repeat(5000))],
    expected: 'Imported 1 page.',
    within: 3000,
  },
  {
    title: 'a 20 MB HTML file is refused',
    source: 'HTML',
    files: () => [file('Huge.html', '<p>' + 'All work and no play. '.repeat(Math.ceil((20 * MB) / 22)) + '</p>')],
    expected: 'Huge.html is larger than 16 MB; Markdown and HTML files can be at most 16 MB each.',
    within: 3000,
  },
];

for (const c of cases) {
  test(`import: ${c.title}, while the window keeps answering`, async ({ page }) => {
    await openApp(page, '/?debug#/home');
    const dialog = await openImport(page, c.source);
    const input = c.files();
    await startProbe(page);
    await dialog.getByTestId('import-files').setInputFiles(input);
    const started = Date.now();
    await expect(dialog.locator('.import-error, .import-result')).toContainText(c.expected, { timeout: c.within + 10_000 });
    const took = Date.now() - started;
    const gap = await longestGap(page);
    expect(took, 'finished or refused in time').toBeLessThan(c.within);
    expect(gap, 'the longest wait of the probe timer').toBeLessThan(1000);
  });
}

test('import: deep Markdown arrives with its text, and stays after a reload', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  const dialog = await openImport(page, 'Markdown');
  await dialog.getByTestId('import-files').setInputFiles([file('Deep quote.md', '>'.repeat(1000) + ' deepest words')]);
  await expect(dialog.locator('.import-result')).toContainText('Imported 1 page.');
  await dialog.getByRole('button', { name: 'Open' }).click();
  await expect(page.getByRole('textbox', { name: 'Page content' })).toContainText('deepest words');
  await page.reload();
  await expect(page.getByRole('textbox', { name: 'Page content' })).toContainText('deepest words');
});

test('import: a 10 MB Markdown file imports while the window keeps answering', async ({ page }) => {
  test.setTimeout(300_000);
  await openApp(page, '/?debug#/home');
  const dialog = await openImport(page, 'Markdown');
  const section = (i: number) => `## Part ${i}\n\nSome **bold** words and a [link](https://example.com/${i}) in a paragraph of ordinary length.\n\n- one\n- two\n\n`;
  let text = '# Big\n\n';
  for (let i = 0; text.length < 10 * MB; i++) text += section(i);
  await startProbe(page);
  await dialog.getByTestId('import-files').setInputFiles([file('Big.md', text)]);
  await expect(dialog.locator('.import-result')).toContainText('Imported 1 page.', { timeout: 280_000 });
  expect(await longestGap(page), 'the longest wait of the probe timer').toBeLessThan(1000);
  expect(await pageTitles(page)).toContain('Big');
});

test('import: Cancel stops an import of several files and leaves none of its pages, also after a reload', async ({ page }) => {
  test.setTimeout(120_000);
  await openApp(page, '/?debug#/home');
  const before = await pageTitles(page);
  const dialog = await openImport(page, 'Markdown');
  const long = (i: number) => `# Long ${i}\n\n` + 'A paragraph of words that goes on for a while.\n\n'.repeat(40000);
  await dialog.getByTestId('import-files').setInputFiles([1, 2, 3, 4].map((i) => file(`Long ${i}.md`, long(i))));
  await expect(dialog.getByRole('status')).toContainText(/Importing \d of 4 files…/);
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  await expect(dialog.locator('.import-result')).toHaveText('Import cancelled.');
  expect((await pageTitles(page)).filter((t) => t.startsWith('Long '))).toEqual([]);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  expect((await pageTitles(page)).sort()).toEqual([...before].sort());
});

for (const kind of ['text/plain', 'text/html'] as const) {
  test(`paste: 10 MB of ${kind} is refused at once with the limit`, async ({ page }) => {
    await openApp(page, '/?debug');
    const id = await page.evaluate(() => window.__app!.createPage(null, 'Paste target'));
    await page.evaluate((pageId) => (window.location.hash = `#/page/${pageId}`), id);
    const content = page.getByRole('textbox', { name: 'Page content' });
    await content.click();
    await startProbe(page);
    const took = await page.evaluate((type) => {
      const line = type === 'text/html' ? '<p>Some <b>pasted</b> words</p>\n' : '# Some pasted words\n- and a list\n';
      const data = new DataTransfer();
      data.setData(type, line.repeat(Math.ceil((10 * 1024 * 1024) / line.length)));
      const started = performance.now();
      document.querySelector('.ProseMirror')!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      return performance.now() - started;
    }, kind);
    await expect(page.getByText('Pastes are limited to 1 MB of text; import a longer text as a file instead.')).toBeVisible();
    expect(took).toBeLessThan(3000);
    expect(await longestGap(page)).toBeLessThan(1000);
    await expect(content).not.toContainText('pasted');
  });
}
