// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { writeStoredDate } from '../../databases/values/dates';
import { enexDate } from './evernote';
import { bytesFile } from './fileSet';
import { runImport } from './importers';
import { md5Hex } from './md5';
import { importTestApp, nodesOf, outline } from './testApp';

const png = new Uint8Array([137, 80, 78, 71, 13, 10]);
const base64 = (bytes: Uint8Array) => btoa(String.fromCharCode(...bytes));

const note = (inner: string) => `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE en-export SYSTEM "http://xml.evernote.com/pub/evernote-export3.dtd">
<en-export>${inner}</en-export>`;

const ENML = (body: string) => `<![CDATA[<?xml version="1.0" encoding="UTF-8"?><!DOCTYPE en-note SYSTEM "http://xml.evernote.com/pub/enml2.dtd"><en-note>${body}</en-note>]]>`;

describe('Evernote import', () => {
  it('makes a database of the notes with tags, dates, source, media and to-dos', async () => {
    const app = await importTestApp();
    const enex = note(`
      <note>
        <title> Trip </title>
        <content>${ENML(`<div>Pack:</div><div><en-todo checked="true"/>Passport</div><div><en-todo/>Towel</div><div><en-media hash="${md5Hex(png)}" type="image/png"/></div><en-media hash="00000000000000000000000000000000" type="image/png"/><script>alert(1)</script>`)}</content>
        <created>20260301T143000Z</created>
        <updated>20260302T080000Z</updated>
        <tag>travel</tag><tag> </tag><tag>todo</tag>
        <note-attributes><source-url>https://example.com/trip</source-url></note-attributes>
        <resource><data encoding="base64">
          ${base64(png).replace(/(.{4})/g, '$1\n')}
        </data><mime>image/png</mime><resource-attributes><file-name>map.png</file-name></resource-attributes></resource>
      </note>
      <note><title></title><content>${ENML('<p>plain</p>')}</content><tag>travel</tag><note-attributes><source-url>javascript:alert(1)</source-url></note-attributes></note>`);
    const stats = await runImport(app, [bytesFile('My Notes.enex', enex)], 'enex', null, app.saveFile);
    expect(stats).toMatchObject({ databases: 1, pages: 2, files: 1, warnings: [] });
    const host = app.pageTitled('My Notes');
    expect(stats.rootIds).toEqual([host.id]);
    const db = app.dbs.database(host.databaseId)!;
    expect(db.properties.map((p) => [p.name, p.type])).toEqual([
      ['Name', 'title'],
      ['Tags', 'multi_select'],
      ['Created', 'date'],
      ['Updated', 'date'],
      ['Source', 'url'],
    ]);
    const [, tags, created, updated, source] = db.properties;
    expect(tags.options?.map((o) => o.name)).toEqual(['travel', 'todo']);
    const [trip, untitled] = app.dbs.rows(db.id);
    expect([trip.title, untitled.title]).toEqual(['Trip', 'Untitled']);
    expect(trip.values).toEqual({
      [tags.id]: tags.options!.map((o) => o.id),
      [created.id]: { start: writeStoredDate(Date.UTC(2026, 2, 1, 14, 30), true) },
      [updated.id]: { start: writeStoredDate(Date.UTC(2026, 2, 2, 8, 0), true) },
      [source.id]: 'https://example.com/trip',
    });
    expect(untitled.values).toEqual({ [tags.id]: [tags.options![0].id] });

    const blocks = await app.blocksOf(trip.id);
    expect(outline(blocks)).toEqual(['paragraph:Pack:', 'taskList:Passport', 'taskList:Towel', 'media:']);
    expect(nodesOf(blocks).filter((b) => b.type === 'taskItem').map((b) => b.attrs?.checked)).toEqual([true, false]);
    expect(blocks[3].attrs).toMatchObject({ kind: 'image', name: 'map.png', src: 'local:file1' });
    expect(app.saved[0]).toMatchObject({ name: 'map.png', type: 'image/png', bytes: png });
    expect(JSON.stringify(blocks)).not.toContain('alert');
  });

  it('notes a file that is not XML and imports the others', async () => {
    const app = await importTestApp();
    const stats = await runImport(
      app,
      [bytesFile('broken.enex', '<en-export><note>'), bytesFile('ok.enex', note(`<note><title>A</title><content>${ENML('x')}</content></note>`))],
      'enex',
      null,
      app.saveFile,
    );
    expect(stats.warnings).toEqual(["broken.enex couldn't be read"]);
    expect(app.childTitles(null)).toEqual(['ok']);
  });

  it.each([
    ['20260301T143000Z', { start: writeStoredDate(Date.UTC(2026, 2, 1, 14, 30), true) }],
    ['2026-03-01', null],
    ['', null],
  ])('reads the time %j', (text, value) => {
    expect(enexDate(text)).toEqual(value);
  });
});
