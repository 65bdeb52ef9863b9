// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { PAGES_PER_STEP } from './context';
import { runImport, type ImporterId } from './importers';
import { files, importTestApp } from './testApp';

// A large folder must cost a constant amount per page. The costs that grew with the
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

describe('a large folder import', () => {
  it.each<[string, ImporterId, Record<string, string>]>([
    ['Markdown', 'markdown', folder('md', markdown)],
    ['HTML', 'html', folder('html', html)],
  ])('%s: the store notifies once per step of pages, and the index sees one workspace version per step', async (_, importer, input) => {
    const app = await importTestApp();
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

    expect(stats.pages).toBe(PAGES + FOLDERS);
    expect(stats.rootIds).toHaveLength(FOLDERS);
    const steps = 2 * Math.ceil(PAGES / PAGES_PER_STEP);
    expect(notifications).toBeLessThanOrEqual(steps + 2);
    expect(pagesLookedAt).toBeLessThanOrEqual((steps + 2) * (PAGES + FOLDERS));
    expect(versions.size).toBeLessThanOrEqual(Math.ceil(PAGES / PAGES_PER_STEP));
    // Every page got its text, and its link as a mention of the next note.
    expect(texts.size).toBe(PAGES);
    const note = (i: number) => app.pageTitled(`Note ${i}`);
    expect(texts.get(note(7).id)).toContain('Text of 7');
    expect(note(7).links).toEqual([note(8).id]);
    expect(app.store.backlinks(note(0).id).map((p) => p.title)).toEqual([`Note ${PAGES - 1}`]);
  }, 60_000);
});
