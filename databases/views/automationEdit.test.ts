import { describe, expect, it } from 'vitest';
import type { Automation, Property } from '../model/types';
import { DB, P } from '../query/testDatabase';
import { property } from '../compute/records';
import {
  actionLabel, actionTypesFor, addAction, canSave, conditionChoices, conditionChoicesWith, conditionKey, databaseChoices, lineLabels, newAction,
  newAutomation, readNumberField, removeAction, setActionProperty, setCondition, setTrigger, settableProperties, startingValue, triggerChoices,
  triggerProperties, valueChoices, valueKey, workingCopy,
} from './automationEdit';

const NOW = new Date(2026, 2, 4, 10, 0).getTime();
const names = (ps: readonly Property[]) => ps.map((p) => p.name);

describe('the automation list', () => {
  it('starts a new automation as "New automation", enabled, on a page added, with no actions', () => {
    expect(newAutomation('a1')).toEqual({ id: 'a1', name: 'New automation', enabled: true, trigger: { type: 'row_added' }, actions: [] });
    expect(newAutomation().id).toHaveLength(8);
  });

  it.each([
    ['Done date', { enabled: 'Done date enabled', edit: 'Edit Done date', remove: 'Delete Done date' }],
    ['  ', { enabled: 'Untitled automation enabled', edit: 'Edit Untitled automation', remove: 'Delete Untitled automation' }],
  ])('labels the line of %j', (name, labels) => {
    expect(lineLabels({ ...newAutomation('a'), name })).toEqual(labels);
  });

  it('reads a damaged record into a working copy without throwing', () => {
    const damaged = { id: 'x', name: 7, enabled: 'yes', trigger: null, actions: [{ type: 'notify' }, 'junk', { type: 'teleport', where: 'moon' }, { type: 'add_row' }] } as unknown as Automation;
    expect(workingCopy(damaged)).toEqual({
      id: 'x',
      name: '',
      enabled: true,
      trigger: { type: 'row_added' },
      actions: [{ type: 'notify', message: '' }, { type: 'teleport', where: 'moon' }, { type: 'add_row', databaseId: '', title: '' }],
    });
    expect(workingCopy({ ...damaged, actions: 'none' } as unknown as Automation).actions).toEqual([]);
    expect(actionLabel({ type: 'teleport' })).toBe('Unknown action');
  });
});

describe('"When"', () => {
  it('offers every property that can change by hand, not the title, computed types, buttons or ids', () => {
    expect(names(triggerProperties(DB))).toEqual(['Notes', 'Score', 'Priority', 'Status', 'Tags', 'Due', 'Owner', 'Links', 'Done', 'Files', 'Web']);
    const choices = triggerChoices(DB, { type: 'row_added' });
    expect(choices[0]).toEqual(['', 'A page is added']);
    expect(choices[1]).toEqual(['notes', 'Notes changes']);
  });

  it('keeps a trigger on a property that is gone or not offered listed', () => {
    expect(triggerChoices(DB, { type: 'property_changed', propertyId: 'gone', to: null }).at(-1)).toEqual(['gone', 'A deleted property changes']);
    expect(triggerChoices(DB, { type: 'property_changed', propertyId: 'double', to: null }).at(-1)).toEqual(['double', 'Double changes']);
  });

  it('chooses a property as "to anything", and back to a page added', () => {
    const copy = setTrigger(newAutomation('a'), 'status');
    expect(copy.trigger).toEqual({ type: 'property_changed', propertyId: 'status', to: null });
    expect(setCondition(copy, { operator: 'is', value: ['s_done'] }).trigger).toEqual({ type: 'property_changed', propertyId: 'status', to: { operator: 'is', value: ['s_done'] } });
    expect(setTrigger(copy, '').trigger).toEqual({ type: 'row_added' });
    expect(setCondition(newAutomation('a'), { operator: 'is_empty' }).trigger).toEqual({ type: 'row_added' });
  });

  it.each(([
    [P.priority, [['to anything', null], ['to High', { operator: 'is', value: ['hi'] }], ['to Medium', { operator: 'is', value: ['med'] }], ['to Low', { operator: 'is', value: ['lo'] }]]],
    [P.status, [['to anything', null], ['to Done', { operator: 'is', value: ['s_done'] }], ['to Not started', { operator: 'is', value: ['s_new'] }], ['to In progress', { operator: 'is', value: ['s_doing'] }], ['to Parked', { operator: 'is', value: ['s_loose'] }]]],
    [P.tags, [['to anything', null], ['to include A', { operator: 'contains', value: ['A'] }], ['to include B', { operator: 'contains', value: ['B'] }], ['to include C', { operator: 'contains', value: ['C'] }]]],
    [P.done, [['to anything', null], ['to checked', { operator: 'is_checked' }], ['to unchecked', { operator: 'is_not_checked' }]]],
    [P.notes, [['to anything', null], ['to a value', { operator: 'is_not_empty' }], ['to empty', { operator: 'is_empty' }]]],
    [P.score, [['to anything', null], ['to a value', { operator: 'is_not_empty' }], ['to empty', { operator: 'is_empty' }]]],
    [P.due, [['to anything', null], ['to a value', { operator: 'is_not_empty' }], ['to empty', { operator: 'is_empty' }]]],
    [P.owner, [['to anything', null], ['to a value', { operator: 'is_not_empty' }], ['to empty', { operator: 'is_empty' }]]],
    [P.files, [['to anything', null], ['to a value', { operator: 'is_not_empty' }], ['to empty', { operator: 'is_empty' }]]],
    [P.button, []],
  ] as const).map(([p, expected]) => [p.name, p, expected] as const))('offers the conditions of %s', (_name, p, expected) => {
    expect(conditionChoices(DB, p).map((c) => [c.label, c.to])).toEqual(expected);
  });

  it('keeps a stored condition that none of the choices names', () => {
    const odd = { operator: 'status_group_is', value: 'complete' };
    const choices = conditionChoicesWith(DB, P.status, odd);
    expect(choices.at(-1)).toEqual({ label: 'to another condition', to: odd });
    expect(conditionChoicesWith(DB, P.status, null)).toHaveLength(5);
    expect(conditionKey(undefined as never)).toBe('null');
  });
});

describe('"Do"', () => {
  it('offers "Open a link" for buttons only', () => {
    expect(actionTypesFor('automation').map((t) => actionLabel({ type: t }))).toEqual(['Set a property', 'Send a notification', 'Send a webhook', 'Add a page to a database']);
    expect(actionTypesFor('button')).toContain('open_url');
  });

  it('sets only stored, plain properties', () => {
    expect(names(settableProperties(DB))).toEqual(['Notes', 'Score', 'Priority', 'Status', 'Tags', 'Due', 'Owner', 'Done', 'Web']);
  });

  it.each([
    ['checkbox', {}, true],
    ['date', {}, { start: '@today' }],
    ['person', {}, ['@me']],
    ['select', { options: [{ id: 'o1', name: 'One', color: 'gray' }] }, 'o1'],
    ['select', {}, null],
    ['status', { options: [{ id: 's1', name: 'Todo', color: 'gray' }] }, 's1'],
    ['multi_select', { options: [{ id: 'm1', name: 'A', color: 'gray' }] }, ['m1']],
    ['multi_select', {}, []],
    ['number', {}, 0],
    ['text', {}, ''],
    ['url', {}, ''],
  ] as const)('starts a %s value (%j) at %j', (type, extra, value) => {
    expect(startingValue(property('p', 'P', type, extra as Partial<Property>))).toEqual(value);
  });

  it.each([
    ['set_property', { type: 'set_property', propertyId: 'notes', value: '' }],
    ['notify', { type: 'notify', message: '{{Name}} was updated' }],
    ['webhook', { type: 'webhook', url: '' }],
    ['open_url', { type: 'open_url', url: '' }],
    ['add_row', { type: 'add_row', databaseId: 'db', title: '' }],
  ] as const)('starts a new %s action', (type, action) => {
    expect(newAction(type, DB)).toEqual(action);
  });

  it('starts set_property on nothing when no property can be set', () => {
    const bare = { ...DB, properties: DB.properties.filter((p) => p.type === 'title' || p.type === 'formula') };
    expect(newAction('set_property', bare)).toEqual({ type: 'set_property', propertyId: '', value: null });
  });

  it('resets the value when the property to set changes', () => {
    expect(setActionProperty(DB, 'done')).toEqual({ type: 'set_property', propertyId: 'done', value: true });
    expect(setActionProperty(DB, 'status')).toEqual({ type: 'set_property', propertyId: 'status', value: 's_done' });
  });

  it('disables "Save" until there is an action', () => {
    const copy = newAutomation('a');
    expect(canSave(copy)).toBe(false);
    const one = { ...copy, actions: addAction(copy.actions, 'notify', DB) };
    expect(canSave(one)).toBe(true);
    expect(canSave({ ...one, actions: removeAction(one.actions, 0) })).toBe(false);
  });
});

describe('the value editor of set_property', () => {
  const labels = (p: Property) => valueChoices(p, NOW)?.map((c) => c.label) ?? null;

  it.each(([
    [P.done, ['Checked', 'Unchecked', 'Toggle']],
    [P.priority, ['Empty', 'High', 'Medium', 'Low']],
    [P.tags, ['Empty', 'A', 'B', 'C']],
    [P.due, ['Today (when it runs)', 'Now, with time', 'A specific date', 'Empty']],
    [P.owner, ['The person who triggered it', 'Empty']],
    [P.score, null],
    [P.notes, null],
  ] as const).map(([p, expected]) => [p.name, p, expected] as const))('offers %s the value choices %j', (_name, p, expected) => {
    expect(labels(p)).toEqual(expected);
  });

  it('starts a specific date at today and maps stored values back to their choice', () => {
    expect(valueChoices(P.due, NOW)!.find((c) => c.key === 'date')!.value).toEqual({ start: '2026-03-04' });
    const cases: [Property, unknown, string][] = [
      [P.done, 'toggle', 'toggle'],
      [P.done, false, 'false'],
      [P.done, true, 'true'],
      [P.due, { start: '@now' }, '@now'],
      [P.due, { start: '2026-01-02' }, 'date'],
      [P.due, null, ''],
      [P.tags, ['B'], 'B'],
      [P.owner, ['@me'], '@me'],
      [P.owner, null, ''],
      [P.priority, 42, ''],
    ];
    for (const [p, value, key] of cases) expect([p.name, valueKey(p, value as never)]).toEqual([p.name, key]);
  });

  it.each([
    ['+1', '+1'],
    ['-2', '-2'],
    ['', null],
    ['  ', null],
    ['5', 5],
    ['2.5', 2.5],
    ['five', null],
  ])('reads the number field %j as %j', (input, value) => {
    expect(readNumberField(input)).toEqual(value);
  });
});

describe('the add_row database selector', () => {
  it('names the listed databases and keeps a chosen one that is gone', () => {
    const other = { ...DB, id: 'db2', name: '' };
    expect(databaseChoices([DB, other], 'db2')).toEqual([['db', DB.name || 'Untitled'], ['db2', 'Untitled']]);
    expect(databaseChoices([DB], 'gone')[0]).toEqual(['gone', 'A deleted database']);
  });
});
