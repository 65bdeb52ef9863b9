// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { DIALOG_IMPORTERS, droppedFiles, FIRST_IMPORTER, importFiles, importForDialog, notesLabel, resultText, shownNotes, type PickedFile } from './dialogModel';
import { importTestApp } from './testApp';

const picked = (name: string, text: string, webkitRelativePath = ''): PickedFile => {
  const bytes = new TextEncoder().encode(text);
  return { name, size: bytes.length, webkitRelativePath, arrayBuffer: async () => bytes.slice().buffer };
};

describe('import dialog model', () => {
  it('offers every importer, Notion first, with its name, hint and picker types; folders for Markdown and HTML only', () => {
    expect(FIRST_IMPORTER).toBe('notion');
    expect(DIALOG_IMPORTERS.map((i) => [i.id, i.name, i.accept, i.folders])).toEqual([
      ['notion', 'Notion', '.zip', false],
      ['markdown', 'Markdown', '.md,.markdown,.txt,.zip', true],
      ['html', 'HTML', '.html,.htm,.zip', true],
      ['csv', 'CSV', '.csv', false],
      ['docx', 'Word', '.docx', false],
      ['enex', 'Evernote', '.enex', false],
      ['confluence', 'Confluence', '.zip', false],
    ]);
    expect(DIALOG_IMPORTERS[0].hint).toBe('The .zip from Export → Markdown & CSV (or HTML), with sub-pages.');
  });

  it.each([
    [{ pages: 1, databases: 0, files: 0 }, 'Imported 1 page.'],
    [{ pages: 0, databases: 0, files: 0 }, 'Imported 0 pages.'],
    [{ pages: 3, databases: 1, files: 0 }, 'Imported 3 pages, 1 database.'],
    [{ pages: 3, databases: 2, files: 1 }, 'Imported 3 pages, 2 databases and 1 file.'],
    [{ pages: 2, databases: 0, files: 5 }, 'Imported 2 pages and 5 files.'],
  ])('sums up %j as %j', (stats, text) => {
    expect(resultText(stats)).toBe(text);
  });

  it('labels the notes and lists at most fifty', () => {
    expect(notesLabel([])).toBeNull();
    expect(notesLabel(['a'])).toBe('1 note');
    const many = Array.from({ length: 60 }, (_, i) => `n${i}`);
    expect(notesLabel(many)).toBe('60 notes');
    expect(shownNotes(many)).toEqual(many.slice(0, 50));
  });

  it('keeps the path of a file from a chosen folder, and the name of a loose one', () => {
    expect(importFiles([picked('a.md', 'x', 'Notes/sub/a.md'), picked('b.md', 'y')]).map((f) => [f.path, f.size])).toEqual([
      ['Notes/sub/a.md', 1],
      ['b.md', 1],
    ]);
  });

  it('gives the result with the page to open, or the failure’s message', async () => {
    const app = await importTestApp();
    const done = await importForDialog(app, [picked('a.md', '# A\n\n![x](missing.png)')], 'markdown', null, app.saveFile);
    expect(done).toEqual({ kind: 'done', text: 'Imported 1 page.', notesLabel: '1 note', notes: ['Missing image missing.png'], openId: app.pageTitled('A').id });
    expect(await importForDialog(app, [picked('a.png', 'x')], 'markdown', null, app.saveFile)).toEqual({ kind: 'failed', message: 'No Markdown or CSV files found.' });
    expect(await importForDialog(app, [], 'csv', null, app.saveFile)).toEqual({ kind: 'failed', message: 'No files to import.' });
  });
});

describe('dropped files', () => {
  const fileEntry = (fullPath: string, text: string) => {
    const bytes = new TextEncoder().encode(text);
    const file = Object.assign(new File([text], fullPath.split('/').pop()!), { arrayBuffer: async () => bytes.slice().buffer });
    return { isFile: true, isDirectory: false, fullPath, file: (ok: (f: File) => void) => ok(file) };
  };
  const folderEntry = (fullPath: string, batches: unknown[][]) => ({
    isFile: false,
    isDirectory: true,
    fullPath,
    createReader: () => {
      let i = 0;
      return { readEntries: (ok: (e: never[]) => void) => ok((batches[i++] ?? []) as never[]) };
    },
  });

  it('walks dropped folders, batch by batch, keeping paths that begin with the folder’s name', async () => {
    const dropped = [folderEntry('/Notes', [[fileEntry('/Notes/a.md', 'a'), folderEntry('/Notes/sub', [[fileEntry('/Notes/sub/b.md', 'bb')]])], [fileEntry('/Notes/c.md', 'c')]]), fileEntry('/loose.md', 'l')];
    const out = await droppedFiles(dropped, []);
    expect(out.map((f) => [f.path, f.size])).toEqual([
      ['Notes/a.md', 1],
      ['Notes/sub/b.md', 2],
      ['Notes/c.md', 1],
      ['loose.md', 1],
    ]);
    expect(new TextDecoder().decode(await out[1].read())).toBe('bb');
  });

  it('takes the files themselves when the platform gives no entries', async () => {
    expect((await droppedFiles([null], [picked('a.md', 'x')])).map((f) => f.path)).toEqual(['a.md']);
    expect((await droppedFiles([], [picked('b.md', 'x')])).map((f) => f.path)).toEqual(['b.md']);
  });
});
