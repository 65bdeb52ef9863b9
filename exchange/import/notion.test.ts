// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { runImport } from './importers';
import { importTestApp, nodesOf, outline, zipFile } from './testApp';

const ID = '0123456789abcdef0123456789abcdef';
const ID2 = 'fedcba9876543210fedcba9876543210';

describe('Notion import', () => {
  it('makes pages, sub-pages and a database whose rows carry the row pages’ bodies', async () => {
    const app = await importTestApp();
    const zip = zipFile('Export.zip', {
      [`Export/Project ${ID}.md`]: `# Project\n\nSee [Tasks](Project%20${ID}/Tasks%20${ID2}.csv) and [Notes](Project%20${ID}/Notes%20${ID}.md).\n`,
      [`Export/Project ${ID}/Notes ${ID}.md`]: '# Notes\n\nSome notes.\n',
      [`Export/Project ${ID}/Tasks ${ID2}.csv`]: 'Name,Status\nWrite,Done\n',
      [`Export/Project ${ID}/Tasks ${ID2}_all.csv`]: 'Name,Status,Tags\nWrite,Done,"a, b"\nTest,Open,b\nShip,Open,\n',
      [`Export/Project ${ID}/Tasks ${ID2}/Write ${ID}.md`]: '# Write\n\nStatus: Done\nTags: a, b\n\nThe draft.\n',
      [`Export/Project ${ID}/Tasks ${ID2}/Extra ${ID}.md`]: '# Extra\n\nStatus: Open\n\nNot in the table.\n',
    });
    const stats = await runImport(app, [zip], 'notion', null, app.saveFile);
    // No page for the folder everything sits in.
    expect(app.childTitles(null)).toEqual(['Project']);
    const project = app.pageTitled('Project');
    expect(stats.rootIds).toEqual([project.id]);
    expect(app.childTitles(project.id).sort()).toEqual(['Notes', 'Tasks']);

    const host = app.pageTitled('Tasks');
    const db = app.dbs.database(host.databaseId)!;
    expect(db.properties.map((p) => p.name)).toEqual(['Name', 'Status', 'Tags']);
    const rows = app.dbs.rows(db.id);
    expect(rows.map((r) => r.title)).toEqual(['Write', 'Test', 'Ship', 'Extra']);
    expect(stats).toMatchObject({ databases: 1, pages: 2 + 4 });

    // The row page's property lines are gone; its body stays.
    expect(outline(await app.blocksOf(rows[0].id))).toEqual(['paragraph:The draft.']);
    const projectBlocks = await app.blocksOf(project.id);
    expect(nodesOf(projectBlocks).filter((b) => b.type === 'mention').map((m) => m.attrs?.id)).toEqual([host.id, app.pageTitled('Notes').id]);
  });

  it('makes one page per top folder when the export has two', async () => {
    const app = await importTestApp();
    await runImport(app, [zipFile('e.zip', { 'One/a.md': 'a', 'Two/b.md': 'b' })], 'notion', null, app.saveFile);
    expect(app.childTitles(null).sort()).toEqual(['One', 'Two']);
    expect(app.childTitles(app.pageTitled('One').id)).toEqual(['a']);
  });

  it('titles a file by its name without the exporter’s id, when it has no heading', async () => {
    const app = await importTestApp();
    await runImport(app, [zipFile('e.zip', { [`Tasks ${ID}.md`]: 'No heading here.' })], 'notion', null, app.saveFile);
    expect(app.childTitles(null)).toEqual(['Tasks']);
  });

  it('gives a second file of the same title a row of its own', async () => {
    const app = await importTestApp();
    await runImport(app, [zipFile('e.zip', { 'DB.csv': 'Name\nA\n', 'DB/A.md': '# A\n\none', 'DB/A 2.md': '# A\n\ntwo' })], 'notion', null, app.saveFile);
    const db = app.dbs.database(app.pageTitled('DB').databaseId)!;
    const rows = app.dbs.rows(db.id);
    expect(rows.map((r) => r.title)).toEqual(['A', 'A']);
    // Files go in path order ("A 2.md" before "A.md"): the first claims the table's row.
    expect(await Promise.all(rows.map(async (r) => outline(await app.blocksOf(r.id))))).toEqual([['paragraph:two'], ['paragraph:one']]);
  });

  it('reads an HTML export, dropping the exporter’s title and property table', async () => {
    const app = await importTestApp();
    const html = '<html><head><title>Ignored</title></head><body><article><header><h1 class="page-title">Roadmap</h1></header><table class="properties"><tr><td>Owner</td></tr></table><div class="page-body"><p>Q1 goals</p></div></article></body></html>';
    await runImport(app, [zipFile('e.zip', { 'Roadmap.html': html })], 'notion', null, app.saveFile);
    expect(outline(await app.blocksOf(app.pageTitled('Roadmap').id))).toEqual(['paragraph:Q1 goals']);
  });

  it('fails with the message for an export holding nothing it reads', async () => {
    const app = await importTestApp();
    await expect(runImport(app, [zipFile('e.zip', { 'a.png': new Uint8Array([1]) })], 'notion', null, app.saveFile)).rejects.toThrow('No Markdown or CSV files found.');
  });
});
