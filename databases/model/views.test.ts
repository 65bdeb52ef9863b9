import { describe, expect, it } from 'vitest';
import { testWorkspace } from './testWorkspace';

function table() {
  const t = testWorkspace();
  const id = t.dbs.create({ inline: false, name: 'Tasks' }).id;
  return { ...t, id, main: t.dbs.views(id)[0] };
}

describe('adding views', () => {
  it('fills each layout from the properties it finds, adding the one it lacks', () => {
    const t = table();
    const prop = (name: string) => t.dbs.database(t.id)!.properties.find((p) => p.name === name)!.id;
    const board = t.dbs.addView(t.id, 'main', 'board');
    expect(board.groupBy!.propertyId).toBe(prop('Tags'));
    const date = t.dbs.addProperty(t.id, { type: 'date', name: 'Due' });
    const person = t.dbs.addProperty(t.id, { type: 'person', name: 'Owner' });
    const status = t.dbs.addProperty(t.id, { type: 'status' });
    const board2 = t.dbs.addView(t.id, 'main', 'board', { propertyId: person.id });
    expect(board2.groupBy!.propertyId).toBe(person.id);
    expect(board2.visible).toEqual([prop('Tags'), date.id]);
    const board3 = t.dbs.addView(t.id, 'main', 'board', { propertyId: date.id });
    expect(board3.groupBy!.propertyId).toBe(status.id);
    expect(t.dbs.addView(t.id, 'main', 'list').visible).toEqual([prop('Tags'), date.id, person.id]);
    const cal = t.dbs.addView(t.id, 'main', 'calendar');
    expect([cal.dateProperty, cal.endDateProperty, cal.visible]).toEqual([date.id, null, []]);
    const chart = t.dbs.addView(t.id, 'main', 'chart');
    expect(chart.chart).toEqual({ kind: 'bar', xProperty: status.id, y: { fn: 'count' }, sort: 'manual', showLegend: true, showLabels: false, color: 'auto' });
    expect(t.dbs.addView(t.id, 'main', 'table').visible).toEqual(t.dbs.database(t.id)!.properties.slice(1).map((p) => p.id));
    expect(t.dbs.views(t.id).map((v) => v.name)).toEqual(['Table', 'Board', 'Board', 'Board', 'List', 'Calendar', 'Chart', 'Table']);
  });

  it('adds a date property named "Dates" for a timeline when there is none', () => {
    const t = table();
    const tl = t.dbs.addView(t.id, 'main', 'timeline', { name: 'Plan' });
    const dates = t.dbs.database(t.id)!.properties.find((p) => p.id === tl.dateProperty)!;
    expect([tl.name, dates.name, dates.type]).toEqual(['Plan', 'Dates', 'date']);
  });

  it('places views within their own set', () => {
    const t = table();
    const b = t.dbs.addView(t.id, 'main', 'board');
    const c = t.dbs.addView(t.id, 'main', 'list', { afterId: t.main.id });
    const linked = t.dbs.ensureLinkedViews(t.id, 'link:AAAAAAAAAA', 'gallery');
    expect(linked.map((v) => v.type)).toEqual(['gallery']);
    expect(t.dbs.ensureLinkedViews(t.id, 'link:AAAAAAAAAA')).toEqual(linked);
    expect(t.dbs.views(t.id).map((v) => v.id)).toEqual([t.main.id, c.id, b.id]);
    t.dbs.moveView(t.id, b.id, t.main.id);
    expect(t.dbs.views(t.id).map((v) => v.id)).toEqual([b.id, t.main.id, c.id]);
    t.dbs.moveView(t.id, b.id, null);
    expect(t.dbs.views(t.id).map((v) => v.id)).toEqual([t.main.id, c.id, b.id]);
  });
});

describe('changing, duplicating and deleting views', () => {
  it('keeps a renamed view name and takes the new layout label otherwise', () => {
    const t = table();
    const tags = t.main.visible[0];
    t.dbs.updateView(t.id, t.main.id, { sorts: [{ propertyId: tags, direction: 'asc' }] });
    t.dbs.changeViewType(t.id, t.main.id, 'board');
    let v = t.dbs.view(t.id, t.main.id)!;
    expect([v.type, v.name, v.groupBy!.propertyId, v.visible, v.sorts]).toEqual(['board', 'Board', tags, [tags], [{ propertyId: tags, direction: 'asc' }]]);
    t.dbs.updateView(t.id, t.main.id, { name: 'Kanban' });
    t.dbs.changeViewType(t.id, t.main.id, 'gallery');
    v = t.dbs.view(t.id, t.main.id)!;
    expect([v.type, v.name, v.cardPreview]).toEqual(['gallery', 'Kanban', 'cover']);
    t.dbs.changeViewType(t.id, t.main.id, 'calendar');
    v = t.dbs.view(t.id, t.main.id)!;
    const date = t.dbs.database(t.id)!.properties.find((p) => p.type === 'date')!;
    expect([v.type, v.dateProperty, date.name]).toEqual(['calendar', date.id, 'Date']);
    t.dbs.changeViewType(t.id, t.main.id, 'table');
    expect(t.dbs.view(t.id, t.main.id)!.visible).toEqual(t.dbs.database(t.id)!.properties.slice(1).map((p) => p.id));
    expect(t.dbs.views(t.id)).toHaveLength(1);
    expect(t.dbs.database(t.id)!.views.every((x) => !x.set.startsWith('tmp:'))).toBe(true);
  });

  it('refuses to delete the last view of a set and duplicates next to the source', () => {
    const t = table();
    expect(t.dbs.deleteView(t.id, t.main.id)).toBe(false);
    expect(t.dbs.deleteView(t.id, 'missing')).toBe(false);
    const other = t.dbs.addView(t.id, 'main', 'list');
    const copy = t.dbs.duplicateView(t.id, t.main.id)!;
    expect(t.dbs.views(t.id).map((v) => v.name)).toEqual(['Table', 'Table (copy)', 'List']);
    expect({ ...copy, id: t.main.id, name: 'Table', order: t.main.order }).toEqual(t.dbs.view(t.id, t.main.id));
    expect(t.dbs.deleteView(t.id, other.id)).toBe(true);
    expect(t.dbs.views(t.id).map((v) => v.id)).toEqual([t.main.id, copy.id]);
  });

  it('ignores updates of a missing view and never changes an id', () => {
    const t = table();
    t.resetUpdates();
    t.dbs.updateView(t.id, 'missing', { name: 'x' });
    expect(t.updates()).toBe(0);
    t.dbs.updateView(t.id, t.main.id, { name: 'Renamed', id: 'other', visible: ['title', t.main.visible[0]] } as never);
    expect(t.dbs.view(t.id, t.main.id)!.name).toBe('Renamed');
    expect(t.dbs.view(t.id, t.main.id)!.visible).toEqual(t.main.visible);
    expect(t.dbs.view(t.id, 'other')).toBeNull();
  });
});

describe('copying schemas and view sets', () => {
  it('copies a database for page duplication, re-pointing relations among the copies', () => {
    const t = testWorkspace();
    const a = t.dbs.create({ inline: false, name: 'A' }).id;
    const b = t.dbs.create({ inline: false, name: 'B' }).id;
    const outside = t.dbs.create({ inline: false, name: 'Outside' }).id;
    const ab = t.dbs.addProperty(a, { type: 'relation', twoWay: true, config: { relation: { databaseId: b, relatedPropertyId: null, limit: 'none' } } });
    const ao = t.dbs.addProperty(a, { type: 'relation', twoWay: true, config: { relation: { databaseId: outside, relatedPropertyId: null, limit: 'one' } } });
    const tpl = t.dbs.createTemplate(a);
    t.dbs.setDefaultTemplate(a, tpl);
    t.dbs.saveAutomation(a, { id: 'auto1', name: 'x', enabled: true, trigger: { type: 'row_added' }, actions: [] });
    t.dbs.addProperty(a, { type: 'unique_id' });
    const host = t.ws.createPage({ title: 'A copy', databaseId: 'newA' });
    t.dbs.duplicateSchema(a, 'newA', host.id, new Map([[a, 'newA'], [b, 'newB']]));
    const copy = t.dbs.database('newA')!;
    const source = t.dbs.database(a)!;
    expect(copy.name).toBe('A copy');
    expect(copy.properties.map((p) => p.name)).toEqual(source.properties.map((p) => p.name));
    expect(copy.properties.find((p) => p.id === ab.id)!.relation).toEqual({ ...t.dbs.prop(a, ab.id).relation, databaseId: 'newB' });
    expect(copy.properties.find((p) => p.id === ao.id)!.relation).toEqual({ databaseId: outside, relatedPropertyId: null, limit: 'one' });
    expect(copy.views.map((v) => v.defaultTemplateId)).toEqual([null]);
    expect(copy.automations.map((x) => x.id)).toEqual(['auto1']);
    expect(t.dbs.counterMap('newA').toJSON()).toEqual(t.dbs.counterMap(a).toJSON());
    // The source is untouched.
    expect(t.dbs.database(a)!.views[0].defaultTemplateId).toBe(tpl);
  });

  it('copies a view set under new ids', () => {
    const t = table();
    t.dbs.addView(t.id, 'main', 'board');
    const copied = t.dbs.copyViewSet(t.id, 'main', 'link:BBBBBBBBBB');
    expect(copied.map((v) => v.type)).toEqual(['table', 'board']);
    expect(copied.some((v) => t.dbs.views(t.id).some((m) => m.id === v.id))).toBe(false);
    expect(t.dbs.views(t.id)).toHaveLength(2);
  });
});

describe('damaged records', () => {
  it('reads views and properties written without their fields, and survives a malformed filter', () => {
    const t = table();
    const p = t.dbs.addProperty(t.id, { type: 'text', name: 'Note' });
    t.ws.transact(() => {
      t.dbs.viewMap(t.id).set('old', { type: 'board', name: 'Old', filter: { kind: 'group', id: 'root', op: 'and', items: { bad: true } } });
      t.dbs.viewMap(t.id).set('junk', 42);
      t.dbs.propMap(t.id).set('weird', { type: 'not-a-type', name: 'Weird' });
      t.dbs.propMap(t.id).set('bare', { type: 'number' });
    });
    const db = t.dbs.database(t.id)!;
    const old = db.views.find((v) => v.id === 'old')!;
    expect([old.set, old.sorts, old.visible, old.order]).toEqual(['main', [], [], 'a0']);
    expect(db.views.some((v) => v.id === 'junk')).toBe(false);
    expect(db.properties.map((x) => x.id)).toContain('bare');
    expect(db.properties.map((x) => x.id)).not.toContain('weird');
    expect(() => t.dbs.deleteProperty(t.id, p.id)).not.toThrow();
    expect(t.dbs.view(t.id, 'old')!.filter!.items).toEqual([]);
  });
});
