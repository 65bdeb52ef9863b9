import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { databaseTable, rowProperties } from './tables';
import { exportTestSource, type ExportTestSource } from './testSource';

let src: ExportTestSource;
beforeEach(async () => {
  src = await exportTestSource();
});
afterEach(() => src.dispose());

function books() {
  const db = src.dbs.create({ inline: false, name: 'Books', blankRows: 0 });
  const author = src.dbs.addProperty(db.id, { type: 'text', name: 'Author' });
  const pages = src.dbs.addProperty(db.id, { type: 'number', name: 'Pages' });
  const read = src.dbs.addProperty(db.id, { type: 'checkbox', name: 'Read' });
  src.dbs.addProperty(db.id, { type: 'button', name: 'Open' });
  const dune = src.dbs.addRow(db.id, { title: 'Dune', values: { [author.id]: 'Herbert', [pages.id]: 412, [read.id]: true } });
  const emma = src.dbs.addRow(db.id, { title: 'Emma', values: { [author.id]: 'Austen' } });
  return { db, author, pages, read, dune, emma, view: src.dbs.views(db.id)[0] };
}

describe('database tables', () => {
  it('follow the first view: title first, its visible properties in order, its filter and sorts', () => {
    const { db, author, read, pages, view } = books();
    src.dbs.updateView(db.id, view.id, {
      visible: [read.id, 'title', 'missing', author.id, read.id],
      sorts: [{ propertyId: author.id, direction: 'asc' }],
    });
    expect(databaseTable(src, db.id)).toEqual([
      ['Name', 'Read', 'Author'],
      ['Emma', 'No', 'Austen'],
      ['Dune', 'Yes', 'Herbert'],
    ]);
    src.dbs.updateView(db.id, view.id, {
      visible: [pages.id],
      filter: { kind: 'group', id: 'root', op: 'and', items: [{ kind: 'rule', id: 'r1', propertyId: author.id, operator: 'contains', value: 'herb' }] },
    });
    expect(databaseTable(src, db.id)).toEqual([['Name', 'Pages'], ['Dune', '412']]);
  });

  it('use the view asked for by id, else the set’s first', () => {
    const { db, author, view } = books();
    const second = src.dbs.addView(db.id, 'main', 'table');
    src.dbs.updateView(db.id, second.id, { visible: [author.id] });
    src.dbs.updateView(db.id, view.id, { visible: [] });
    expect(databaseTable(src, db.id, 'main', second.id)?.[0]).toEqual(['Name', 'Author']);
    expect(databaseTable(src, db.id, 'main', 'nope')?.[0]).toEqual(['Name']);
  });

  it('show every property but buttons, rows in stored order, for a set without views', () => {
    const { db } = books();
    expect(databaseTable(src, db.id, 'link:nothing')).toEqual([
      ['Name', 'Tags', 'Author', 'Pages', 'Read'],
      ['Dune', '', 'Herbert', '412', 'Yes'],
      ['Emma', '', 'Austen', '', 'No'],
    ]);
  });

  it('are nothing for a database that does not exist', () => {
    expect(databaseTable(src, 'gone')).toBeNull();
  });
});

describe('row properties', () => {
  it('list the non-empty values in property order, without title and buttons', () => {
    const { dune, emma } = books();
    expect(rowProperties(src, src.store.getPage(dune)!)).toEqual([
      { name: 'Author', value: 'Herbert' },
      { name: 'Pages', value: '412' },
      { name: 'Read', value: 'Yes' },
    ]);
    // A checkbox always has a text, so an unticked one is listed too.
    expect(rowProperties(src, src.store.getPage(emma)!)).toEqual([
      { name: 'Author', value: 'Austen' },
      { name: 'Read', value: 'No' },
    ]);
  });

  it('are empty for a page that is not a row', () => {
    const id = src.store.createPage({ title: 'Plain' }).id;
    expect(rowProperties(src, src.store.getPage(id)!)).toEqual([]);
  });
});
