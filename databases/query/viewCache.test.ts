import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { WorkspaceStore } from '../../core/workspace/store';
import { installFormulaComputer } from '../compute/install';
import { DatabaseStore } from '../model/store';
import type { TypedValue } from '../values/typed';
import { computeView, runView } from './runView';
import { sameValue } from './viewCache';

// Two views of one database: one sorted by a stored number, one by a rollup that
// reads another database. Each change makes a new workspace version (and a new
// computer); a view's result must be the one kept before exactly when nothing it
// read changed, and always equal to a query run from scratch.

function setUp() {
  const ws = new WorkspaceStore(new Y.Doc());
  const dbs = new DatabaseStore(ws);
  dbs.now = () => new Date(2026, 2, 4, 10).getTime();
  installFormulaComputer(dbs);
  const items = dbs.create({ inline: false, name: 'Items', blankRows: 0 }).id;
  const price = dbs.addProperty(items, { type: 'number', name: 'Price' });
  const tasks = dbs.create({ inline: false, name: 'Tasks', blankRows: 0 }).id;
  const amount = dbs.addProperty(tasks, { type: 'number', name: 'Amount' });
  const link = dbs.addProperty(tasks, { type: 'relation', name: 'Items', config: { relation: { databaseId: items, relatedPropertyId: null, limit: 'none' } } });
  const total = dbs.addProperty(tasks, { type: 'rollup', name: 'Total', config: { rollup: { relationPropertyId: link.id, targetPropertyId: price.id, fn: 'sum' } } });
  const i1 = dbs.addRow(items, { title: 'Oak', values: { [price.id]: 10 } });
  const i2 = dbs.addRow(items, { title: 'Nail', values: { [price.id]: 1 } });
  const a = dbs.addRow(tasks, { title: 'A', values: { [amount.id]: 3, [link.id]: [i1] } });
  const b = dbs.addRow(tasks, { title: 'B', values: { [amount.id]: 4, [link.id]: [i2] } });
  const byAmount = dbs.views(tasks)[0].id;
  dbs.updateView(tasks, byAmount, { sorts: [{ propertyId: amount.id, direction: 'asc' }] });
  const byTotal = dbs.addView(tasks, dbs.views(tasks)[0].set, 'table').id;
  dbs.updateView(tasks, byTotal, { sorts: [{ propertyId: total.id, direction: 'asc' }] });
  return { ws, dbs, items, tasks, ids: { i1, i2, a, b }, props: { price, amount }, views: { byAmount, byTotal } };
}

type Fixture = ReturnType<typeof setUp>;

function run(f: Fixture, viewId: string) {
  const db = f.dbs.database(f.tasks)!;
  const view = f.dbs.view(f.tasks, viewId)!;
  const rows = f.dbs.rows(f.tasks);
  const computer = f.dbs.computer();
  const result = runView(db, view, rows, computer);
  const fresh = computeView(db, view, rows, computer);
  const labels = (groups: typeof result.groups) => groups?.map((g) => g.label) ?? null;
  return {
    result,
    ids: result.rows.map((r) => r.title),
    freshIds: fresh.rows.map((r) => r.title),
    groups: labels(result.groups),
    freshGroups: labels(fresh.groups),
  };
}

describe('view results kept across versions', () => {
  it.each<[string, (f: Fixture) => void, { amount: boolean; total: boolean }, string[]]>([
    ['an unrelated page is added', (f) => f.ws.createPage({ title: 'Notes' }), { amount: true, total: true }, ['B', 'A']],
    ['a row of the database changes', (f) => f.dbs.setValue(f.ids.a, f.props.amount.id, 9), { amount: false, total: false }, ['B', 'A']],
    ['a view setting changes', (f) => f.dbs.updateView(f.tasks, f.views.byTotal, { sorts: [{ propertyId: f.props.amount.id, direction: 'desc' }] }), { amount: false, total: false }, ['B', 'A']],
    ['a rollup the view sorts by changes', (f) => f.dbs.setValue(f.ids.i2, f.props.price.id, 50), { amount: true, total: false }, ['A', 'B']],
    ['a related row changes without changing the rollup', (f) => f.ws.updatePage(f.ids.i2, { title: 'Screw' }), { amount: true, total: true }, ['B', 'A']],
  ])('when %s', (_name, change, reused, totalOrder) => {
    const f = setUp();
    const before = { amount: run(f, f.views.byAmount).result, total: run(f, f.views.byTotal).result };
    expect(before.total.rows.map((r) => r.title)).toEqual(['B', 'A']);
    change(f);
    const after = { amount: run(f, f.views.byAmount), total: run(f, f.views.byTotal) };
    expect(f.dbs.computer()).not.toBe(before.amount.computer);
    expect(after.amount.result.rows === before.amount.rows).toBe(reused.amount);
    expect(after.total.result.rows === before.total.rows).toBe(reused.total);
    expect(after.total.ids).toEqual(totalOrder);
    for (const view of [after.amount, after.total]) {
      expect(view.ids).toEqual(view.freshIds);
      // A kept result is handed out with the current computer, which its layout reads cells from.
      expect(view.result.computer).toBe(f.dbs.computer());
    }
  });
});

describe('a view reading the clock', () => {
  it.each([
    ['the same moment', 0, true, ['A']],
    ['a day later', 86_400_000, false, []],
  ])('is kept after an unrelated change at %s only while the clock holds', (_name, later, reused, expected) => {
    const f = setUp();
    let now = new Date(2026, 2, 4, 10).getTime();
    f.dbs.now = () => now;
    const due = f.dbs.addProperty(f.tasks, { type: 'date', name: 'Due' });
    f.dbs.setValue(f.ids.a, due.id, { start: '2026-03-04' });
    f.dbs.updateView(f.tasks, f.views.byAmount, {
      filter: { kind: 'group', id: 'root', op: 'and', items: [{ kind: 'rule', id: 'r', propertyId: due.id, operator: 'is', value: { relative: 'today' } }] },
    });
    const before = run(f, f.views.byAmount);
    expect(before.ids).toEqual(['A']);
    now += later;
    f.ws.createPage({ title: 'Notes' });
    const after = run(f, f.views.byAmount);
    expect(after.result.rows === before.result.rows).toBe(reused);
    expect(after.ids).toEqual(expected);
    expect(after.freshIds).toEqual(expected);
  });
});

describe('a view on dates after the clock moves a day', () => {
  type Setting = (due: string) => Parameters<DatabaseStore['updateView']>[2];
  const rule = (operator: string, value: unknown): Setting => (due) => ({
    filter: { kind: 'group', id: 'root', op: 'and', items: [{ kind: 'rule', id: 'r', propertyId: due, operator, value }] } as never,
  });
  const grouped = (granularity: 'month' | 'relative'): Setting => (due) => ({ groupBy: { propertyId: due, hidden: [], order: [], granularity } });
  it.each<[string, Setting, boolean, string[], string[] | null]>([
    ['filtered on a fixed date is kept', rule('is', { date: '2026-03-04' }), true, ['A'], null],
    ['filtered on a fixed date written plainly is kept', rule('is_on_or_after', '2026-03-01'), true, ['A', 'B'], null],
    ['filtered before a fixed date is kept', rule('is_before', { date: '2026-03-05' }), true, ['A'], null],
    ['filtered on a relative day is recomputed', rule('is', { relative: 'tomorrow' }), false, ['B'], null],
    ['filtered within a relative range is recomputed', rule('is_within', 'next_week'), false, ['B'], null],
    ['grouped by month is kept', grouped('month'), true, ['A', 'B'], ['March 2026']],
    ['grouped by relative day is recomputed', grouped('relative'), false, ['A', 'B'], ['Yesterday', 'Tomorrow']],
  ])('%s', (_name, setting, reused, expected, groups) => {
    const f = setUp();
    let now = new Date(2026, 2, 4, 10).getTime();
    f.dbs.now = () => now;
    const due = f.dbs.addProperty(f.tasks, { type: 'date', name: 'Due' });
    f.dbs.setValue(f.ids.a, due.id, { start: '2026-03-04' });
    f.dbs.setValue(f.ids.b, due.id, { start: '2026-03-06' });
    f.dbs.updateView(f.tasks, f.views.byAmount, setting(due.id));
    const before = run(f, f.views.byAmount);
    // Kept while nothing moves, whatever the view reads.
    f.ws.createPage({ title: 'Notes' });
    expect(run(f, f.views.byAmount).result.rows === before.result.rows).toBe(true);
    now += 86_400_000;
    f.ws.createPage({ title: 'More notes' });
    const after = run(f, f.views.byAmount);
    expect(after.result.rows === before.result.rows).toBe(reused);
    expect(after.ids).toEqual(expected);
    expect(after.freshIds).toEqual(expected);
    expect(after.groups).toEqual(groups);
    expect(after.freshGroups).toEqual(groups);
  });
});

describe('sameValue', () => {
  const date = (start: number, time = false) => ({ kind: 'date', start, end: null, time }) as const;
  it.each<[TypedValue, TypedValue, boolean]>([
    [1, 1, true],
    [NaN, NaN, true],
    [1, '1', false],
    [null, '', false],
    [null, [], false],
    [['a', 2], ['a', 2], true],
    [['a', 2], ['a'], false],
    [date(5), date(5), true],
    [date(5), date(5, true), false],
    [{ kind: 'person', id: 'u1', name: 'Ada' }, { kind: 'person', id: 'u1', name: 'Ada L.' }, false],
    [{ kind: 'page', id: 'p', title: 'T' }, { kind: 'page', id: 'p', title: 'T' }, true],
    [[{ kind: 'page', id: 'p', title: 'T' }], [{ kind: 'page', id: 'p', title: 'U' }], false],
  ])('%j and %j: %s', (a, b, expected) => {
    expect(sameValue(a, b)).toBe(expected);
    expect(sameValue(b, a)).toBe(expected);
  });
});
