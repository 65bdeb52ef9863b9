import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { WorkspaceStore } from '../../core/workspace/store';
import { DatabaseStore } from '../model/store';
import type { Property, Row } from '../model/types';
import { FormulaComputer } from './computer';
import { installFormulaComputer } from './install';

// Each edit makes a new workspace version; the store's computer is made from the
// last one and takes over what still holds. After every edit its cells must be
// those of a computer built from scratch, with the edited cells showing the edit.

function setUp() {
  const dbs = new DatabaseStore(new WorkspaceStore(new Y.Doc()));
  dbs.now = () => new Date(2026, 2, 4, 10).getTime();
  installFormulaComputer(dbs);
  const items = dbs.create({ inline: false, name: 'Items', blankRows: 0 }).id;
  const price = dbs.addProperty(items, { type: 'number', name: 'Price' });
  const kind = dbs.addProperty(items, { type: 'select', name: 'Kind' });
  const wood = dbs.addOption(items, kind.id, 'Wood');
  const tasks = dbs.create({ inline: false, name: 'Tasks', blankRows: 0 }).id;
  const amount = dbs.addProperty(tasks, { type: 'number', name: 'Amount' });
  const stage = dbs.addProperty(tasks, { type: 'select', name: 'Stage' });
  const open = dbs.addOption(tasks, stage.id, 'Open');
  const due = dbs.addProperty(tasks, { type: 'date', name: 'Due' });
  const link = dbs.addProperty(tasks, { type: 'relation', name: 'Items', config: { relation: { databaseId: items, relatedPropertyId: null, limit: 'none' } } });
  const rollup = (name: string, targetPropertyId: string, fn: 'sum' | 'show_unique') =>
    dbs.addProperty(tasks, { type: 'rollup', name, config: { rollup: { relationPropertyId: link.id, targetPropertyId, fn } } });
  rollup('Total', price.id, 'sum');
  rollup('Kinds', kind.id, 'show_unique');
  const formula = (name: string, expression: string) => dbs.addProperty(tasks, { type: 'formula', name, config: { formula: { expression } } });
  formula('Net', 'prop("Amount") * 2');
  formula('Label', 'prop("Name") + ":" + prop("Stage")');
  formula('Score', 'prop("Total") + prop("Net")');
  formula('Day', 'date(prop("Due"))');
  formula('First', 'prop("Items").first().prop("Price")');
  const i1 = dbs.addRow(items, { title: 'Oak', values: { [price.id]: 10, [kind.id]: wood.id } });
  const i2 = dbs.addRow(items, { title: 'Nail', values: { [price.id]: 1 } });
  const a = dbs.addRow(tasks, { title: 'A', values: { [amount.id]: 3, [stage.id]: open.id, [due.id]: { start: '2026-03-09' }, [link.id]: [i1, i2] } });
  const b = dbs.addRow(tasks, { title: 'B', values: { [amount.id]: 4, [link.id]: [i2] } });
  return { dbs, tasks, items, ids: { i1, i2, a, b }, props: { price, kind, wood, amount, stage, open, due, link } };
}

type Fixture = ReturnType<typeof setUp>;

function cells(dbs: DatabaseStore, computer: FormulaComputer, tasks: string, rowId: string): Record<string, unknown> {
  const row = dbs.row(rowId) as Row;
  const out: Record<string, unknown> = {};
  for (const p of dbs.database(tasks)!.properties as Property[]) {
    if (p.type !== 'formula' && p.type !== 'rollup') continue;
    out[p.name] = computer.error(row, p)?.message ?? computer.value(row, p);
  }
  return out;
}

const BEFORE = { Total: 11, Kinds: ['Wood'], Net: 6, Label: 'A:Open', Score: 17, Day: 9, First: 10 };

describe('computed cells after an edit', () => {
  it.each<[string, (f: Fixture) => void, Record<string, unknown>]>([
    ['a stored value of the row', (f) => f.dbs.setValue(f.ids.a, f.props.amount.id, 5), { Net: 10, Score: 21 }],
    ['the row title', (f) => f.dbs.workspace.updatePage(f.ids.a, { title: 'Z' }), { Label: 'Z:Open' }],
    ['a date of the row', (f) => f.dbs.setValue(f.ids.a, f.props.due.id, { start: '2026-03-21' }), { Day: 21 }],
    ['a value of a linked row', (f) => f.dbs.setValue(f.ids.i1, f.props.price.id, 100), { Total: 101, Score: 107, First: 100 }],
    ['a linked row sent to the trash', (f) => f.dbs.deleteRows([f.ids.i1]), { Total: 1, Kinds: [], Score: 7, First: 1 }],
    ['the links of the row', (f) => f.dbs.setValue(f.ids.a, f.props.link.id, [f.ids.i2]), { Total: 1, Kinds: [], Score: 7, First: 1 }],
    [
      'a formula',
      (f) => {
        const net = f.dbs.database(f.tasks)!.properties.find((p) => p.name === 'Net')!;
        f.dbs.updateProperty(f.tasks, net.id, { formula: { expression: 'prop("Amount") * 3' } });
      },
      { Net: 9, Score: 20 },
    ],
    [
      'the name of a property a formula reads',
      (f) => f.dbs.updateProperty(f.tasks, f.props.amount.id, { name: 'Quantity' }),
      // Renaming rewrites the formulas that read it, so they keep their values.
      {},
    ],
    ['an option name of the row', (f) => f.dbs.updateOption(f.tasks, f.props.stage.id, f.props.open.id, { name: 'Started' }), { Label: 'A:Started' }],
    ['an option name of a linked row', (f) => f.dbs.updateOption(f.items, f.props.kind.id, f.props.wood.id, { name: 'Timber' }), { Kinds: ['Timber'] }],
    ['another row', (f) => f.dbs.setValue(f.ids.b, f.props.amount.id, 40), {}],
  ])('follows %s', (_name, edit, changed) => {
    const f = setUp();
    const { dbs, tasks } = f;
    const first = dbs.computer() as FormulaComputer;
    expect(cells(dbs, first, tasks, f.ids.a)).toEqual(BEFORE);
    cells(dbs, first, tasks, f.ids.b);
    edit(f);
    const next = dbs.computer() as FormulaComputer;
    expect(next).not.toBe(first);
    const expected = { ...BEFORE, ...changed };
    expect(cells(dbs, next, tasks, f.ids.a)).toEqual(expected);
    expect(cells(dbs, new FormulaComputer(dbs), tasks, f.ids.a)).toEqual(expected);
    expect(cells(dbs, next, tasks, f.ids.b)).toEqual(cells(dbs, new FormulaComputer(dbs), tasks, f.ids.b));
  });

  it('takes over the cells nothing changed for, and recomputes the rest', () => {
    const f = setUp();
    const { dbs, tasks } = f;
    const kinds = dbs.database(tasks)!.properties.find((p) => p.name === 'Kinds')!;
    const first = dbs.computer() as FormulaComputer;
    const before = first.value(dbs.row(f.ids.a)!, kinds);
    first.value(dbs.row(f.ids.b)!, kinds);
    dbs.setValue(f.ids.b, f.props.amount.id, 40);
    // The same list, not an equal one computed again.
    expect(dbs.computer().value(dbs.row(f.ids.a)!, kinds)).toBe(before);
    dbs.setValue(f.ids.i1, f.props.kind.id, null);
    const after = dbs.computer().value(dbs.row(f.ids.a)!, kinds);
    expect(after).toEqual([]);
    expect(after).not.toBe(before);
  });

  it('computes in the next version what the last one never read', () => {
    const f = setUp();
    const { dbs, tasks } = f;
    const net = dbs.database(tasks)!.properties.find((p) => p.name === 'Net')!;
    const first = dbs.computer() as FormulaComputer;
    expect(first.value(dbs.row(f.ids.a)!, net)).toBe(6);
    cells(dbs, first, tasks, f.ids.b);
    dbs.setValue(f.ids.b, f.props.amount.id, 40);
    expect(cells(dbs, dbs.computer() as FormulaComputer, tasks, f.ids.a)).toEqual(BEFORE);
  });

  it('shows an error once a property a formula reads is deleted, and a value once it is back', () => {
    const f = setUp();
    const { dbs, tasks } = f;
    cells(dbs, dbs.computer() as FormulaComputer, tasks, f.ids.a);
    const restore = dbs.deleteProperty(tasks, f.props.amount.id);
    const gone = cells(dbs, dbs.computer() as FormulaComputer, tasks, f.ids.a);
    expect(gone.Net).toBe('No property named "Amount"');
    // An error reads as empty in the formulas over it.
    expect(gone.Score).toBe(11);
    restore();
    expect(cells(dbs, dbs.computer() as FormulaComputer, tasks, f.ids.a)).toEqual(BEFORE);
  });
});
