import { describe, expect, it } from 'vitest';
import type { FilterGroup, FilterRule } from '../model/types';
import { DB, makeRow, P } from '../query/testDatabase';
import {
  addGroup, addRule, addRuleOn, changeRuleOperator, changeRuleProperty, dateChoiceOf, dateValueFor, editableRoot, exactDateOf,
  filterableProperties, numberValueOf, pickChoices, removeItem, ruleShape, setGroupOp, setRuleValue, storedFilter, toggleListValue,
  turnIntoGroup, valueEditorKind,
} from './filterEdit';

const rule = (id: string, propertyId: string, operator: string, value?: FilterRule['value']): FilterRule => ({ kind: 'rule', id, propertyId, operator, value });
const group = (id: string, op: 'and' | 'or', ...items: FilterGroup['items']): FilterGroup => ({ kind: 'group', id, op, items });

describe('editing a filter tree', () => {
  it('starts from an empty "and" root and stores an emptied root as no filter', () => {
    const root = editableRoot(null);
    expect(root).toEqual({ kind: 'group', id: 'root', op: 'and', items: [] });
    expect(storedFilter(root)).toBeNull();
    const one = addRule(root, DB);
    expect(storedFilter(one)).toBe(one);
    expect(storedFilter(removeItem(one, one.items[0].id))).toBeNull();
  });

  it('adds a default rule on the title, and a group of the opposite op holding one', () => {
    const root = addGroup(addRule(editableRoot(null), DB), DB);
    const [first, second] = root.items;
    expect(first).toMatchObject({ kind: 'rule', propertyId: 'title', operator: 'is' });
    expect(second).toMatchObject({ kind: 'group', op: 'or', items: [{ kind: 'rule', propertyId: 'title' }] });
    expect(addGroup(setGroupOp(root, 'root', 'or'), DB).items[2]).toMatchObject({ op: 'and' });
  });

  it('adds a rule on a given property for the property menu, and on the title when it is gone', () => {
    expect(addRuleOn(editableRoot(null), DB, 'score').items[0]).toMatchObject({ propertyId: 'score', operator: 'eq' });
    expect(addRuleOn(editableRoot(null), DB, 'gone').items[0]).toMatchObject({ propertyId: 'title' });
  });

  it('edits nested items by id and leaves the rest alone', () => {
    const inner = group('g1', 'or', rule('r2', 'notes', 'contains', 'x'), rule('r3', 'score', 'gt', 3));
    const root = group('root', 'and', rule('r1', 'title', 'is', 'a'), inner);
    const removed = removeItem(root, 'r3');
    expect((removed.items[1] as FilterGroup).items.map((i) => i.id)).toEqual(['r2']);
    expect(removed.items[0]).toBe(root.items[0]);
    expect((setGroupOp(root, 'g1', 'and').items[1] as FilterGroup).op).toBe('and');
    expect(setGroupOp(root, 'root', 'or').op).toBe('or');
    const added = addRule(root, DB, 'g1');
    expect((added.items[1] as FilterGroup).items).toHaveLength(3);
    expect(setRuleValue(root, 'r2', 'y').items[1]).toMatchObject({ items: [{ value: 'y' }, { value: 3 }] });
    expect(removeItem(root, 'g1').items).toEqual([root.items[0]]);
  });

  it('turns a top-level rule into an "and" group holding it', () => {
    const root = group('root', 'or', rule('r1', 'title', 'is', 'a'));
    const turned = turnIntoGroup(root, 'r1');
    expect(turned.items[0]).toMatchObject({ kind: 'group', op: 'and', items: [root.items[0]] });
    expect(turned.items[0].id).not.toBe('r1');
  });

  it('replaces a rule with a default rule for a new property, keeping its id', () => {
    const root = group('root', 'and', rule('r1', 'notes', 'contains', 'x'));
    expect(changeRuleProperty(root, DB, 'r1', 'done').items[0]).toEqual({ kind: 'rule', id: 'r1', propertyId: 'done', operator: 'is_checked' });
  });

  it.each([
    ['is', 'is_within', { relative: 'today' }, undefined],
    ['is_within', 'is_before', 'past_week', undefined],
    ['is', 'is_before', { relative: 'today' }, { relative: 'today' }],
    ['contains', 'is', 'x', 'x'],
  ])('changing the condition from %s to %s keeps or drops the value', (from, to, value, kept) => {
    const root = group('root', 'and', rule('r1', 'due', from, value as FilterRule['value']));
    const next = changeRuleOperator(root, 'r1', to).items[0] as FilterRule;
    expect(next.operator).toBe(to);
    expect(next.value).toEqual(kept);
  });
});

describe('rule value editors', () => {
  it.each([
    ['notes', 'contains', 'text'],
    ['notes', 'is_empty', 'none'],
    ['score', 'gt', 'number'],
    ['double', 'eq', 'number'],
    ['priority', 'is', 'options'],
    ['status', 'is_not', 'options'],
    ['status', 'status_group_is', 'status_group'],
    ['tags', 'contains', 'pick'],
    ['owner', 'contains', 'pick'],
    ['done', 'is_checked', 'none'],
    ['files', 'is_not_empty', 'none'],
    ['due', 'is_within', 'within'],
    ['due', 'is_after', 'date'],
    ['title', 'is', 'text'],
  ])('%s with %s shows the %s editor', (propertyId, operator, editor) => {
    expect(ruleShape(DB, rule('r', propertyId, operator))?.editor).toBe(editor);
  });

  it('skips a rule whose property has gone', () => {
    expect(ruleShape(DB, rule('r', 'gone', 'is'))).toBeNull();
    expect(valueEditorKind('none', 'is')).toBe('none');
  });

  it('offers every property but buttons', () => {
    expect(filterableProperties(DB).some((p) => p.type === 'button')).toBe(false);
    expect(filterableProperties(DB)).toHaveLength(DB.properties.length - 1);
  });

  it('toggles ids in a list value, reading damaged values as empty', () => {
    expect(toggleListValue(['a', 'b'], 'a')).toEqual(['b']);
    expect(toggleListValue(['a'], 'c')).toEqual(['a', 'c']);
    expect(toggleListValue('junk', 'c')).toEqual(['c']);
    expect(toggleListValue([3, 'a'], 'b')).toEqual(['a', 'b']);
  });

  it('offers "me" for people and the first 200 related rows for relations', () => {
    expect(pickChoices(P.owner, () => [])).toEqual([{ id: 'me', label: 'Me (whoever is viewing)' }]);
    const rows = Array.from({ length: 250 }, (_, i) => makeRow(`r${i}`, {}, i === 0 ? '' : `Row ${i}`));
    const choices = pickChoices(P.links, (id) => (id === 'db' ? rows : []));
    expect(choices).toHaveLength(200);
    expect(choices[0]).toEqual({ id: 'r0', label: 'Untitled' });
  });

  it('reads and writes date choices; an exact date starts at today', () => {
    const now = new Date(2026, 2, 4, 23, 30).getTime();
    expect(dateValueFor('exact', now)).toEqual({ date: '2026-03-04' });
    expect(dateValueFor('tomorrow', now)).toEqual({ relative: 'tomorrow' });
    expect(dateValueFor('nonsense', now)).toBeNull();
    expect(dateValueFor('', now)).toBeNull();
    expect([dateChoiceOf({ relative: 'today' }), dateChoiceOf({ date: '2026-01-02' }), dateChoiceOf('2026-01-02'), dateChoiceOf(null)]).toEqual([
      'today', 'exact', 'exact', '',
    ]);
    expect([exactDateOf({ date: '2026-01-02T10:00' }), exactDateOf('2026-05-06'), exactDateOf(7)]).toEqual(['2026-01-02', '2026-05-06', '']);
  });

  it.each([
    ['', null],
    ['  ', null],
    ['12.5', 12.5],
    ['abc', null],
    ['-3', -3],
  ])('reads the number field %j as %j', (text, value) => {
    expect(numberValueOf(text)).toBe(value);
  });
});
