import { describe, expect, it } from 'vitest';
import type { ToastOptions } from '../../core/shared/toast';
import { testWorkspace } from '../model/testWorkspace';
import type { View } from '../model/types';
import {
  deletePropertyWithUndo, filterByProperty, hideInView, insertBeside, optionDropIndex, optionUpIndex, propertyMenuTitle, renameProperty, sortByProperty, tidyPrefix,
  typeChoices, uniqueIdHint, viewCommands,
} from './propertyActions';

function setup() {
  const t = testWorkspace();
  const db = t.dbs.create({ inline: false, name: 'Tasks', blankRows: 0 });
  const tags = db.properties.find((p) => p.name === 'Tags')!.id;
  const score = t.dbs.addProperty(db.id, { type: 'number', name: 'Score' }).id;
  const when = t.dbs.addProperty(db.id, { type: 'date', name: 'When' }).id;
  const main = t.dbs.views(db.id)[0].id;
  const other = t.dbs.addView(db.id, 'main', 'table').id;
  const toasts: { message: string; options?: ToastOptions }[] = [];
  const fresh = () => t.dbs.database(db.id)!;
  const view = (id: string): View => t.dbs.view(db.id, id)!;
  const prop = (id: string) => fresh().properties.find((p) => p.id === id)!;
  return { ...t, id: db.id, tags, score, when, main, other, toasts, fresh, view, prop, toast: (message: string, options?: ToastOptions) => toasts.push({ message, options }) };
}

describe('the property menu', () => {
  it.each([
    ['  Points ', true, 'Points'],
    ['   ', false, 'Score'],
    ['Score', false, 'Score'],
    ['tags', true, 'tags 1'],
  ])('renaming to %j stores it (%s), giving %j', (text, stored, name) => {
    const t = setup();
    expect(renameProperty(t.dbs, t.id, t.prop(t.score), text)).toBe(stored);
    expect(t.prop(t.score).name).toBe(name);
  });

  it('sorting replaces every sort with this one', () => {
    const t = setup();
    t.dbs.updateView(t.id, t.main, { sorts: [{ propertyId: t.tags, direction: 'asc' }, { propertyId: 'title', direction: 'desc' }] });
    sortByProperty(t.dbs, t.id, t.main, t.score, 'desc');
    expect(t.view(t.main).sorts).toEqual([{ propertyId: t.score, direction: 'desc' }]);
  });

  it('"Filter" adds a default rule for the property to the root', () => {
    const t = setup();
    filterByProperty(t.dbs, t.fresh(), t.view(t.main), t.score);
    filterByProperty(t.dbs, t.fresh(), t.view(t.main), t.when);
    const filter = t.view(t.main).filter!;
    expect(filter).toMatchObject({ id: 'root', op: 'and', items: [{ propertyId: t.score, operator: 'eq' }, { propertyId: t.when, operator: 'is' }] });
  });

  it('"Insert left" on the third column shows the new text property just before it in this view only', () => {
    const t = setup();
    expect(t.view(t.main).visible).toEqual([t.tags, t.score, t.when]);
    const added = insertBeside(t.dbs, t.fresh(), t.view(t.main), t.when, 'left');
    expect(added.type).toBe('text');
    expect(t.view(t.main).visible).toEqual([t.tags, t.score, added.id, t.when]);
    expect(t.view(t.other).visible).toEqual([t.tags, t.score, t.when, added.id]);
  });

  it.each([
    ['right of a column', 'tags', 'right', 1],
    ['right of the title, at the start', 'title', 'right', 0],
    ['left of the first column', 'tags', 'left', 0],
  ] as const)('"Insert" %s', (_, column, side, at) => {
    const t = setup();
    const id = column === 'tags' ? t.tags : 'title';
    const added = insertBeside(t.dbs, t.fresh(), t.view(t.main), id, side);
    expect(t.view(t.main).visible.indexOf(added.id)).toBe(at);
    expect(t.view(t.main).visible).toHaveLength(4);
  });

  it('hides a property in one view', () => {
    const t = setup();
    hideInView(t.dbs, t.id, t.view(t.main), t.score);
    expect(t.view(t.main).visible).toEqual([t.tags, t.when]);
    expect(t.view(t.other).visible).toContain(t.score);
  });

  it('deleting says so for 6 s, and Undo brings back the property and the views that used it', () => {
    const t = setup();
    t.dbs.updateView(t.id, t.main, { sorts: [{ propertyId: t.score, direction: 'asc' }] });
    const before = t.view(t.main);
    deletePropertyWithUndo(t.dbs, t.id, t.prop(t.score), t.toast);
    expect(t.fresh().properties.some((p) => p.id === t.score)).toBe(false);
    expect(t.view(t.main).sorts).toEqual([]);
    expect(t.toasts[0].message).toBe('Deleted “Score”');
    expect(t.toasts[0].options?.duration).toBe(6000);
    t.toasts[0].options!.action!.run();
    expect(t.prop(t.score).name).toBe('Score');
    expect(t.view(t.main)).toEqual(before);
  });

  it('offers the view commands that fit the property and layout, each doing its work', () => {
    const t = setup();
    let filtersOpened = 0;
    const labels = (id: string, viewId: string) =>
      viewCommands(t.dbs, t.fresh(), t.view(viewId), t.prop(id), { openFilters: () => filtersOpened++ }).map((c) => c.label);
    expect(labels('title', t.main)).toEqual(['Sort ascending', 'Sort descending', 'Filter', 'Freeze column', 'Wrap text', 'Insert right']);
    expect(labels(t.score, t.main)).toEqual(['Sort ascending', 'Sort descending', 'Filter', 'Wrap text', 'Insert left', 'Insert right', 'Hide in view']);
    const board = t.dbs.addView(t.id, 'main', 'board').id;
    expect(labels(t.score, board)).toEqual(['Sort ascending', 'Sort descending', 'Filter']);
    const button = t.dbs.addProperty(t.id, { type: 'button' }).id;
    expect(labels(button, t.main)).not.toContain('Filter');

    const commands = viewCommands(t.dbs, t.fresh(), t.view(t.main), t.prop('title'), { openFilters: () => filtersOpened++ });
    commands.find((c) => c.id === 'freeze')!.run();
    commands.find((c) => c.id === 'filter')!.run();
    expect(t.view(t.main).freezeFirst).toBe(true);
    expect(filtersOpened).toBe(1);
    expect(viewCommands(t.dbs, t.fresh(), t.view(t.main), t.prop('title'), { openFilters: () => {} }).map((c) => c.label)).toContain('Unfreeze column');
  });

  it('lists every type but the title, with hints', () => {
    const choices = typeChoices();
    expect(choices).toHaveLength(21);
    expect(choices[0]).toEqual({ type: 'text', label: 'Text', hint: undefined });
    expect(choices.find((c) => c.type === 'status')?.hint).toBe('Track progress in To-do, In progress and Complete groups.');
    expect(propertyMenuTitle({ name: 'Due' })).toBe('Due property');
  });

  it.each([
    ['task 1', 'TASK1'],
    ['abcdefghijklmnop', 'ABCDEFGHIJKL'],
    [' x-y ', 'X-Y'],
  ])('tidies the unique id prefix %j to %j', (typed, stored) => {
    expect(tidyPrefix(typed)).toBe(stored);
  });

  it('explains the numbering with and without a prefix', () => {
    expect(uniqueIdHint('TASK')).toBe('Every row gets the next number automatically: TASK-1, TASK-2…');
    expect(uniqueIdHint('')).toBe('Every row gets the next number automatically: 1, 2, 3…');
  });
});

describe('moving options', () => {
  const all = [{ id: 'a' }, { id: 'b' }, { id: 'c' }, { id: 'd' }];

  it.each([
    ['b in the whole list', all, 'b', 0],
    ['a at the top', all, 'a', null],
    ['d within a group holding b and d', [{ id: 'b' }, { id: 'd' }], 'd', 1],
    ['an option not shown', [{ id: 'b' }], 'c', null],
  ])('up: %s', (_, shown, id, index) => {
    expect(optionUpIndex(all, shown, id)).toBe(index);
  });

  it('drops onto the target line’s position', () => {
    expect(optionDropIndex(all, 'c')).toBe(2);
    expect(optionDropIndex(all, 'gone')).toBeNull();
  });

  it('moves a status option up within its group through the store', () => {
    const t = setup();
    const status = t.dbs.addProperty(t.id, { type: 'status' });
    const extra = t.dbs.addOption(t.id, status.id, 'Waiting', { statusGroup: 'todo' });
    const prop = t.prop(status.id);
    const todo = prop.statusGroups!.find((g) => g.id === 'todo')!;
    const shown = todo.optionIds.map((id) => prop.options!.find((o) => o.id === id)!);
    t.dbs.moveOption(t.id, status.id, extra.id, optionUpIndex(prop.options!, shown, extra.id)!, 'todo');
    const after = t.prop(status.id);
    expect(after.statusGroups!.find((g) => g.id === 'todo')!.optionIds).toEqual([extra.id, todo.optionIds[0]]);
  });
});
