import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { WorkspaceStore } from '../../core/workspace/store';
import { DatabaseStore } from '../model/store';
import { FormulaComputer } from './computer';
import { installFormulaComputer } from './install';

describe('installFormulaComputer', () => {
  it('gives a real database store formulas and rollups', () => {
    const workspace = new WorkspaceStore(new Y.Doc());
    const dbs = new DatabaseStore(workspace);
    const { dispose } = installFormulaComputer(dbs);
    try {
      const db = dbs.create({ inline: false, name: 'Sales', blankRows: 0 });
      const price = dbs.addProperty(db.id, { type: 'number', name: 'Price' });
      const total = dbs.addProperty(db.id, { type: 'formula', name: 'Total', config: { formula: { expression: 'prop("Price") * 2' } } });
      const rowId = dbs.addRow(db.id, { values: { [price.id]: 21 } });
      const computer = dbs.computer();
      expect(computer).toBeInstanceOf(FormulaComputer);
      const row = dbs.row(rowId);
      expect(row && computer.value(row, total)).toBe(42);
      // A new workspace version gets a new computer, so the cache never outlives a change.
      dbs.setValue(rowId, price.id, 5);
      const fresh = dbs.computer();
      expect(fresh).not.toBe(computer);
      const changed = dbs.row(rowId);
      expect(changed && fresh.value(changed, total)).toBe(10);
    } finally {
      dispose();
    }
  });
});
