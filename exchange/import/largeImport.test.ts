// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { PAGES_PER_STEP, type ImportProgress } from './context';
import { progressText } from './dialogModel';
import { runImport, type ImporterId } from './importers';
import { docx, files, importTestApp, type ImportTestApp } from './testApp';

// A large import must cost a constant amount per page. The costs that grew with the
// square of the pages were the store's notifications (each listener looks over every
// page) and the search index seeing a new workspace version for every page's text.

const PAGES = 600;
const FOLDERS = 6;

/** Where note i sits, and the relative link from it to the next note, in the folder beside it. */
const pathOf = (i: number, ext: string) => `Notes/Area ${i % FOLDERS}/Note ${i}.${ext}`;
const nextLink = (i: number, ext: string) => `../Area%20${(i + 1) % FOLDERS}/Note%20${(i + 1) % PAGES}.${ext}`;

const markdown = (i: number) => `# Note ${i}\n\nText of ${i} and a [link](${nextLink(i, 'md')}).\n`;
const html = (i: number) => `<html><head><title>Note ${i}</title></head><body><h1>Note ${i}</h1><p>Text of ${i} and a <a href="${nextLink(i, 'html')}">link</a>.</p></body></html>`;

function folder(ext: string, page: (i: number) => string): Record<string, string> {
  const out: Record<string, string> = {};
  for (let i = 0; i < PAGES; i++) out[pathOf(i, ext)] = page(i);
  return out;
}

const range = (n: number) => Array.from({ length: n }, (_, i) => i);

const enex = (): Record<string, string> => ({
  'Notes.enex': `<?xml version="1.0"?><en-export>${range(PAGES)
    .map((i) => `<note><title>Note ${i}</title><tag>t${i % 3}</tag><content><![CDATA[<en-note><div>Text of ${i}</div></en-note>]]></content></note>`)
    .join('')}</en-export>`,
});

/** A space whose index lists every page, each under the one before it in groups of ten. */
const confluence = (): Record<string, string> => {
  const groups = range(PAGES / 10).map((g) => `<li><a href="P${g * 10}.html">Note ${g * 10}</a><ul>${range(9).map((k) => `<li><a href="P${g * 10 + k + 1}.html">Note ${g * 10 + k + 1}</a></li>`).join('')}</ul></li>`);
  const out: Record<string, string> = { 'S/index.html': `<html><head><title>Space</title></head><body><ul>${groups.join('')}</ul></body></html>` };
  for (const i of range(PAGES)) out[`S/P${i}.html`] = `<html><body><div id="main-content"><p>Text of ${i} and <a href="P${(i + 1) % PAGES}.html">next</a>.</p></div></body></html>`;
  return out;
};

/** Imports while counting what a large import must keep few: notifications, pages looked over, versions the index sees. */
async function countedImport(importer: ImporterId, input: Record<string, string | Uint8Array>) {
  const app: ImportTestApp = await importTestApp();
  let notifications = 0;
  // What a sidebar or a view does on each notification: look over every page.
  let pagesLookedAt = 0;
  const stop = app.store.subscribe(() => {
    notifications++;
    pagesLookedAt += app.store.allPages().length;
  });
  const versions = new Set<number>();
  const texts = new Map<string, string>();
  const index = {
    setText: (id: string, text: string) => {
      // The search index re-reads the workspace's facts whenever the version moved since it last did.
      versions.add(app.store.getVersion());
      texts.set(id, text);
    },
  };
  const stats = await runImport({ ...app, index }, files(input), importer, null, app.saveFile);
  stop();
  return { app, stats, notifications, pagesLookedAt, versions, texts };
}

/** Notifications of a large import: a step to make the pages, a step to link them, per PAGES_PER_STEP pages, and a few besides. */
const STEPS = 2 * Math.ceil(PAGES / PAGES_PER_STEP) + 2;

describe('a large import', () => {
  it.each<[string, ImporterId, Record<string, string>]>([
    ['Markdown', 'markdown', folder('md', markdown)],
    ['HTML', 'html', folder('html', html)],
  ])('%s folder: the store notifies once per step of pages, and the index sees one workspace version per step', async (_, importer, input) => {
    const { app, stats, notifications, pagesLookedAt, versions, texts } = await countedImport(importer, input);
    expect(stats.pages).toBe(PAGES + FOLDERS);
    expect(stats.rootIds).toHaveLength(FOLDERS);
    expect(notifications).toBeLessThanOrEqual(STEPS);
    expect(pagesLookedAt).toBeLessThanOrEqual(STEPS * (PAGES + FOLDERS));
    expect(versions.size).toBeLessThanOrEqual(Math.ceil(PAGES / PAGES_PER_STEP));
    // Every page got its text, and its link as a mention of the next note.
    expect(texts.size).toBe(PAGES);
    const note = (i: number) => app.pageTitled(`Note ${i}`);
    expect(texts.get(note(7).id)).toContain('Text of 7');
    expect(note(7).links).toEqual([note(8).id]);
    expect(app.store.backlinks(note(0).id).map((p) => p.title)).toEqual([`Note ${PAGES - 1}`]);
    // No page is left open for the grace period, and what was written reads back.
    expect(app.openDocs()).toEqual(['workspace']);
    expect((await app.blocksOf(note(7).id)).length).toBeGreaterThan(0);
  }, 60_000);

  it.each<[string, ImporterId, () => Record<string, string>, number]>([
    ['Evernote notes', 'enex', enex, PAGES],
    ['a Confluence space', 'confluence', confluence, PAGES + 1],
  ])('%s: the store notifies once per step of pages', async (_, importer, input, pages) => {
    const { app, stats, notifications, versions, texts } = await countedImport(importer, input());
    expect(stats.pages).toBe(pages);
    expect(notifications).toBeLessThanOrEqual(STEPS + 2);
    expect(versions.size).toBeLessThanOrEqual(Math.ceil(PAGES / PAGES_PER_STEP));
    expect(texts.size).toBe(PAGES);
    expect(texts.get(app.pageTitled('Note 42').id)).toContain('Text of 42');
    expect(app.openDocs()).toEqual(['workspace']);
  }, 60_000);
});

describe('a Word import of several documents', () => {
  it('makes their pages in one step and hands their texts over in one more', async () => {
    const DOCUMENTS = 6;
    const input = Object.fromEntries(range(DOCUMENTS).map((i) => [`Doc ${i}.docx`, docx(`<w:p><w:r><w:t>Text of ${i}</w:t></w:r></w:p>`, 0)]));
    const { app, stats, notifications, versions, texts } = await countedImport('docx', input);
    expect(stats.pages).toBe(DOCUMENTS);
    expect(app.childTitles(null)).toEqual(range(DOCUMENTS).map((i) => `Doc ${i}`));
    expect(notifications).toBe(2);
    expect(versions.size).toBe(1);
    expect(texts.get(app.pageTitled('Doc 4').id)).toContain('Text of 4');
    expect(app.openDocs()).toEqual(['workspace']);
  }, 60_000);
});

describe('the progress of a large import', () => {
  it.each<[string, ImporterId, Record<string, string>, number]>([
    ['Markdown folder', 'markdown', folder('md', markdown), PAGES],
    ['Evernote notes', 'enex', enex(), 1],
  ])('%s: moves through the making of its pages, then through its files', async (_, importer, input, fileCount) => {
    const app = await importTestApp();
    const shown: string[] = [];
    const onProgress = (p: ImportProgress) => {
      const text = progressText(p);
      if (shown.at(-1) !== text) shown.push(text);
    };
    await runImport(app, files(input), importer, null, app.saveFile, { onProgress });
    const making = shown.filter((t) => t.startsWith('Making'));
    expect(making).toEqual(range(Math.ceil(PAGES / PAGES_PER_STEP)).map((s) => `Making page ${s * PAGES_PER_STEP + 1} of ${PAGES}…`));
    // The pages are all made before any file's body counts as done.
    const first = shown.indexOf(making[0]);
    expect(shown.slice(first + making.length).every((t) => !t.startsWith('Making'))).toBe(true);
    expect(shown.at(-1)).toBe(fileCount > 1 ? `Importing ${fileCount} of ${fileCount} files…` : 'Importing…');
  }, 60_000);
});

describe('a large import that fails part way', () => {
  it('keeps the pages whose bodies were in, with their links, and fails with the storage message', async () => {
    const app = await importTestApp();
    const input = folder('md', markdown);
    // Note 300's body links a file that storage refuses.
    input[pathOf(300, 'md')] = `# Note 300\n\nSee [the file](big.pdf).\n`;
    input[`Notes/Area ${300 % FOLDERS}/big.pdf`] = '%PDF';
    const saveFile = () => Promise.reject(new Error('Files must be 200 MB or smaller'));
    await expect(runImport(app, files(input), 'markdown', null, saveFile)).rejects.toThrow('Files must be 200 MB or smaller');
    const note = (i: number) => app.pageTitled(`Note ${i}`);
    // Bodies go in path order: "Note 30" comes right before "Note 300" in their folder, and its link was handed over.
    expect(note(30).links).toEqual([note(31).id]);
    expect(app.store.allPages()).toHaveLength(PAGES + FOLDERS);
  }, 60_000);
});

describe('a large import cancelled part way', () => {
  type Cancelling = { onProgress?: (p: { done: number }) => void; stop?: () => void };
  it.each<[string, (app: ImportTestApp, cancel: () => void) => Cancelling]>([
    // After the first step of pages is made, before the next.
    ['while its pages are made', (app, cancel) => ({ stop: app.store.subscribe(cancel) })],
    ['while its bodies go in', (_, cancel) => ({ onProgress: ({ done }) => done >= PAGES / 2 && cancel() })],
  ])('takes back every page it made, %s', async (_, when) => {
    const app = await importTestApp();
    const before = app.store.everyPage().map((p) => p.id);
    const controller = new AbortController();
    const { onProgress, stop } = when(app, () => controller.abort());
    await expect(runImport(app, files(folder('md', markdown)), 'markdown', null, app.saveFile, { signal: controller.signal, onProgress })).rejects.toThrow('Import cancelled.');
    stop?.();
    expect(app.store.everyPage().map((p) => p.id)).toEqual(before);
  }, 60_000);
});
