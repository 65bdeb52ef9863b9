import { describe, expect, it } from 'vitest';
import type { Row, View } from '../model/types';
import { view } from '../compute/records';
import { footerAggregates } from './footer';
import { runView } from './runView';
import { FormulaComputer } from '../compute/computer';
import { plainReader } from '../compute/reader';
import { computerFor, DB, makeRow, NOW } from './testDatabase';

const rows: Row[] = [
  makeRow('a', { tags: ['A'], status: 's_doing', score: 3, notes: 'Quarterly report', priority: 'lo' }, 'Alpha'),
  makeRow('b', { tags: ['A', 'B'], status: 's_done', score: 14, priority: 'hi' }, 'Beta'),
  makeRow('c', { tags: ['C'], status: 's_doing', score: 27 }, 'Gamma'),
  makeRow('d', { tags: ['B'], status: 's_new', score: 8, priority: 'hi' }, 'Delta'),
];

const base = (extra: Partial<View>) => view('v', extra);

describe('runView', () => {
  it('filters, sorts and groups with sub-groups, keeping the sorted order inside groups', () => {
    const v = base({
      type: 'board',
      filter: { kind: 'group', id: 'root', op: 'and', items: [{ kind: 'rule', id: 'r', propertyId: 'score', operator: 'gt', value: 5 }] },
      sorts: [{ propertyId: 'score', direction: 'desc' }],
      groupBy: { propertyId: 'tags', hidden: [], order: [] },
      subGroupBy: { propertyId: 'priority', hidden: [], order: [] },
    });
    const result = runView(DB, v, rows, computerFor(rows));
    expect(result.rows.map((r) => r.id)).toEqual(['c', 'b', 'd']);
    expect(result.groups?.map((g) => [g.label, g.rows.map((r) => r.id)])).toEqual([
      ['A', ['b']],
      ['B', ['b', 'd']],
      ['C', ['c']],
    ]);
    const b = result.groups?.[1];
    expect(b?.subgroups?.map((g) => [g.label, g.rows.map((r) => r.id)])).toEqual([
      ['High', ['b', 'd']],
      ['Medium', []],
      ['Low', []],
    ]);
  });

  it('does not group calendars and charts, nor sub-group by the same property', () => {
    const groupBy = { propertyId: 'tags', hidden: [], order: [] };
    expect(runView(DB, base({ type: 'calendar', groupBy }), rows, computerFor(rows)).groups).toBeNull();
    expect(runView(DB, base({ type: 'chart', groupBy }), rows, computerFor(rows)).groups).toBeNull();
    const same = runView(DB, base({ type: 'board', groupBy, subGroupBy: groupBy }), rows, computerFor(rows));
    expect(same.groups?.every((g) => g.subgroups === undefined)).toBe(true);
  });

  it.each([
    ['alp', ['a']],
    ['  REPORT ', ['a']],
    ['in progress', ['a', 'c']],
    ['b', ['b', 'd']],
    ['zzz', []],
    ['   ', ['a', 'b', 'c', 'd']],
  ])('quick search %j finds titles and text-like values', (search, expected) => {
    expect(runView(DB, base({}), rows, computerFor(rows), { search }).rows.map((r) => r.id)).toEqual(expected);
  });

  it('costs only comparisons when run again within one version', () => {
    const reader = plainReader([DB], rows, { now: NOW });
    let reads = 0;
    const counted = { ...reader, database: (id: string) => (reads++, reader.database(id)) };
    const computer = new FormulaComputer(counted);
    const v = base({ sorts: [{ propertyId: 'double', direction: 'asc' }], filter: { kind: 'group', id: 'root', op: 'and', items: [{ kind: 'rule', id: 'r', propertyId: 'double', operator: 'gt', value: 1 }] } });
    const first = runView(DB, v, rows, computer);
    expect(first.rows.map((r) => r.id)).toEqual(['a', 'd', 'b', 'c']);
    const coldReads = reads;
    expect(coldReads).toBeGreaterThan(0);
    const second = runView(DB, v, rows, computer);
    expect(second.rows).toEqual(first.rows);
    expect(reads).toBe(coldReads);
  });

  it('answers again from memory only for the same records and options', () => {
    const computer = computerFor(rows);
    const v = base({});
    const all = runView(DB, v, rows, computer);
    expect(runView(DB, v, rows, computer)).toBe(all);
    expect(runView(DB, v, rows, computer, { search: 'alp' }).rows.map((r) => r.id)).toEqual(['a']);
    expect(runView(DB, v, rows.slice(1), computer).rows.map((r) => r.id)).toEqual(['b', 'c', 'd']);
    const sorted = { ...v, sorts: [{ propertyId: 'score', direction: 'desc' as const }] };
    expect(runView(DB, sorted, rows, computer).rows.map((r) => r.id)).toEqual(['c', 'b', 'd', 'a']);
  });
});

describe('footerAggregates', () => {
  it('aggregates each shown property that has a calculation', () => {
    const v = base({ visible: ['score', 'tags', 'done'], calcs: { score: 'sum', tags: 'count_unique', done: 'percent_checked', title: 'count_all', notes: 'count_all' } });
    const footer = footerAggregates(DB, v, rows, computerFor(rows));
    expect(footer).toEqual({
      title: { fn: 'count_all', value: 4, display: '4' },
      score: { fn: 'sum', value: 52, display: '52' },
      tags: { fn: 'count_unique', value: 3, display: '3' },
      done: { fn: 'percent_checked', value: 0, display: '0%' },
    });
  });
});
