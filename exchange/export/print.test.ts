import { afterEach, beforeEach, expect, it } from 'vitest';
import { printDocument } from './print';
import { exportTestSource, textFile, type ExportTestSource } from './testSource';
import { media, mention, node, p } from './testBlocks';

let src: ExportTestSource;
beforeEach(async () => {
  src = await exportTestSource();
});
afterEach(() => src.dispose());

const options = () => ({ files: src.files, pageAddress: (id: string) => `tesk://app/index.html#/page/${id}` });

it('links pages into the application, shows stored files by their addresses and fills in synced blocks and databases', async () => {
  const other = src.store.createPage({ title: 'Other' }).id;
  const id = src.store.createPage({ title: 'Print me', icon: '🖨' }).id;
  const inline = src.dbs.create({ inline: true, hostPageId: id, name: 'Inline', blankRows: 0 });
  src.dbs.addRow(inline.id, { title: 'One row' });
  src.stored.set('local:present0000000', textFile('a.png', 'A'));
  await src.write('synced:s', [p('synced text')]);
  await src.write(`page:${id}`, [
    p(mention('page', other, 'x')),
    media({ kind: 'image', src: 'local:present0000000' }),
    media({ kind: 'image', src: 'local:gone00000000000' }),
    node('syncedBlock', { syncedId: 's' }),
    node('database', { databaseId: inline.id }),
  ]);
  const html = await printDocument(src, id, options());
  expect(html).toContain('<h1>🖨 Print me</h1>');
  expect(html).toContain(`<a class="mention" href="tesk://app/index.html#/page/${other}">Other</a>`);
  expect(html).toContain('<img src="blob:app/present0000000" alt="">');
  expect(html).toContain('<img src="local:gone00000000000" alt="">');
  expect(html).toContain('<p>synced text</p>');
  expect(html).toContain('<section class="database"><h3>Inline</h3><table><thead><tr><th>Name</th><th>Tags</th></tr></thead><tbody><tr><td>One row</td><td></td></tr></tbody></table></section>');
});

it('prints a row page with its properties, and a database page as its table without a link', async () => {
  const db = src.dbs.create({ inline: false, name: 'Books', blankRows: 0 });
  const author = src.dbs.addProperty(db.id, { type: 'text', name: 'Author' });
  const row = src.dbs.addRow(db.id, { title: 'Dune', values: { [author.id]: 'Herbert' } });
  expect(await printDocument(src, row, options())).toContain('<table class="props"><tr><td>Author</td><td>Herbert</td></tr></table>');
  const table = await printDocument(src, db.hostPageId, options());
  expect(table).toContain('<h3>Books</h3>');
  expect(table).toContain('<td>Dune</td><td></td><td>Herbert</td>');
});

it('fails with the user’s words for a page that is gone', async () => {
  await expect(printDocument(src, 'nope', options())).rejects.toThrow('Page not found');
});
