import { describe, expect, it } from 'vitest';
import type { GroupSpec, Row } from '../model/types';
import { database, property } from '../compute/records';
import { groupRows, knownGroups, NONE_KEY, type Group } from './group';
import { computerFor, DB, makeRow, P } from './testDatabase';

const spec = (propertyId: string, extra: Partial<GroupSpec> = {}): GroupSpec => ({ propertyId, hidden: [], order: [], ...extra });
const summary = (groups: readonly Group[]) => groups.map((g) => `${g.label}:${g.rows.map((r) => r.id).join(',')}`);

describe('groupRows by property kind', () => {
  const rows: Row[] = [
    makeRow('a', { tags: ['A', 'B'], status: 's_doing', priority: 'hi', done: true, score: 3, due: { start: '2026-03-04' }, owner: ['u1'], links: ['b'], notes: 'x', web: 'y.com' }),
    makeRow('b', { tags: ['B'], status: 's_doing', score: 14, due: { start: '2026-03-03T09:00' }, owner: ['u1', 'u2'], notes: 'x' }),
    makeRow('c', { tags: [], score: 27, due: { start: '2026-04-20' } }),
  ];
  const computer = computerFor(rows);
  const run = (s: GroupSpec) => summary(groupRows(DB, rows, s, computer));

  it.each<[string, GroupSpec, string[]]>([
    ['multi-select: a row in each of its groups, every option shown', spec('tags'), ['No Tags:c', 'A:a', 'B:a,b', 'C:']],
    ['status: every option in group order, "No Status" with rows', spec('status'), ['No Status:c', 'Not started:', 'In progress:a,b', 'Done:', 'Parked:']],
    ['select', spec('priority'), ['No Priority:b,c', 'High:a', 'Medium:', 'Low:']],
    ['checkbox', spec('done'), ['Unchecked:b,c', 'Checked:a']],
    ['numbers in buckets, in numeric order', spec('score', { bucket: 10 }), ['0 to 10:a', '10 to 20:b', '20 to 30:c']],
    ['plain numbers', spec('score'), ['3:a', '14:b', '27:c']],
    ['dates by month', spec('due'), ['March 2026:a,b', 'April 2026:c']],
    ['dates by day', spec('due', { granularity: 'day' }), ['Mar 3, 2026:b', 'Mar 4, 2026:a', 'Apr 20, 2026:c']],
    ['dates by week', spec('due', { granularity: 'week' }), ['Week of Mar 2, 2026:a,b', 'Week of Apr 20, 2026:c']],
    ['dates by year', spec('due', { granularity: 'year' }), ['2026:a,b,c']],
    ['a date formula groups by key', spec('soon', { granularity: 'day' }), ['Mar 4, 2026:b', 'Mar 5, 2026:a', 'Apr 21, 2026:c']],
    ['people', spec('owner'), ['No Owner:c', 'Ada:a,b', 'Bo:b']],
    ['relations', spec('links'), ['No Links:b,c', 'b:a']],
    ['text', spec('notes'), ['No Notes:c', 'x:a,b']],
    ['url', spec('web'), ['No Web:b,c', 'y.com:a']],
    ['a missing property: one group of all', spec('gone'), ['All:a,b,c']],
  ])('%s', (_name, s, expected) => {
    expect(run(s)).toEqual(expected);
  });

  it('sorts known groups when asked, the empty group first', () => {
    expect(run(spec('priority', { sort: 'asc' }))).toEqual(['No Priority:b,c', 'High:a', 'Low:', 'Medium:']);
    expect(run(spec('priority', { sort: 'desc' }))).toEqual(['No Priority:b,c', 'Medium:', 'Low:', 'High:a']);
  });

  it('follows a manual order, unlisted groups last', () => {
    expect(run(spec('tags', { order: ['C', 'A'] }))).toEqual(['C:', 'A:a', 'No Tags:c', 'B:a,b']);
  });

  it('keeps an empty "No …" group only when the order lists it, and hides as told', () => {
    const noneless = summary(groupRows(DB, rows.slice(0, 2), spec('status', { order: [NONE_KEY] }), computer));
    expect(noneless[0]).toBe('No Status:');
    const groups = groupRows(DB, rows, spec('tags', { hidden: ['B'], hideEmptyGroups: true }), computer);
    expect(groups.map((g) => [g.key, g.hidden])).toEqual([[NONE_KEY, false], ['A', false], ['B', true]]);
  });

  it('orders relative date groups, with Older last', () => {
    const day = (offset: number) => {
      const d = new Date(2026, 2, 4 + offset);
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    };
    const dated = [-40, 0, 45, -20, 1, -1, 5, -3, 12].map((o) => makeRow(`d${o}`, { due: { start: day(o) } }));
    const groups = groupRows(DB, dated, spec('due', { granularity: 'relative', sort: 'asc' }), computerFor(dated));
    expect(groups.map((g) => g.label)).toEqual([
      'Previous 30 days', 'Previous 7 days', 'Yesterday', 'Today', 'Tomorrow', 'Next 7 days', 'Next 30 days', 'Later', 'Older',
    ]);
  });
});

describe('knownGroups', () => {
  it('lists checkbox groups unchecked first, and nothing for free values', () => {
    expect(knownGroups(DB, P.done).map((g) => g.label)).toEqual(['Unchecked', 'Checked']);
    expect(knownGroups(DB, P.score)).toEqual([]);
    const bare = database('x', [property('s', 'S', 'status', { options: [{ id: 'o', name: 'O', color: 'red' }] })]);
    expect(knownGroups(bare, bare.properties[1]).map((g) => [g.key, g.color])).toEqual([['o', 'red']]);
  });
});
