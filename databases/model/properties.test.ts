import { describe, expect, it } from 'vitest';
import { testWorkspace } from './testWorkspace';
import type { FilterGroup } from './types';

function tasks() {
  const t = testWorkspace();
  const db = t.dbs.create({ inline: false, name: 'Tasks' });
  return { ...t, id: db.id };
}

describe('names', () => {
  it.each([
    [[{ type: 'text', name: 'tags' }], ['Name', 'Tags', 'tags 1']],
    [[{ type: 'number' }, { type: 'number' }, { type: 'number', name: '  ' }], ['Name', 'Tags', 'Number', 'Number 1', 'Number 2']],
    [[{ type: 'text', name: ' Notes ' }, { type: 'text', name: 'NOTES' }], ['Name', 'Tags', 'Notes', 'NOTES 1']],
    [[{ type: 'text', name: 'name' }], ['Name', 'Tags', 'name 1']],
  ] as const)('adding %j gives %j', (adds, expected) => {
    const { dbs, id } = tasks();
    for (const add of adds) dbs.addProperty(id, { ...add });
    expect(dbs.database(id)!.properties.map((p) => p.name)).toEqual(expected);
  });

  it('refuses a second title and keeps a rename unique, falling back to the old name when blank', () => {
    const { dbs, id } = tasks();
    expect(() => dbs.addProperty(id, { type: 'title' })).toThrow('A database has exactly one title property');
    const p = dbs.addProperty(id, { type: 'text', name: 'Notes' });
    dbs.updateProperty(id, p.id, { name: 'tags' });
    expect(dbs.prop(id, p.id).name).toBe('tags 1');
    dbs.updateProperty(id, p.id, { name: '   ' });
    expect(dbs.prop(id, p.id).name).toBe('tags 1');
    dbs.updateProperty(id, p.id, { name: 'Tags 1' });
    expect(dbs.prop(id, p.id).name).toBe('Tags 1');
    expect(() => dbs.prop(id, 'nope')).toThrow('Unknown property nope');
  });
});

describe('adding a property', () => {
  it('shows it in tables after the named property, and in the named view', () => {
    const { dbs, id } = tasks();
    const tags = dbs.database(id)!.properties[1].id;
    const board = dbs.addView(id, 'main', 'board');
    const list = dbs.addView(id, 'main', 'list');
    const a = dbs.addProperty(id, { type: 'text', name: 'A' });
    const b = dbs.addProperty(id, { type: 'text', name: 'B', afterId: tags, viewId: list.id });
    const table = dbs.views(id)[0];
    expect(table.visible).toEqual([tags, b.id, a.id]);
    expect(dbs.view(id, list.id)!.visible).toContain(b.id);
    expect(dbs.view(id, list.id)!.visible).not.toContain(a.id);
    expect(dbs.view(id, board.id)!.visible).not.toContain(b.id);
    const order = dbs.database(id)!.properties.map((p) => p.name);
    expect(order).toEqual(['Name', 'Tags', 'B', 'A']);
  });

  it('takes the type defaults with the given config on top', () => {
    const { dbs, id } = tasks();
    const n = dbs.addProperty(id, { type: 'number', config: { number: { format: 'dollar', decimals: 2, showAs: 'bar', divideBy: 50 } } });
    expect(n.number).toEqual({ format: 'dollar', decimals: 2, showAs: 'bar', divideBy: 50 });
    expect(dbs.addProperty(id, { type: 'date' }).date).toEqual({ format: 'short', time: '12h' });
    expect(dbs.addProperty(id, { type: 'button' }).button).toEqual({ label: 'Click', actions: [] });
    expect(dbs.addProperty(id, { type: 'rollup' }).rollup).toEqual({ relationPropertyId: '', targetPropertyId: 'title', fn: 'show_original' });
  });
});

describe('unique ids', () => {
  it('numbers existing rows by creation time and continues after deletions', () => {
    const { dbs, id, clock } = tasks();
    const rows = dbs.rows(id).map((r) => r.id);
    // Make the last row the oldest.
    clock.t += 1000;
    const late = dbs.addRow(id, { beforeId: rows[0] });
    const uid = dbs.addProperty(id, { type: 'unique_id', config: { uniqueId: { prefix: 'TASK' } } });
    const numbers = dbs.rows(id).map((r) => r.values[uid.id]);
    expect(numbers).toEqual([4, 1, 2, 3]);
    expect(dbs.rows(id)[0].id).toBe(late);
    dbs.deleteRows([rows[2]]);
    const next = dbs.addRow(id);
    expect(dbs.row(next)!.values[uid.id]).toBe(5);
    dbs.setValue(next, uid.id, 99);
    expect(dbs.row(next)!.values[uid.id]).toBe(5);
  });

  it('numbers rows without touching them, in one update', () => {
    const t = tasks();
    const stamps = t.dbs.rows(t.id).map((r) => r.updatedAt);
    t.clock.t += 60_000;
    t.resetUpdates();
    t.dbs.addProperty(t.id, { type: 'unique_id' });
    expect(t.updates()).toBe(1);
    expect(t.dbs.rows(t.id).map((r) => r.updatedAt)).toEqual(stamps);
  });
});

describe('renaming inside formulas', () => {
  it('rewrites own references and method references from relating databases only', () => {
    const { dbs, id } = tasks();
    const price = dbs.addProperty(id, { type: 'number', name: 'Price' });
    const f = dbs.addProperty(id, { type: 'formula', config: { formula: { expression: 'prop("Price") * 2 + prop("price") + x.prop("Price") /* prop("Price") */ + "prop(\\"Price\\")"' } } });
    const other = dbs.create({ inline: false, name: 'Orders' }).id;
    dbs.addProperty(other, { type: 'relation', config: { relation: { databaseId: id, relatedPropertyId: null, limit: 'none' } } });
    const g = dbs.addProperty(other, { type: 'formula', config: { formula: { expression: 'prop("Items").map(current.prop("Price")) + prop("Price")' } } });
    const unrelated = dbs.create({ inline: false, name: 'Else' }).id;
    const h = dbs.addProperty(unrelated, { type: 'formula', config: { formula: { expression: 'x.prop("Price")' } } });
    const broken = dbs.addProperty(id, { type: 'formula', config: { formula: { expression: 'prop("Price") + "unclosed' } } });

    dbs.updateProperty(id, price.id, { name: 'Cost' });

    expect(dbs.prop(id, f.id).formula!.expression).toBe(
      'prop("Cost") * 2 + prop("price") + x.prop("Price") /* prop("Price") */ + "prop(\\"Price\\")"',
    );
    expect(dbs.prop(other, g.id).formula!.expression).toBe('prop("Items").map(current.prop("Cost")) + prop("Price")');
    expect(dbs.prop(unrelated, h.id).formula!.expression).toBe('x.prop("Price")');
    expect(dbs.prop(id, broken.id).formula!.expression).toBe('prop("Price") + "unclosed');
  });

  it('rewrites both kinds of reference in a database related to itself', () => {
    const { dbs, id } = tasks();
    const price = dbs.addProperty(id, { type: 'number', name: 'Price' });
    dbs.addProperty(id, { type: 'relation', name: 'Parent', config: { relation: { databaseId: id, relatedPropertyId: null, limit: 'one' } } });
    const f = dbs.addProperty(id, { type: 'formula', config: { formula: { expression: 'prop("Price") - prop("Parent").first().prop("Price")' } } });
    dbs.updateProperty(id, price.id, { name: 'Cost' });
    expect(dbs.prop(id, f.id).formula!.expression).toBe('prop("Cost") - prop("Parent").first().prop("Cost")');
  });

  it('writes a name with quotes as a JSON string', () => {
    const { dbs, id } = tasks();
    const p = dbs.addProperty(id, { type: 'text', name: 'A' });
    const f = dbs.addProperty(id, { type: 'formula', config: { formula: { expression: 'prop( "A" )' } } });
    dbs.updateProperty(id, p.id, { name: 'Say "hi"' });
    expect(dbs.prop(id, f.id).formula!.expression).toBe('prop( "Say \\"hi\\"" )');
  });
});

describe('deleting a property', () => {
  it('removes it from grouping, sorting, filters at every depth and dates; undo restores every view', () => {
    const { dbs, id } = tasks();
    const status = dbs.addProperty(id, { type: 'status' });
    const due = dbs.addProperty(id, { type: 'date', name: 'Due' });
    const keep = dbs.addProperty(id, { type: 'text', name: 'Keep' });
    const filter: FilterGroup = {
      kind: 'group',
      id: 'root',
      op: 'and',
      items: [
        { kind: 'rule', id: 'r1', propertyId: status.id, operator: 'is', value: [] },
        { kind: 'group', id: 'g1', op: 'or', items: [{ kind: 'rule', id: 'r2', propertyId: status.id, operator: 'is_empty' }, { kind: 'rule', id: 'r3', propertyId: keep.id, operator: 'is_empty' }] },
      ],
    };
    const board = dbs.addView(id, 'main', 'board', { propertyId: status.id });
    const timeline = dbs.addView(id, 'main', 'timeline');
    dbs.updateView(id, board.id, { filter, sorts: [{ propertyId: status.id, direction: 'asc' }, { propertyId: keep.id, direction: 'desc' }], subGroupBy: { propertyId: status.id, hidden: [], order: [] } });
    dbs.updateView(id, timeline.id, { dateProperty: due.id, endDateProperty: due.id });
    const row = dbs.rows(id)[0].id;
    dbs.setValue(row, status.id, status.options![2].id);
    const before = dbs.database(id)!.views;

    const undo = dbs.deleteProperty(id, status.id);
    const b = dbs.view(id, board.id)!;
    expect(b.groupBy).toBeNull();
    expect(b.subGroupBy).toBeNull();
    expect(b.sorts).toEqual([{ propertyId: keep.id, direction: 'desc' }]);
    expect(b.filter).toEqual({ ...filter, items: [{ kind: 'group', id: 'g1', op: 'or', items: [{ kind: 'rule', id: 'r3', propertyId: keep.id, operator: 'is_empty' }] }] });
    expect(dbs.views(id)[0].visible).not.toContain(status.id);
    expect(dbs.row(row)!.values[status.id]).toBe(status.options![2].id);
    dbs.deleteProperty(id, due.id);
    const tl = dbs.view(id, timeline.id)!;
    expect('dateProperty' in tl).toBe(false);
    expect(tl.endDateProperty).toBeNull();

    undo();
    expect(dbs.prop(id, status.id)).toEqual(status);
    const restored = dbs.database(id)!.views.find((v) => v.id === board.id);
    expect(restored).toEqual(before.find((v) => v.id === board.id));
    expect(() => dbs.deleteProperty(id, 'title')).toThrow("The title property can't be deleted");
  });
});

describe('duplicating and moving', () => {
  it('copies settings and values without touching rows; a unique id copy numbers afresh', () => {
    const t = tasks();
    const { dbs, id } = t;
    const tags = dbs.database(id)!.properties[1];
    const red = dbs.addOption(id, tags.id, 'Red');
    const [r1, r2] = dbs.rows(id);
    dbs.setValue(r1.id, tags.id, [red.id]);
    const uid = dbs.addProperty(id, { type: 'unique_id' });
    dbs.setValue(r2.id, uid.id, 7);
    const stamps = dbs.rows(id).map((r) => r.updatedAt);
    t.clock.t += 5000;
    const copy = dbs.duplicateProperty(id, tags.id);
    expect(copy.name).toBe('Tags (copy)');
    expect(copy.options).toEqual(dbs.prop(id, tags.id).options);
    expect(dbs.row(r1.id)!.values[copy.id]).toEqual([red.id]);
    expect(dbs.database(id)!.properties.map((p) => p.name).slice(0, 3)).toEqual(['Name', 'Tags', 'Tags (copy)']);
    const uidCopy = dbs.duplicateProperty(id, uid.id);
    expect(dbs.rows(id).map((r) => r.values[uidCopy.id])).toEqual([1, 2, 3]);
    expect(dbs.rows(id).map((r) => r.updatedAt)).toEqual(stamps);
    expect(() => dbs.duplicateProperty(id, 'title')).toThrow("The title property can't be duplicated");
  });

  it.each([
    ['before the first', 'A', ['Name', 'C', 'A', 'B']],
    ['to the end', null, ['Name', 'A', 'B', 'C']],
    ['before itself', 'C', ['Name', 'A', 'B', 'C']],
  ])('moves a property %s', (_label, before, expected) => {
    const { dbs } = testWorkspace();
    const id = dbs.create({ inline: false, view: 'calendar' }).id;
    const date = dbs.database(id)!.properties[1];
    dbs.updateProperty(id, date.id, { name: 'A' });
    dbs.addProperty(id, { type: 'text', name: 'B' });
    const c = dbs.addProperty(id, { type: 'text', name: 'C' });
    const beforeId = before ? dbs.database(id)!.properties.find((p) => p.name === before)!.id : null;
    dbs.moveProperty(id, c.id, beforeId);
    expect(dbs.database(id)!.properties.map((p) => p.name)).toEqual(expected);
  });
});
