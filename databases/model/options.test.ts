import { describe, expect, it } from 'vitest';
import { testWorkspace } from './testWorkspace';
import { autoColour } from './types';

function withSelects() {
  const t = testWorkspace();
  const id = t.dbs.create({ inline: false, blankRows: 0 }).id;
  const tags = t.dbs.database(id)!.properties[1];
  const status = t.dbs.addProperty(id, { type: 'status' });
  const select = t.dbs.addProperty(id, { type: 'select' });
  return { ...t, id, tags: tags.id, status, select: select.id };
}

it.each([
  [0, 'gray'],
  [1, 'brown'],
  [8, 'red'],
  [9, 'gray'],
  [-1, 'brown'],
  [17, 'red'],
] as const)('autoColour(%i) is %s', (n, colour) => {
  expect(autoColour(n)).toBe(colour);
});

describe('options', () => {
  it('adds options with automatic colours and returns an existing one by name', () => {
    const t = withSelects();
    const a = t.dbs.addOption(t.id, t.tags, ' Alpha ');
    const b = t.dbs.addOption(t.id, t.tags, 'Beta', { color: 'pink' });
    expect([a.name, a.color, b.color]).toEqual(['Alpha', 'gray', 'pink']);
    expect(t.dbs.addOption(t.id, t.tags, 'alpha')).toEqual(a);
    expect(t.dbs.addOption(t.id, t.tags, 'Gamma').color).toBe('orange');
    expect(() => t.dbs.addOption(t.id, t.tags, '  ')).toThrow();
  });

  it('adds a status option to the named group, or To-do', () => {
    const t = withSelects();
    const blocked = t.dbs.addOption(t.id, t.status.id, 'Blocked', { statusGroup: 'in_progress' });
    const later = t.dbs.addOption(t.id, t.status.id, 'Later');
    const groups = t.dbs.prop(t.id, t.status.id).statusGroups!;
    expect(groups.find((g) => g.id === 'in_progress')!.optionIds.at(-1)).toBe(blocked.id);
    expect(groups.find((g) => g.id === 'todo')!.optionIds.at(-1)).toBe(later.id);
  });

  it('updates an option unless the new name is blank', () => {
    const t = withSelects();
    const a = t.dbs.addOption(t.id, t.tags, 'A');
    t.dbs.updateOption(t.id, t.tags, a.id, { name: ' Renamed ', color: 'blue' });
    expect(t.dbs.prop(t.id, t.tags).options![0]).toEqual({ id: a.id, name: 'Renamed', color: 'blue' });
    t.dbs.updateOption(t.id, t.tags, a.id, { name: ' ', color: 'red' });
    expect(t.dbs.prop(t.id, t.tags).options![0].color).toBe('blue');
  });

  it('deletes an option from rows, templates and status groups in one update without touching pages', () => {
    const t = withSelects();
    const [a, b] = [t.dbs.addOption(t.id, t.tags, 'A'), t.dbs.addOption(t.id, t.tags, 'B')];
    const s = t.dbs.addOption(t.id, t.select, 'S');
    const rows = [t.dbs.addRow(t.id), t.dbs.addRow(t.id), t.dbs.addRow(t.id)];
    const template = t.dbs.createTemplate(t.id);
    t.dbs.setValue(rows[0], t.tags, [a.id, b.id]);
    t.dbs.setValue(rows[1], t.tags, [a.id]);
    t.dbs.setValue(rows[2], t.tags, [b.id]);
    t.dbs.setValue(template, t.tags, [a.id]);
    t.dbs.setValue(rows[0], t.select, s.id);
    const stamps = rows.map((r) => t.dbs.row(r)!.updatedAt);
    t.clock.t += 1000;
    t.resetUpdates();
    t.dbs.deleteOption(t.id, t.tags, a.id);
    expect(t.updates()).toBe(1);
    expect([...rows, template].map((r) => t.dbs.row(r)!.values[t.tags])).toEqual([[b.id], undefined, [b.id], undefined]);
    expect(t.dbs.row(rows[0])!.values[t.select]).toBe(s.id);
    expect(rows.map((r) => t.dbs.row(r)!.updatedAt)).toEqual(stamps);
    expect(t.dbs.prop(t.id, t.tags).options!.map((o) => o.name)).toEqual(['B']);

    const trashedRow = t.dbs.addRow(t.id, { values: { [t.tags]: [b.id] } });
    const undo = t.dbs.deleteRows([trashedRow]);
    t.dbs.deleteOption(t.id, t.tags, b.id);
    undo();
    expect(t.dbs.row(trashedRow)!.values[t.tags]).toBeUndefined();

    const done = t.status.options![2];
    t.dbs.setValue(rows[0], t.status.id, done.id);
    t.dbs.deleteOption(t.id, t.status.id, done.id);
    expect(t.dbs.row(rows[0])!.values[t.status.id]).toBeUndefined();
    expect(t.dbs.prop(t.id, t.status.id).statusGroups!.find((g) => g.id === 'complete')!.optionIds).toEqual([]);
  });

  it.each([
    [0, ['C', 'A', 'B']],
    [1, ['A', 'C', 'B']],
    [99, ['A', 'B', 'C']],
    [-5, ['C', 'A', 'B']],
  ])('moves an option to index %i', (to, expected) => {
    const t = withSelects();
    for (const n of ['A', 'B', 'C']) t.dbs.addOption(t.id, t.tags, n);
    const c = t.dbs.prop(t.id, t.tags).options![2];
    t.dbs.moveOption(t.id, t.tags, c.id, to);
    expect(t.dbs.prop(t.id, t.tags).options!.map((o) => o.name)).toEqual(expected);
  });

  it('moves a status option into another group, keeping groups in option order', () => {
    const t = withSelects();
    const [notStarted, inProgress, done] = t.status.options!;
    t.dbs.moveOption(t.id, t.status.id, done.id, 0, 'todo');
    const p = t.dbs.prop(t.id, t.status.id);
    expect(p.options!.map((o) => o.id)).toEqual([done.id, notStarted.id, inProgress.id]);
    expect(p.statusGroups!.map((g) => g.optionIds)).toEqual([[done.id, notStarted.id], [inProgress.id], []]);
  });
});
