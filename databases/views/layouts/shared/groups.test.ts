import { describe, expect, it } from 'vitest';
import { database, property, row, view } from '../../../compute/records';
import type { Group } from '../../../query/group';
import { collapseKey, eachRowOnce, groupingProperties, newInGroupLabel, toggleLabel, valuesForGroups, visibleGroups } from './groups';

const opt = (id: string, name: string) => ({ id, name, color: 'gray' as const });
const status = property('st', 'Status', 'select', { options: [opt('a', 'A'), opt('b', 'B')] });
const tags = property('tg', 'Tags', 'multi_select', { options: [opt('x', 'X')] });
const score = property('sc', 'Score', 'number');
const db = database('db', [status, tags, score]);
const spec = (propertyId: string) => ({ propertyId, hidden: [], order: [] });

describe('groups in layouts', () => {
  it('knows whether each row stands in one group (and one sub-group) only', () => {
    const rows = [row('a', 'db'), row('b', 'db'), row('c', 'db')];
    const g = (ids: string[], extra: Partial<Group> = {}): Group => ({ key: ids.join(''), label: '', color: null, hidden: false, rows: rows.filter((r) => ids.includes(r.id)), ...extra });
    const cases: [string, Group[] | null, boolean][] = [
      ['no grouping', null, true],
      ['a row per group, hidden ones counted', [g(['a', 'b']), g(['c'], { hidden: true })], true],
      ['a row in two groups', [g(['a', 'b']), g(['b', 'c'])], false],
      ['a row in two sub-groups', [g(['a', 'b', 'c'], { subgroups: [g(['a', 'b']), g(['b', 'c'])] })], false],
      ['sub-groups holding each row once', [g(['a', 'b', 'c'], { subgroups: [g(['a']), g(['b', 'c'])] })], true],
    ];
    expect(cases.map(([name, groups]) => [name, eachRowOnce(rows, groups)])).toEqual(cases.map(([name, , once]) => [name, once]));
  });

  it('leaves hidden groups out', () => {
    const g = (key: string, hidden: boolean) => ({ key, label: key, color: null, rows: [], hidden });
    expect(visibleGroups([g('a', false), g('b', true), g('c', false)]).map((x) => x.key)).toEqual(['a', 'c']);
    expect(visibleGroups(null)).toEqual([]);
  });

  it('labels the controls', () => {
    expect(toggleLabel('Done', false)).toBe('Collapse Done');
    expect(toggleLabel('Done', true)).toBe('Expand Done');
    expect(newInGroupLabel('Done')).toBe('New page in Done');
    expect(collapseKey('a')).not.toBe(collapseKey('a', ''));
  });

  it('gives a new row both groups’ values', () => {
    const v = view('v', { groupBy: spec('st'), subGroupBy: spec('tg') });
    expect(valuesForGroups(db, v, 'b', 'x')).toEqual({ st: 'b', tg: ['x'] });
    expect(valuesForGroups(db, v, '__none__', 'x')).toEqual({ tg: ['x'] });
    expect(valuesForGroups(db, view('w', { groupBy: spec('sc') }), 'n5')).toEqual({});
  });

  it('ignores grouping properties that are gone or the same twice', () => {
    expect(groupingProperties(db, view('v', { groupBy: spec('gone'), subGroupBy: spec('tg') }))).toEqual({ group: null, sub: null });
    expect(groupingProperties(db, view('v', { groupBy: spec('st'), subGroupBy: spec('st') }))).toEqual({ group: status, sub: null });
  });
});
