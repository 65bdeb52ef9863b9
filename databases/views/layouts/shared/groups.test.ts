import { describe, expect, it } from 'vitest';
import { database, property, view } from '../../../compute/records';
import { collapseKey, groupingProperties, newInGroupLabel, toggleLabel, valuesForGroups, visibleGroups } from './groups';

const opt = (id: string, name: string) => ({ id, name, color: 'gray' as const });
const status = property('st', 'Status', 'select', { options: [opt('a', 'A'), opt('b', 'B')] });
const tags = property('tg', 'Tags', 'multi_select', { options: [opt('x', 'X')] });
const score = property('sc', 'Score', 'number');
const db = database('db', [status, tags, score]);
const spec = (propertyId: string) => ({ propertyId, hidden: [], order: [] });

describe('groups in layouts', () => {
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
