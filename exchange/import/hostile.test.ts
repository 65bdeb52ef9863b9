// @vitest-environment jsdom
import { zipSync } from 'fflate';
import DOMPurify from 'dompurify';
import { describe, expect, it, vi } from 'vitest';
import { bytesFile, notText, type ImportFile } from './fileSet';
import { CANCELLED, type ImportProgress } from './context';
import { MAX_PAGE_FILE_BYTES, pageFileTooLarge, runImport, type ImporterId } from './importers';
import { MAX_CSV_COLUMNS, tooManyColumns, tooManyRows } from './tablePlan';
import { files, importTestApp } from './testApp';
import { progressText } from './dialogModel';

// Hostile files: each import finishes, or is refused with its message before
// anything is made; none throws anything else. The test timeout is the time bound.
const BOUND_MS = 15_000;
const enc = (s: string) => new TextEncoder().encode(s);

let seed = 5;
const noise = (length: number) => Uint8Array.from({ length }, () => ((seed = (seed * 1103515245 + 12345) & 0x7fffffff) >> 16) & 0xff);

function wordFile(name: string, documentXml: string): ImportFile {
  const types = '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>';
  const rels = '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>';
  return bytesFile(name, zipSync({ '[Content_Types].xml': enc(types), '_rels/.rels': enc(rels), 'word/document.xml': enc(documentXml) }, { level: 9 }));
}

const csvRows = (rows: number) => ['name,n', ...Array.from({ length: rows }, (_, i) => `r${i},${i}`)].join('\n');
const csvWide = (columns: number) => [0, 1].map((r) => Array.from({ length: columns }, (_, i) => `r${r}c${i}`).join(',')).join('\n');

type Case = [string, ImporterId, () => ImportFile[], { pages: number } | { fails: string }];

const cases: Case[] = [
  ['a Word file of 40,000 unclosed tags is skipped', 'docx', () => [wordFile('Broken.docx', '<w:p>'.repeat(40000))], { fails: 'Nothing in those files could be imported.' }],
  ['a Word file of binary noise is skipped', 'docx', () => [bytesFile('Noise.docx', noise(600))], { fails: 'Nothing in those files could be imported.' }],
  ['Markdown of emphasis noise imports', 'markdown', () => files({ 'Noise.md': '[*_`'.repeat(4096) }), { pages: 1 }],
  ['a Markdown list nested 1,000 deep imports', 'markdown', () => files({ 'List.md': Array.from({ length: 1000 }, (_, i) => '  '.repeat(i) + `- item ${i}`).join('\n') }), { pages: 1 }],
  ['Markdown quotes nested 1,000 deep import', 'markdown', () => files({ 'Quote.md': '>'.repeat(1000) + ' deep' }), { pages: 1 }],
  ['HTML of 5,000 nested divs imports', 'html', () => files({ 'Deep.html': '<title>Deep</title>' + '<div>'.repeat(5000) + 'deep' + '</div>'.repeat(5000) }), { pages: 1 }],
  ['a CSV of 5,000 columns is refused', 'csv', () => files({ 'Wide.csv': csvWide(5000) }), { fails: tooManyColumns('Wide.csv') }],
  ['a CSV of 100,001 rows is refused', 'csv', () => files({ 'Long.csv': csvRows(100_001) }), { fails: tooManyRows('Long.csv') }],
  ['binary noise as CSV is refused', 'csv', () => [bytesFile('Noise.csv', noise(20_000))], { fails: notText('Noise.csv') }],
  ['a NUL byte in Markdown is refused', 'markdown', () => [bytesFile('Nul.md', enc('# Title\n\0\nbody'))], { fails: notText('Nul.md') }],
  ['Latin-1 HTML with many accents is refused', 'html', () => [bytesFile('Latin.html', Uint8Array.from('<p>caf\xe9 '.repeat(20), (c) => c.charCodeAt(0)))], { fails: notText('Latin.html') }],
  ['a Markdown file past 16 MB is refused', 'markdown', () => [bytesFile('Huge.md', new Uint8Array(MAX_PAGE_FILE_BYTES + 1).fill(0x61))], { fails: pageFileTooLarge('Huge.md') }],
];

describe('hostile imports', () => {
  it.each(cases)('%s', async (_, importer, input, outcome) => {
    const app = await importTestApp();
    const before = app.store.allPages().length;
    const running = runImport(app, input(), importer, null, app.saveFile);
    if ('fails' in outcome) {
      await expect(running).rejects.toThrow(outcome.fails);
      // Refused before anything was made.
      expect(app.store.allPages()).toHaveLength(before);
    } else {
      const stats = await running;
      expect(stats.pages).toBe(outcome.pages);
    }
  }, BOUND_MS);

  it('reads a file with a stray undecodable byte or two, and UTF-16 with its mark', async () => {
    const app = await importTestApp();
    const utf16 = Uint8Array.from([0xff, 0xfe, ...[...'name\nAda\n'].flatMap((c) => [c.charCodeAt(0), 0])]);
    const stray = Uint8Array.from([...enc('name\nBad '), 0xff, ...enc('\nGood\n')]);
    const stats = await runImport(app, [bytesFile('Wide.csv', utf16), bytesFile('Stray.csv', stray)], 'csv', null, app.saveFile);
    expect(stats.databases).toBe(2);
    expect(app.store.allPages().map((p) => p.title)).toEqual(expect.arrayContaining(['Ada', 'Good']));
  });

  it(`makes a database of ${MAX_CSV_COLUMNS} columns in one go`, async () => {
    const app = await importTestApp();
    const stats = await runImport(app, files({ 'Wide.csv': csvWide(MAX_CSV_COLUMNS) }), 'csv', null, app.saveFile);
    expect(stats).toMatchObject({ databases: 1, pages: 1 });
    expect(app.dbs.databases()[0].properties).toHaveLength(MAX_CSV_COLUMNS);
  }, BOUND_MS);
});

describe('progress and cancel', () => {
  it('reports which file it is on', async () => {
    const app = await importTestApp();
    const seen: ImportProgress[] = [];
    await runImport(app, files({ 'a.md': '# A', 'b.md': '# B', 'c.md': '# C' }), 'markdown', null, app.saveFile, { onProgress: (p) => seen.push(p) });
    expect(seen[0]).toEqual({ done: 0, total: 3 });
    expect(seen[seen.length - 1]).toEqual({ done: 3, total: 3 });
    expect([progressText(seen[0]), progressText({ done: 2, total: 3 }), progressText({ done: 0, total: 1 })]).toEqual(['Importing 1 of 3 files…', 'Importing 3 of 3 files…', 'Importing…']);
  });

  it.each([
    ['Markdown pages', 'markdown', () => files({ 'a.md': '# A\n\ntext', 'sub/b.md': '# B', 'sub/c.md': '# C', 'T.csv': 'name\nrow' })],
    ['CSV databases and their rows', 'csv', () => files({ 'a.csv': csvRows(5000), 'b.csv': csvRows(10) })],
  ] as const)('a cancel part way through takes back every page of the import: %s', async (_, importer, input) => {
    const app = await importTestApp();
    const before = app.store.everyPage().map((p) => p.id).sort();
    const databasesBefore = app.dbs.databases().length;
    const controller = new AbortController();
    // Cancelled once the first file is done, as a click on Cancel would.
    const onProgress = (p: ImportProgress) => {
      if (p.done === 1) controller.abort();
    };
    await expect(runImport(app, input(), importer, null, app.saveFile, { signal: controller.signal, onProgress })).rejects.toThrow(CANCELLED);
    expect(app.store.everyPage().map((p) => p.id).sort()).toEqual(before);
    expect(app.dbs.databases()).toHaveLength(databasesBefore);
  });
});

describe('hostile markup in an imported body', () => {
  it.each<[string, ImporterId, string]>([
    ['Markdown', 'markdown', 'Note.md'],
    ['HTML', 'html', 'Note.html'],
  ])('%s: is sanitised once, on its way to blocks, and nothing hostile is kept', async (_, importer, path) => {
    const app = await importTestApp();
    const hostile =
      '<p>Kept</p><img src="https://example.com/a.png" onerror="alert(1)"><script>alert(2)</script>' +
      '<a href="javascript:alert(3)">bad</a><iframe src="https://example.com"></iframe><form><input onfocus="alert(4)"></form>';
    const body = importer === 'markdown' ? `# Note\n\n${hostile}\n\n- [x] done\n` : `<html><body><h1>Note</h1>${hostile}</body></html>`;
    const sanitize = vi.spyOn(DOMPurify, 'sanitize');
    try {
      await runImport(app, files({ [path]: body }), importer, null, app.saveFile);
      expect(sanitize).toHaveBeenCalledTimes(1);
    } finally {
      sanitize.mockRestore();
    }
    const json = JSON.stringify(await app.blocksOf(app.pageTitled('Note').id));
    expect(json).toContain('Kept');
    for (const bad of ['onerror', 'alert', 'javascript:', 'iframe', 'onfocus']) expect(json).not.toContain(bad);
    if (importer === 'markdown') expect(json).toContain('"checked":true');
  });
});
