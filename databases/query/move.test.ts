import { describe, expect, it } from 'vitest';
import { NONE_KEY } from './group';
import { NOT_MOVABLE, valueForGroup, valuesForNewRowInGroup } from './move';
import { P } from './testDatabase';

describe('valueForGroup', () => {
  it.each<[string, Parameters<typeof valueForGroup>, unknown]>([
    ['select to an option', [P.priority, 'hi', 'hi', 'lo'], 'lo'],
    ['select to none', [P.priority, 'hi', 'hi', NONE_KEY], null],
    ['status', [P.status, 's_new', 's_new', 's_done'], 's_done'],
    ['checkbox on', [P.done, undefined, 'false', 'true'], true],
    ['checkbox off', [P.done, true, 'true', 'false'], false],
    ['multi-select A to B keeps C', [P.tags, ['A', 'C'], 'A', 'B'], ['C', 'B']],
    ['multi-select into a group it is in', [P.tags, ['A', 'B'], 'A', 'B'], ['B']],
    ['multi-select to none', [P.tags, ['A', 'C'], 'A', NONE_KEY], ['C']],
    ['person', [P.owner, ['u1'], 'u1', 'u2'], ['u2']],
    ['relation from none', [P.links, undefined, NONE_KEY, 'r9'], ['r9']],
    ['text', [P.notes, 'x', 'tx', 'ty z'], 'y z'],
    ['text to none', [P.notes, 'x', 'tx', NONE_KEY], null],
    ['date to a day keeps the time and reminder', [P.due, { start: '2026-03-01T09:30', end: '2026-03-02T10:00', reminder: '1_day' }, '2026-03-01', '2026-03-05'], { start: '2026-03-05T09:30', end: null, reminder: '1_day' }],
    ['date from nothing', [P.due, undefined, NONE_KEY, '2026-03-05'], { start: '2026-03-05', end: null }],
    ['date month groups are not movable', [P.due, { start: '2026-03-01' }, 'm2026-03', 'm2026-04'], NOT_MOVABLE],
    ['numbers are not movable', [P.score, 3, 'n0', 'n10'], NOT_MOVABLE],
    ['formulas are not movable', [P.double, null, 'n2', 'n4'], NOT_MOVABLE],
  ])('%s', (_name, args, expected) => {
    expect(valueForGroup(...args)).toEqual(expected);
  });
});

describe('valuesForNewRowInGroup', () => {
  it.each<[string, Parameters<typeof valuesForNewRowInGroup>, Record<string, unknown>]>([
    ['select', [P.priority, 'hi'], { priority: 'hi' }],
    ['multi-select', [P.tags, 'B'], { tags: ['B'] }],
    ['checked', [P.done, 'true'], { done: true }],
    ['unchecked stores nothing', [P.done, 'false'], {}],
    ['text', [P.notes, 'thello'], { notes: 'hello' }],
    ['a day', [P.due, '2026-03-05'], { due: { start: '2026-03-05', end: null } }],
    ['the "No …" group', [P.priority, NONE_KEY], {}],
    ['a number group', [P.score, 'n10'], {}],
  ])('%s', (_name, args, expected) => {
    expect(valuesForNewRowInGroup(...args)).toEqual(expected);
  });
});
