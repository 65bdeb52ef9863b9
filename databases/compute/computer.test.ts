import { describe, expect, it } from 'vitest';
import type { Database, Row, RollupFn } from '../model/types';
import { dateTyped } from '../values/typed';
import { CHAIN_MESSAGE, CYCLE_MESSAGE, FormulaComputer, MAX_CHAIN } from './computer';
import { plainReader } from './reader';
import { database, formula, property, row } from './records';

function computerOf(databases: Database[], rows: Row[]) {
  return new FormulaComputer(plainReader(databases, rows, { now: new Date(2026, 2, 4, 10).getTime() }));
}
const prop = (db: Database, name: string) => {
  const p = db.properties.find((x) => x.name === name);
  if (!p) throw new Error(name);
  return p;
};

describe('formulas through the computer', () => {
  it('computes a formula from stored values and caches it', () => {
    const db = database('d', [property('n', 'Price', 'number'), property('q', 'Qty', 'number'), formula('f', 'Total', 'prop("Price") * prop("qty")')]);
    const r = row('r', 'd', { n: 2.5, q: 4 });
    const c = computerOf([db], [r]);
    expect(c.value(r, prop(db, 'Total'))).toBe(10);
    expect(c.error(r, prop(db, 'Total'))).toBeNull();
    // Cells are remembered per row record: a record of other values is computed from what it holds.
    expect(c.value({ ...r, values: { n: 100, q: 1 } }, prop(db, 'Total'))).toBe(100);
    expect(c.value(r, prop(db, 'Total'))).toBe(10);
  });

  it('finds the same cells through a copy of a property record', () => {
    const db = database('d', [property('n', 'N', 'number'), formula('f', 'F', '[prop("N"), prop("N")]')]);
    const r = row('r', 'd', { n: 2 });
    const c = computerOf([db], [r]);
    const first = c.value(r, prop(db, 'F'));
    expect(first).toEqual([2, 2]);
    expect(c.value(r, { ...prop(db, 'F') })).toBe(first);
  });

  it('reports a formula with no expression as empty', () => {
    const db = database('d', [formula('f', 'F', '  ')]);
    const r = row('r', 'd');
    const c = computerOf([db], [r]);
    expect(c.value(r, prop(db, 'F'))).toBeNull();
    expect(c.error(r, prop(db, 'F'))?.message).toBe('Formula is empty');
  });

  it('shows a check error rather than evaluating', () => {
    const db = database('d', [formula('f', 'F', 'prop("Missing") + 1')]);
    const r = row('r', 'd');
    expect(computerOf([db], [r]).error(r, prop(db, 'F'))?.message).toBe('No property named "Missing"');
  });

  it('marks every formula of a cycle, and those computing when it was found', () => {
    const db = database('d', [formula('a', 'A', 'prop("B")'), formula('b', 'B', 'prop("A")'), formula('c', 'C', 'prop("A")')]);
    const r = row('r', 'd');
    const first = computerOf([db], [r]);
    expect(first.error(r, prop(db, 'C'))?.message).toBe(CYCLE_MESSAGE);
    expect(first.error(r, prop(db, 'A'))?.message).toBe(CYCLE_MESSAGE);
    expect(first.error(r, prop(db, 'B'))?.message).toBe(CYCLE_MESSAGE);

    const second = computerOf([db], [r]);
    expect(second.error(r, prop(db, 'A'))?.message).toBe(CYCLE_MESSAGE);
    expect(second.error(r, prop(db, 'B'))?.message).toBe(CYCLE_MESSAGE);
    expect(second.value(r, prop(db, 'C'))).toBeNull();
    expect(second.error(r, prop(db, 'C'))).toBeNull();
  });

  it('catches a formula reading itself', () => {
    const db = database('d', [formula('s', 'Self', 'prop("Self") + 1')]);
    const r = row('r', 'd');
    expect(computerOf([db], [r]).error(r, prop(db, 'Self'))?.message).toBe(CYCLE_MESSAGE);
  });

  it('follows relations with method prop and ends a long chain in an error', () => {
    const next = property('next', 'Next', 'relation', { relation: { databaseId: 'd', relatedPropertyId: null, limit: 'none' } });
    const depth = formula('depth', 'Depth', 'if(empty(prop("Next")), 0, prop("Next").first().prop("Depth") + 1)');
    const db = database('d', [next, depth]);
    const rows = Array.from({ length: 10000 }, (_, i) => row(`r${i}`, 'd', i < 9999 ? { next: [`r${i + 1}`] } : {}));
    const c = computerOf([db], rows);
    expect(c.value(rows[9990], depth)).toBe(9);
    const message = c.error(rows[0], depth)?.message;
    expect(message).toBe(CHAIN_MESSAGE);
    // A short chain is fine, and the deep end keeps its own values.
    expect(c.value(rows[9999 - MAX_CHAIN + 2], depth)).toBe(MAX_CHAIN - 2);
  });

  it('types formulas once over formulas reading formulas', () => {
    const db = database('d', [
      property('n', 'N', 'number'),
      formula('a', 'A', 'prop("B") + 1'),
      formula('b', 'B', 'prop("C") * 2'),
      formula('c', 'C', 'prop("N")'),
      formula('t', 'T', 'prop("A") + "x"'),
    ]);
    const r = row('r', 'd', { n: 3 });
    const c = computerOf([db], [r]);
    expect(c.value(r, prop(db, 'A'))).toBe(7);
    expect(c.value(r, prop(db, 'T'))).toBe('7x');
    expect(c.formulaOf(db, prop(db, 'T')).type).toBe('text');
    expect(c.formulaOf(db, prop(db, 'A')).type).toBe('number');
  });
});

describe('rollups', () => {
  const target = database('t', [
    property('price', 'Price', 'number'),
    property('when', 'When', 'date'),
    property('tags', 'Tags', 'multi_select', {
      options: [
        { id: 'A', name: 'A', color: 'red' },
        { id: 'B', name: 'B', color: 'blue' },
      ],
    }),
    property('done', 'Done', 'checkbox'),
    formula('double', 'Double', 'prop("Price") * 2'),
  ]);
  const targets = [
    row('t1', 't', { price: 10, when: { start: '2026-03-03', end: '2026-03-05' }, tags: ['A', 'B'], done: true }),
    row('t2', 't', { when: { start: '2026-03-01' }, tags: ['B'] }),
    row('t3', 't', { price: 2.5 }),
  ];
  const rel = property('rel', 'Items', 'relation', { relation: { databaseId: 't', relatedPropertyId: null, limit: 'none' } });
  const rollupOf = (fn: RollupFn, targetId: string, relationId = 'rel') =>
    property('roll', 'Roll', 'rollup', { rollup: { relationPropertyId: relationId, targetPropertyId: targetId, fn } });
  const run = (fn: RollupFn, targetId: string, relationId = 'rel') => {
    const roll = rollupOf(fn, targetId, relationId);
    const db = database('d', [rel, roll]);
    const r = row('r', 'd', { rel: ['t1', 'gone', 't2', 't3'] });
    const c = computerOf([db, target], [r, ...targets]);
    return { value: c.value(r, roll), error: c.error(r, roll)?.message ?? null };
  };

  it.each<[RollupFn, string, unknown]>([
    ['sum', 'price', 12.5],
    ['count_values', 'price', 2],
    ['percent_empty', 'price', 1 / 3],
    ['count_all', 'done', 3],
    ['checked', 'done', 1],
    ['count_unique', 'tags', 2],
    ['show_original', 'tags', ['A', 'B', 'B']],
    ['show_unique', 'tags', ['A', 'B']],
    ['show_original', 'price', [10, 2.5]],
    ['sum', 'double', 25],
    ['earliest', 'when', dateTyped(new Date(2026, 2, 1).getTime())],
    ['latest', 'when', dateTyped(new Date(2026, 2, 5).getTime())],
    ['date_range', 'when', 4],
  ])('%s of %s', (fn, targetId, expected) => {
    expect(run(fn, targetId)).toEqual({ value: expected, error: null });
  });

  it.each([
    ['a deleted relation', 'price', 'nope', 'Choose a relation for this rollup'],
    ['a deleted target', 'nope', 'rel', 'Choose a property to roll up'],
  ])('explains %s', (_name, targetId, relationId, message) => {
    expect(run('sum', targetId, relationId)).toEqual({ value: null, error: message });
  });

  it('lets a formula read a rollup', () => {
    const roll = rollupOf('sum', 'price');
    const f = formula('f', 'F', 'prop("Roll") / 5');
    const db = database('d', [rel, roll, f]);
    const r = row('r', 'd', { rel: ['t1', 't3'] });
    expect(computerOf([db, target], [r, ...targets]).value(r, f)).toBe(2.5);
  });
});
