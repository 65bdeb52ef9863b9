import { describe, expect, it } from 'vitest';
import type { FilterGroup, FilterRule, Row } from '../model/types';
import { countRules, filterMatches, ruleMatches } from './filter';
import { filterKind, newRule, OPERATORS } from './operators';
import { computerFor, DB, makeRow, P } from './testDatabase';

const rows: Row[] = [
  makeRow('r1', { notes: 'Call Alice', score: 5, priority: 'hi', status: 's_done', tags: ['A', 'B'], due: { start: '2026-03-03', end: '2026-03-05' }, owner: ['u1'], links: ['r2'], done: true, files: [{ src: 'local:x', name: 'a.png', size: 1 }] }, 'Alpha', { createdBy: 'u1' }),
  makeRow('r2', { notes: 'email bob', score: 12, priority: 'lo', status: 's_new', tags: ['C'], due: { start: '2026-03-04T23:59' }, owner: ['me'] }, 'Beta', { createdBy: 'u2' }),
  makeRow('r3', { priority: 'gone', status: 's_doing', due: { start: '2026-03-11' } }, 'Gamma'),
  makeRow('r4', {}, ''),
];
const computer = computerFor(rows);

const rule = (propertyId: string, operator: string, value?: FilterRule['value']): FilterRule => ({ kind: 'rule', id: 'x', propertyId, operator, value });
const passing = (r: FilterRule, me = 'u1') => rows.filter((row) => ruleMatches(DB, row, r, { computer, me })).map((row) => row.id);

describe('filter kinds and operators', () => {
  it.each([
    [P.notes, 'text'], [P.web, 'text'], [P.score, 'number'], [P.double, 'number'], [P.soon, 'date'], [P.priority, 'select'],
    [P.status, 'status'], [P.tags, 'multi'], [P.owner, 'multi'], [P.links, 'multi'], [P.creator, 'multi'], [P.done, 'checkbox'],
    [P.due, 'date'], [P.files, 'files'], [P.button, 'none'],
  ] as const)('%s filters as %s', (p, kind) => {
    expect(filterKind(DB, p)).toBe(kind);
  });

  it('makes new rules with the kind’s first operator', () => {
    expect(newRule(DB, 'score')).toMatchObject({ kind: 'rule', propertyId: 'score', operator: 'eq' });
    expect(newRule(DB, 'button').operator).toBe('is_not_empty');
    expect(newRule(DB, 'deleted')).toMatchObject({ propertyId: 'title', operator: 'is' });
    expect(newRule(DB, 'score').id).toHaveLength(8);
    expect(OPERATORS.date.map((o) => o.label)).toEqual(['Is', 'Is before', 'Is after', 'Is on or before', 'Is on or after', 'Is within', 'Is empty', 'Is not empty']);
  });
});

describe('rules', () => {
  it.each<[string, FilterRule, string[]]>([
    // text
    ['title is (any case)', rule('title', 'is', 'alpha'), ['r1']],
    ['title is not', rule('title', 'is_not', 'Alpha'), ['r2', 'r3', 'r4']],
    ['text contains', rule('notes', 'contains', 'ALI'), ['r1']],
    ['text does not contain', rule('notes', 'does_not_contain', 'ali'), ['r2', 'r3', 'r4']],
    ['text starts with', rule('notes', 'starts_with', 'email'), ['r2']],
    ['text ends with', rule('notes', 'ends_with', 'BOB'), ['r2']],
    ['text is empty', rule('notes', 'is_empty'), ['r3', 'r4']],
    ['title is empty', rule('title', 'is_empty'), ['r4']],
    ['inactive text rule', rule('notes', 'contains', ''), ['r1', 'r2', 'r3', 'r4']],
    // number
    ['number ≠ 5 passes empties', rule('score', 'neq', 5), ['r2', 'r3', 'r4']],
    ['number = 5', rule('score', 'eq', 5), ['r1']],
    ['number > 5', rule('score', 'gt', '5'), ['r2']],
    ['number ≤ 12', rule('score', 'lte', 12), ['r1', 'r2']],
    ['number ≥ 12', rule('score', 'gte', 12), ['r2']],
    ['number < 12', rule('score', 'lt', 12), ['r1']],
    ['unreadable number passes all', rule('score', 'gt', 'lots'), ['r1', 'r2', 'r3', 'r4']],
    ['number formula', rule('double', 'eq', 24), ['r2']],
    ['number is not empty', rule('score', 'is_not_empty'), ['r1', 'r2']],
    // select and status
    ['select is', rule('priority', 'is', ['hi', 'lo']), ['r1', 'r2']],
    ['select is not passes empty and deleted options', rule('priority', 'is_not', ['hi']), ['r2', 'r3', 'r4']],
    ['select is empty counts a deleted option', rule('priority', 'is_empty'), ['r3', 'r4']],
    ['status is', rule('status', 'is', ['s_doing']), ['r3']],
    ['status in group', rule('status', 'status_group_is', 'complete'), ['r1']],
    ['status in todo group', rule('status', 'status_group_is', 'todo'), ['r2']],
    // multi
    ['tags contain', rule('tags', 'contains', ['B', 'C']), ['r1', 'r2']],
    ['tags do not contain', rule('tags', 'does_not_contain', ['A']), ['r2', 'r3', 'r4']],
    ['tags contain nothing is inactive', rule('tags', 'contains', []), ['r1', 'r2', 'r3', 'r4']],
    ['tags empty', rule('tags', 'is_empty'), ['r3', 'r4']],
    ['person contains me, the viewer', rule('owner', 'contains', ['me']), ['r1']],
    ['relation contains', rule('links', 'contains', ['r2']), ['r1']],
    ['created by', rule('creator', 'contains', ['u2']), ['r2']],
    // checkbox
    ['checked', rule('done', 'is_checked'), ['r1']],
    ['not checked', rule('done', 'is_not_checked'), ['r2', 'r3', 'r4']],
    ['checkbox is empty means unchecked', rule('done', 'is_empty'), ['r2', 'r3', 'r4']],
    ['checkbox is not empty means checked', rule('done', 'is_not_empty'), ['r1']],
    // files
    ['files not empty', rule('files', 'is_not_empty'), ['r1']],
    // dates (today is Wednesday 4 March)
    ['is today: a range over today and a late moment', rule('due', 'is', { relative: 'today' }), ['r1', 'r2']],
    ['is before today: the range started before', rule('due', 'is_before', { relative: 'today' }), ['r1']],
    ['is after today', rule('due', 'is_after', { relative: 'today' }), ['r3']],
    ['is on or after 5 March', rule('due', 'is_on_or_after', { date: '2026-03-05' }), ['r1', 'r3']],
    ['is 5 March', rule('due', 'is', '2026-03-05'), ['r1']],
    ['is on or before yesterday', rule('due', 'is_on_or_before', { relative: 'yesterday' }), ['r1']],
    ['is one week from now', rule('due', 'is', { relative: 'one_week_from_now' }), ['r3']],
    ['within the next week (Wednesday to Wednesday)', rule('due', 'is_within', 'next_week'), ['r1', 'r2', 'r3']],
    ['within the past week', rule('due', 'is_within', 'past_week'), ['r1', 'r2']],
    ['within this week', rule('due', 'is_within', 'this_week'), ['r1', 'r2']],
    ['unreadable day passes dates and others', rule('due', 'is', { date: 'soon' }), ['r1', 'r2', 'r3']],
    ['date formula', rule('soon', 'is', { date: '2026-03-12' }), ['r3']],
    ['date is empty', rule('due', 'is_empty'), ['r4']],
    // a property that no longer exists
    ['deleted property', rule('nope', 'is', 'x'), ['r1', 'r2', 'r3', 'r4']],
  ])('%s', (_name, r, expected) => {
    expect(passing(r)).toEqual(expected);
  });
});

describe('filter trees', () => {
  const group = (op: 'and' | 'or', items: FilterGroup['items'], id = 'g'): FilterGroup => ({ kind: 'group', id, op, items });
  const run = (g: FilterGroup | null) => rows.filter((row) => filterMatches(DB, row, g, { computer })).map((r) => r.id);

  it.each<[string, FilterGroup | null, string[]]>([
    ['no filter', null, ['r1', 'r2', 'r3', 'r4']],
    ['an empty root', group('and', [], 'root'), ['r1', 'r2', 'r3', 'r4']],
    ['and', group('and', [rule('score', 'gt', 1), rule('done', 'is_checked')]), ['r1']],
    ['or', group('or', [rule('score', 'gt', 10), rule('done', 'is_checked')]), ['r1', 'r2']],
    ['nested groups', group('or', [group('and', [rule('tags', 'contains', ['C']), rule('score', 'gt', 10)]), rule('title', 'is', 'gamma')], 'root'), ['r2', 'r3']],
    ['an empty nested group passes', group('and', [group('or', []), rule('title', 'is', 'beta')]), ['r2']],
  ])('%s', (_name, g, expected) => {
    expect(run(g)).toEqual(expected);
  });

  it('reads "me" as itself when no viewer is known', () => {
    expect(rows.filter((row) => ruleMatches(DB, row, rule('owner', 'contains', ['me']), { computer })).map((r) => r.id)).toEqual(['r2']);
  });

  it('counts rules at every depth', () => {
    expect(countRules(null)).toBe(0);
    expect(countRules(group('and', [rule('a', 'is'), group('or', [rule('b', 'is'), rule('c', 'is')])]))).toBe(3);
  });
});
