import { strFromU8, unzipSync } from 'fflate';
import * as Y from 'yjs';
import { contentFragment } from '../../editor/content/blocks';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { buildExport, type ExportFormat, type ExportOptions } from './build';
import { planExport } from './plan';
import { exportTestSource, textFile, type ExportTestSource } from './testSource';
import { h, media, mention, node, p, t } from './testBlocks';

// Keeps the byte order mark, so the tests see it.
const utf8 = new TextDecoder('utf-8', { ignoreBOM: true });

let src: ExportTestSource;
beforeEach(async () => {
  src = await exportTestSource();
});
afterEach(() => src.dispose());

const IMAGE = 'local:abcdefgh12345678';

function page(title: string, parentId: string | null = null, extra: { kind?: 'neuralMap'; icon?: string } = {}): string {
  return src.store.createPage({ title, parentId, ...extra }).id;
}

async function run(ids: string[], format: ExportFormat = 'markdown', options: ExportOptions = {}) {
  return buildExport(src, ids, format, { files: src.files, ...options });
}

async function unzipped(ids: string[], format: ExportFormat = 'markdown', options: ExportOptions = {}) {
  const result = await run(ids, format, { recursive: true, ...options });
  expect(result.type).toBe('application/zip');
  const entries = unzipSync(result.data);
  const text = (path: string) => {
    expect(entries, `missing ${path}`).toHaveProperty([path]);
    return utf8.decode(entries[path]);
  };
  return { result, names: Object.keys(entries).sort(), text, entries };
}

describe('single files', () => {
  it('a page without sub-pages, databases or attachments is one Markdown file', async () => {
    const id = page('Plain');
    await src.write(`page:${id}`, [p('Hello ', t('world', 'bold'))]);
    const result = await run([id], 'markdown', { recursive: true });
    expect(result).toMatchObject({ name: 'Plain.md', type: 'text/markdown', pages: 1 });
    expect(utf8.decode(result.data)).toBe('# Plain\n\nHello **world**\n');
  });

  it('or one HTML file with the page icon', async () => {
    const id = page('Plain', null, { icon: '🌱' });
    const result = await run([id], 'html');
    expect(result).toMatchObject({ name: 'Plain.html', type: 'text/html', pages: 1 });
    expect(utf8.decode(result.data)).toContain('<h1>🌱 Plain</h1>');
  });

  it('a title made only of dots and slashes exports as "Untitled"', async () => {
    const result = await run([page('../..//.')]);
    expect(result.name).toBe('Untitled.md');
  });

  it('a database page alone is one CSV of its first view: its property names, then its rows as the view shows them', async () => {
    const db = src.dbs.create({ inline: false, name: 'Tasks', blankRows: 0 });
    const notes = src.dbs.addProperty(db.id, { type: 'text', name: 'Notes' });
    const done = src.dbs.addProperty(db.id, { type: 'checkbox', name: 'Done' });
    src.dbs.addProperty(db.id, { type: 'button', name: 'Go' });
    const [first, second] = src.dbs.views(db.id);
    src.dbs.updateView(db.id, first.id, {
      visible: [done.id, 'title', 'nope', notes.id],
      sorts: [{ propertyId: 'title', direction: 'desc' }],
    });
    expect(second).toBeUndefined();
    src.dbs.addRow(db.id, { title: 'Alpha', values: { [notes.id]: 'say "hi", then\nleave' } });
    src.dbs.addRow(db.id, { title: 'Beta', values: { [done.id]: true } });
    const result = await run([db.hostPageId], 'markdown', { recursive: false });
    expect(result).toMatchObject({ name: 'Tasks.csv', type: 'text/csv', pages: 1 });
    expect(utf8.decode(result.data)).toBe('\ufeffName,Done,Notes\r\nBeta,Yes,\r\nAlpha,No,"say ""hi"", then\nleave"\r\n');
  });

  it('keeps the stored reference of an attachment that is gone, and stays a single file', async () => {
    const id = page('Lost');
    await src.write(`page:${id}`, [media({ kind: 'image', src: IMAGE, caption: 'gone' })]);
    const result = await run([id]);
    expect(result.name).toBe('Lost.md');
    expect(utf8.decode(result.data)).toContain(`![gone](${IMAGE})`);
  });
});

describe('damaged records', () => {
  it('writes the text of unknown stored nodes and exports a page whose database is gone as a page', async () => {
    const id = page('Odd');
    await src.registry.with(`page:${id}`, (doc) => {
      const gizmo = new Y.XmlElement('gizmo');
      gizmo.insert(0, [new Y.XmlText('kept text')]);
      const para = new Y.XmlElement('paragraph');
      para.insert(0, [new Y.XmlText('after')]);
      contentFragment(doc).insert(0, [gizmo, para]);
    });
    expect(utf8.decode((await run([id])).data)).toBe('# Odd\n\nkept text\n\nafter\n');
    const orphan = src.store.createPage({ title: 'Was a table', databaseId: 'gone' }).id;
    expect((await run([orphan], 'markdown', { recursive: true })).name).toBe('Was a table.md');
  });
});

describe('zips', () => {
  it('a page with one stored image holds the page and the image, linked by a relative path', async () => {
    const parent = page('Trip');
    const id = page('Photos', parent);
    src.stored.set(IMAGE, textFile('beach: day/1.png', 'PNGDATA'));
    await src.write(`page:${id}`, [media({ kind: 'image', src: IMAGE, caption: 'Beach' })]);
    const { names, text, entries, result } = await unzipped([parent]);
    expect(result).toMatchObject({ name: 'Trip.zip', pages: 2 });
    expect(names).toEqual(['Trip.md', 'Trip/Photos.md', 'files/abcdefgh-beach day 1.png']);
    expect(strFromU8(entries['files/abcdefgh-beach day 1.png'])).toBe('PNGDATA');
    expect(text('Trip/Photos.md')).toContain('![Beach](../files/abcdefgh-beach%20day%201.png)');
  });

  it('two siblings titled Notes and notes export as Notes.md and notes 2.md', async () => {
    const parent = page('Home');
    page('Notes', parent);
    page('notes', parent);
    const { names } = await unzipped([parent]);
    expect(names).toEqual(['Home.md', 'Home/Notes.md', 'Home/notes 2.md']);
  });

  it('a recursive export holds sub-pages, a database with its rows and an inline database’s rows, linked to each other', async () => {
    const root = page('Project');
    const design = page('Design', root);
    const deep = page('Details', design);
    const outside = page('Elsewhere');
    const db = src.dbs.create({ inline: false, name: 'Tasks', parentId: root, blankRows: 0 });
    const status = src.dbs.addProperty(db.id, { type: 'text', name: 'State' });
    const row = src.dbs.addRow(db.id, { title: 'Write', values: { [status.id]: 'Open' } });
    const inline = src.dbs.create({ inline: true, hostPageId: design, name: 'Ideas: list', blankRows: 0 });
    src.dbs.addRow(inline.id, { title: 'Fly' });
    const map = page('Mind', root, { kind: 'neuralMap' });
    await src.write(`page:${map}`, [p('not block content')]);
    await src.write(`page:${deep}`, [
      p(mention('page', design, 'x'), ' ', mention('page', outside, 'y'), ' ', mention('page', 'gone', 'Gone')),
      node('database', { databaseId: db.id, viewSet: 'main' }),
    ]);
    await src.write(`page:${design}`, [node('database', { databaseId: inline.id, viewSet: 'main' }), node('pageBlock', { pageId: deep })]);
    await src.write(`page:${row}`, [p('row body')]);

    const plan = planExport(src, [root], true);
    expect(plan.pages.map((pg) => plan.paths.get(pg.id))).toEqual([
      'Project',
      'Project/Design',
      'Project/Design/Details',
      'Project/Design/Ideas list/Fly',
      'Project/Tasks',
      'Project/Tasks/Write',
      'Project/Mind',
    ]);
    expect([...plan.dbOf.keys()]).toEqual([db.hostPageId]);

    const { names, text, result } = await unzipped([root], 'markdown', { zipName: 'All: of it' });
    expect(result).toMatchObject({ name: 'All of it.zip', pages: 7 });
    expect(names).toEqual([
      'Project.md',
      'Project/Design.md',
      'Project/Design/Details.md',
      'Project/Design/Ideas list/Fly.md',
      'Project/Mind.md',
      'Project/Tasks.csv',
      'Project/Tasks/Write.md',
    ]);
    expect(text('Project/Design/Details.md')).toBe(
      '# Details\n\n[Design](../Design.md) [Elsewhere](#) Gone\n\n**[Tasks](../Tasks.csv)**\n\n| Name | Tags | State |\n| --- | --- | --- |\n| Write |  | Open |\n',
    );
    expect(text('Project/Design.md')).toBe('# Design\n\n**Ideas: list**\n\n| Name | Tags |\n| --- | --- |\n| Fly |  |\n\n[Details](Design/Details.md)\n');
    expect(text('Project/Tasks.csv')).toBe('\ufeffName,Tags,State\r\nWrite,,Open\r\n');
    expect(text('Project/Tasks/Write.md')).toBe('# Write\n\nState: Open\n\nrow body\n');
    expect(text('Project/Mind.md')).toBe('# Mind\n');
    expect(text('Project/Design/Ideas list/Fly.md')).toBe('# Fly\n');
  });

  it('HTML row pages get a property table and links to HTML and CSV files', async () => {
    const db = src.dbs.create({ inline: false, name: 'Tasks', blankRows: 0 });
    const state = src.dbs.addProperty(db.id, { type: 'text', name: 'State' });
    const row = src.dbs.addRow(db.id, { title: 'Write', values: { [state.id]: '<b>' } });
    await src.write(`page:${row}`, [p(mention('page', db.hostPageId, 'T'))]);
    const { names, text } = await unzipped([db.hostPageId], 'html');
    expect(names).toEqual(['Tasks.csv', 'Tasks/Write.html']);
    const html = text('Tasks/Write.html');
    expect(html).toContain('<table class="props"><tr><td>State</td><td>&lt;b&gt;</td></tr></table>');
    expect(html).toContain('<a class="mention" href="../Tasks.csv">Tasks</a>');
  });

  it('fills in synced blocks and carries their attachments', async () => {
    const id = page('Uses synced');
    src.stored.set(IMAGE, textFile('a.png', 'A'));
    await src.write('synced:s1', [h(2, 'Shared'), media({ kind: 'image', src: IMAGE })]);
    await src.write(`page:${id}`, [node('syncedBlock', { syncedId: 's1' })]);
    const { names, text } = await unzipped([id]);
    expect(names).toEqual(['Uses synced.md', 'files/abcdefgh-a.png']);
    expect(text('Uses synced.md')).toBe('# Uses synced\n\n## Shared\n\n![image](files/abcdefgh-a.png)\n');
  });

  it.each([
    ['markdown', 'Home/Links.md', '[C\\# 100%](C%23%20100%25.md)'],
    ['html', 'Home/Links.html', '<a class="mention" href="C%23 100%25.html">C# 100%</a>'],
  ] as const)('links in %s reach files whose names hold a hash and a percent sign', async (format, file, link) => {
    const parent = page('Home');
    const target = page('C# 100%', parent);
    const from = page('Links', parent);
    await src.write(`page:${from}`, [p(mention('page', target, 'x'))]);
    const { names, text } = await unzipped([parent], format);
    expect(names).toContain(file.replace('Links', 'C# 100%'));
    expect(text(file)).toContain(link);
  });

  it('adds the extra files, and skips ids that name no page', async () => {
    const id = page('Only');
    const backup = new Uint8Array([1, 2, 3]);
    const { names, entries, result } = await unzipped(['missing', id, id], 'markdown', { zipName: 'Home export', extra: { 'Home backup.workspace.zip': backup } });
    expect(result).toMatchObject({ name: 'Home export.zip', pages: 1 });
    expect(names).toEqual(['Home backup.workspace.zip', 'Only.md']);
    expect([...entries['Home backup.workspace.zip']]).toEqual([1, 2, 3]);
  });

  it('asks for a page that exists', async () => {
    await expect(run(['missing'])).rejects.toThrow('Page not found');
  });

  it('leaves the documents it read closed', async () => {
    const id = page('Read once');
    await src.write(`page:${id}`, [p('x')]);
    src.registry.close(`page:${id}`);
    await run([id]);
    expect(src.registry.isOpen(`page:${id}`)).toBe(false);
  });
});
