// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { runImport } from './importers';
import { importTestApp, nodesOf, outline, zipFile } from './testApp';

const page = (title: string, body: string) =>
  `<html><head><title>Team : ${title}</title></head><body><div id="breadcrumb-section">Home › ${title}</div><div id="main-content"><h1 id="title-heading" class="page-title">${title}</h1><div class="page-metadata">Created by someone</div>${body}</div><div id="footer">Generated</div></body></html>`;

describe('Confluence import', () => {
  it('builds the space page and the page tree of the index, then files the other pages under the space', async () => {
    const app = await importTestApp();
    const index = `<html><head><title>Team space</title></head><body><span id="title-text"> Team : Team space </span>
      <ul><li>not the tree</li></ul>
      <div class="pageSection"><ul>
        <li><a href="Overview_1.html">Overview</a>
          <ul><li><span><a href="Setup_2.html">Setup</a></span></li><li><a href="Missing_9.html">Missing</a></li></ul>
        </li>
        <li><a href="Overview_1.html">Overview again</a></li>
      </ul></div></body></html>`;
    const stats = await runImport(
      app,
      [
        zipFile('TEAM.zip', {
          'TEAM/index.html': index,
          'TEAM/Overview_1.html': page('Overview', '<p>Welcome. See <a href="Setup_2.html">Setup</a>.</p>'),
          'TEAM/Setup_2.html': page('Setup', '<p>Install <img src="attachments/2/shot.png" alt="shot"></p>'),
          'TEAM/Orphan_3.html': page('Orphan', '<p>alone</p>'),
          'TEAM/attachments/2/shot.png': new Uint8Array([1, 2]),
        }),
      ],
      'confluence',
      null,
      app.saveFile,
    );
    const space = app.pageTitled('Team space');
    expect(stats.rootIds).toEqual([space.id]);
    expect(stats).toMatchObject({ pages: 4, files: 1 });
    expect(app.childTitles(space.id)).toEqual(['Overview', 'Orphan']);
    const overview = app.pageTitled('Overview');
    expect(app.childTitles(overview.id)).toEqual(['Setup']);
    const blocks = await app.blocksOf(overview.id);
    expect(outline(blocks)).toEqual(['paragraph:Welcome. See Setup.']);
    expect(nodesOf(blocks).find((b) => b.type === 'mention')?.attrs?.id).toBe(app.pageTitled('Setup').id);
    expect(outline(await app.blocksOf(app.pageTitled('Setup').id))).toEqual(['paragraph:Install', 'media:']);
  });

  it('reads an export without an index as a folder of HTML pages', async () => {
    const app = await importTestApp();
    await runImport(app, [zipFile('s.zip', { 'S/A_1.html': page('A', '<p>a</p>') })], 'confluence', null, app.saveFile);
    expect(app.childTitles(null)).toEqual(['A']);
  });

  it('calls the space "Confluence space" when the index names none', async () => {
    const app = await importTestApp();
    await runImport(app, [zipFile('s.zip', { 'index.html': '<p>x</p>', 'A.html': page('A', '') })], 'confluence', null, app.saveFile);
    expect(app.childTitles(null)).toEqual(['Confluence space']);
  });
});
