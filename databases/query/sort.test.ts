import { describe, expect, it } from 'vitest';
import type { Row, SortRule } from '../model/types';
import { sortRows } from './sort';
import { database, formula } from '../compute/records';
import { computerFor, DB, makeRow } from './testDatabase';

const ids = (rows: readonly Row[]) => rows.map((r) => r.id);
const by = (propertyId: string, direction: 'asc' | 'desc' = 'asc'): SortRule => ({ propertyId, direction });

describe('sortRows', () => {
  const rows = [
    makeRow('none1', {}, 'item 10'),
    makeRow('low', { priority: 'lo', score: 3, tags: ['C'], due: { start: '2026-03-10' } }, 'item 9'),
    makeRow('high', { priority: 'hi', score: 3, tags: ['C', 'A'], due: { start: '2026-03-01' } }, 'Item 2'),
    makeRow('none2', { priority: 'deleted', score: -1 }, ''),
    makeRow('med', { priority: 'med', score: 10, tags: ['B'], done: true }, 'item 1'),
  ];
  const computer = computerFor(rows);
  const sort = (...sorts: SortRule[]) => ids(sortRows(DB, rows, sorts, computer));

  it.each<[string, SortRule[], string[]]>([
    ['select by option order, empties last', [by('priority')], ['high', 'med', 'low', 'none1', 'none2']],
    ['select descending, empties still last', [by('priority', 'desc')], ['low', 'med', 'high', 'none1', 'none2']],
    ['multi-select by its first option', [by('tags')], ['high', 'med', 'low', 'none1', 'none2']],
    ['numbers, ties keep their order', [by('score')], ['none2', 'low', 'high', 'med', 'none1']],
    ['numbers descending', [by('score', 'desc')], ['med', 'low', 'high', 'none2', 'none1']],
    ['titles with numeric collation, empty title last', [by('title')], ['med', 'high', 'low', 'none1', 'none2']],
    ['dates', [by('due')], ['high', 'low', 'none1', 'none2', 'med']],
    ['checkbox: false before true', [by('done')], ['none1', 'low', 'high', 'none2', 'med']],
    ['a second rule breaks ties', [by('score'), by('priority', 'desc')], ['none2', 'low', 'high', 'med', 'none1']],
    ['a formula', [by('double', 'desc')], ['med', 'low', 'high', 'none2', 'none1']],
    ['deleted properties are dropped', [by('gone')], ['none1', 'low', 'high', 'none2', 'med']],
  ])('%s', (_name, sorts, expected) => {
    expect(sort(...sorts)).toEqual(expected);
  });

  it('orders mixed values by value where comparable and by text otherwise', () => {
    const mixed = [
      makeRow('t', { notes: 'b' }),
      makeRow('n10', { score: 10 }),
      makeRow('n9', { score: 9 }),
      makeRow('ta', { notes: 'a' }),
      makeRow('e'),
    ];
    const db = database('db', [...DB.properties, formula('mix', 'Mix', 'if(empty(prop("Notes")), prop("Score"), prop("Notes"))')]);
    const c = computerFor(mixed, db);
    expect(ids(sortRows(db, mixed, [by('mix')], c))).toEqual(['n9', 'n10', 'ta', 't', 'e']);
    expect(ids(sortRows(db, mixed, [by('mix', 'desc')], c))).toEqual(['t', 'ta', 'n10', 'n9', 'e']);
  });

  it('computes each key once per row', () => {
    let reads = 0;
    const counting = { now: computer.now, value: (row: Row, p: Parameters<typeof computer.value>[1]) => (reads++, computer.value(row, p)) };
    sortRows(DB, rows, [by('score')], counting);
    expect(reads).toBe(rows.length);
  });

  it('does not change the rows it was given', () => {
    const copy = [...rows];
    sortRows(DB, rows, [by('score', 'desc')], computer);
    expect(rows).toEqual(copy);
  });
});
