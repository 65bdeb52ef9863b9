import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { testWorkspace } from './testWorkspace';
import type { Database, Property } from './types';

const names = (db: Database | null) => db!.properties.map((p) => p.name);
const byName = (db: Database | null, name: string): Property => db!.properties.find((p) => p.name === name)!;

describe('creating databases', () => {
  it('makes a table with Name, Tags, three empty rows and one view showing Tags', () => {
    const { dbs, ws } = testWorkspace();
    const db = dbs.create({ inline: false, name: 'Projects' });
    expect(names(db)).toEqual(['Name', 'Tags']);
    expect(byName(db, 'Tags').type).toBe('multi_select');
    expect(dbs.rows(db.id)).toHaveLength(3);
    expect(dbs.rows(db.id).every((r) => Object.keys(r.values).length === 0 && r.title === '')).toBe(true);
    expect(db.views.map((v) => [v.name, v.type, v.set])).toEqual([['Table', 'table', 'main']]);
    expect(db.views[0].visible).toEqual([byName(db, 'Tags').id]);
    const host = ws.getPage(db.hostPageId)!;
    expect([host.title, host.databaseId, db.name, db.inline]).toEqual(['Projects', db.id, 'Projects', false]);
    expect(dbs.rows(db.id).every((r) => ws.getPage(r.id)!.parentId === host.id)).toBe(true);
  });

  it('makes a board grouped by Status with rows that start "Not started"', () => {
    const { dbs } = testWorkspace();
    const db = dbs.create({ inline: false, view: 'board' });
    const status = byName(db, 'Status');
    expect(status.options!.map((o) => [o.name, o.color])).toEqual([
      ['Not started', 'gray'],
      ['In progress', 'blue'],
      ['Done', 'green'],
    ]);
    expect(status.statusGroups!.map((g) => [g.id, g.name, g.optionIds])).toEqual([
      ['todo', 'To-do', [status.options![0].id]],
      ['in_progress', 'In progress', [status.options![1].id]],
      ['complete', 'Complete', [status.options![2].id]],
    ]);
    expect(dbs.rows(db.id).map((r) => r.values[status.id])).toEqual(Array(3).fill(status.options![0].id));
    expect(db.views[0].groupBy).toEqual({ propertyId: status.id, hidden: [], order: [] });
  });

  it.each([
    ['calendar', 'Date', 'date', 0],
    ['timeline', 'Dates', 'date', 0],
    ['list', 'Tags', 'multi_select', 0],
    ['gallery', 'Tags', 'multi_select', 0],
    ['chart', 'Status', 'status', 0],
  ] as const)('makes a %s database with "%s" and %i rows', (view, prop, type, rows) => {
    const { dbs } = testWorkspace();
    const db = dbs.create({ inline: false, view });
    expect(names(db)).toEqual(['Name', prop]);
    expect(byName(db, prop).type).toBe(type);
    expect(dbs.rows(db.id)).toHaveLength(rows);
    const v = db.views[0];
    if (view === 'calendar' || view === 'timeline') expect(v.dateProperty).toBe(byName(db, prop).id);
    if (view === 'chart') expect(v.chart!.xProperty).toBe(byName(db, prop).id);
    if (view === 'gallery') expect(v.cardPreview).toBe('cover');
  });

  it('creates an inline database in one update, named by its entry', () => {
    const t = testWorkspace();
    const host = t.ws.createPage({ title: 'Notes' });
    t.resetUpdates();
    const db = t.dbs.create({ inline: true, hostPageId: host.id, name: 'Reading list', blankRows: 2 });
    expect(t.updates()).toBe(1);
    expect([db.name, db.inline, db.hostPageId, db.icon]).toEqual(['Reading list', true, host.id, null]);
    expect(t.dbs.rows(db.id)).toHaveLength(2);
    t.dbs.setName(db.id, 'Books');
    t.dbs.setIcon(db.id, '📚');
    expect([t.dbs.database(db.id)!.name, t.dbs.database(db.id)!.icon, t.ws.getPage(host.id)!.title]).toEqual(['Books', '📚', 'Notes']);
  });

  it('renames a full-page database through its host page', () => {
    const { dbs, ws } = testWorkspace();
    const db = dbs.create({ inline: false, name: 'Old' });
    dbs.setName(db.id, 'New');
    dbs.setIcon(db.id, '✅');
    expect(ws.getPage(db.hostPageId)).toMatchObject({ title: 'New', icon: '✅' });
    expect(dbs.database(db.id)).toMatchObject({ name: 'New', icon: '✅' });
  });
});

describe('summary cache', () => {
  it('keeps the summary object until its entry or host title changes', () => {
    const { dbs, ws } = testWorkspace();
    const db = dbs.create({ inline: false, name: 'A' });
    const first = dbs.database(db.id);
    expect(dbs.database(db.id)).toBe(first);
    ws.createPage({ title: 'unrelated' });
    ws.updatePage(db.hostPageId, { favorite: true }, { touch: false });
    expect(dbs.database(db.id)).toBe(first);
    ws.updatePage(db.hostPageId, { title: 'B' });
    const renamed = dbs.database(db.id);
    expect(renamed).not.toBe(first);
    expect(renamed!.name).toBe('B');
    dbs.addProperty(db.id, { type: 'number' });
    expect(dbs.database(db.id)).not.toBe(renamed);
    expect(names(dbs.database(db.id))).toEqual(['Name', 'Tags', 'Number']);
  });

  it('drops the summary when a peer changes the entry', () => {
    const a = testWorkspace();
    const db = a.dbs.create({ inline: false, name: 'Shared' });
    const b = testWorkspace();
    Y.applyUpdate(b.doc, Y.encodeStateAsUpdate(a.doc));
    expect(names(b.dbs.database(db.id))).toEqual(['Name', 'Tags']);
    const before = a.dbs.database(db.id);
    b.dbs.addProperty(db.id, { type: 'checkbox', name: 'Done' });
    Y.applyUpdate(a.doc, Y.encodeStateAsUpdate(b.doc));
    expect(a.dbs.database(db.id)).not.toBe(before);
    expect(names(a.dbs.database(db.id))).toEqual(['Name', 'Tags', 'Done']);
  });

  it('keeps one Row per page record and rebuilds it when the page changes', () => {
    const { dbs } = testWorkspace();
    const db = dbs.create({ inline: false });
    const [r1, r2] = dbs.rows(db.id);
    dbs.setValue(r1.id, 'title', 'Changed');
    const after = dbs.rows(db.id);
    expect(after[0]).not.toBe(r1);
    expect(after[0].title).toBe('Changed');
    expect(after[1]).toBe(r2);
    expect(dbs.rows(db.id)).toBe(after);
    dbs.create({ inline: false, name: 'Elsewhere' });
    expect(dbs.rows(db.id)).toBe(after);
  });

  it('returns the same view list until the database changes', () => {
    const { dbs, ws } = testWorkspace();
    const db = dbs.create({ inline: false });
    const main = dbs.views(db.id);
    ws.createPage({ title: 'unrelated' });
    expect(dbs.views(db.id)).toBe(main);
    dbs.addView(db.id, 'link:CCCCCCCCCC', 'list');
    expect(dbs.views(db.id)).not.toBe(main);
    expect(dbs.views(db.id)).toEqual(main);
    expect(dbs.views(db.id, 'link:CCCCCCCCCC').map((v) => v.type)).toEqual(['list']);
    expect(dbs.views('missing')).toEqual([]);
  });

  it('hands out one computer per workspace version', () => {
    const { dbs } = testWorkspace();
    const db = dbs.create({ inline: false });
    const c = dbs.computer();
    expect(dbs.computer()).toBe(c);
    dbs.setValue(dbs.rows(db.id)[0].id, 'title', 'x');
    expect(dbs.computer()).not.toBe(c);
  });
});

describe('listing, presence and purging', () => {
  it('lists databases with a live, non-template host, without detached ones', () => {
    const { dbs, ws } = testWorkspace();
    const full = dbs.create({ inline: false, name: 'Full' });
    const host = ws.createPage({ title: 'Doc' });
    const inline = dbs.create({ inline: true, hostPageId: host.id, name: 'Inline' });
    const trashed = dbs.create({ inline: false, name: 'Trashed' });
    ws.deletePages([trashed.hostPageId]);
    const list = () => dbs.databases().map((d) => d.name);
    expect(list()).toEqual(['Full', 'Inline']);
    dbs.syncInlinePresence(host.id, []);
    expect(dbs.database(inline.id)!.detached).toBe(true);
    expect(list()).toEqual(['Full']);
    dbs.syncInlinePresence(host.id, [inline.id]);
    expect(list()).toEqual(['Full', 'Inline']);
    expect(dbs.database(full.id)!.detached).toBe(false);
  });

  it('writes presence only when it changes', () => {
    const t = testWorkspace();
    const host = t.ws.createPage({ title: 'Doc' });
    const db = t.dbs.create({ inline: true, hostPageId: host.id });
    t.resetUpdates();
    t.dbs.syncInlinePresence(host.id, [db.id]);
    expect(t.updates()).toBe(0);
    t.dbs.syncInlinePresence(host.id, ['other']);
    t.dbs.syncInlinePresence(host.id, ['other']);
    expect(t.updates()).toBe(1);
  });

  it('purges the databases hosted by removed pages and keeps the others', () => {
    const t = testWorkspace();
    const a = t.dbs.create({ inline: false, name: 'A' });
    const host = t.ws.createPage({ title: 'Doc' });
    const b = t.dbs.create({ inline: true, hostPageId: host.id });
    const c = t.dbs.create({ inline: false, name: 'C' });
    t.resetUpdates();
    t.dbs.purgeHosted([a.hostPageId, host.id]);
    expect(t.updates()).toBe(1);
    expect([t.dbs.database(a.id), t.dbs.database(b.id)]).toEqual([null, null]);
    expect(t.dbs.database(c.id)!.name).toBe('C');
    expect(() => t.dbs.dbMap(a.id)).toThrow(`Unknown database ${a.id}`);
  });
});
