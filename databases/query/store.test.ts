import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { WorkspaceStore } from '../../core/workspace/store';
import { DatabaseStore } from '../model/store';
import { installFormulaComputer } from '../compute/install';
import { runView } from './runView';

describe('runView over a real database store', () => {
  it('filters, sorts and groups store rows, and sees an edit in the next version', () => {
    const dbs = new DatabaseStore(new WorkspaceStore(new Y.Doc()));
    const { dispose } = installFormulaComputer(dbs);
    try {
      const db0 = dbs.create({ inline: false, name: 'Tasks', view: 'board', blankRows: 0 });
      const status = db0.properties.find((p) => p.type === 'status');
      if (!status) throw new Error('board without status');
      const price = dbs.addProperty(db0.id, { type: 'number', name: 'Price' });
      const doubled = dbs.addProperty(db0.id, { type: 'formula', name: 'Double', config: { formula: { expression: 'prop("Price") * 2' } } });
      const done = status.options?.find((o) => o.name === 'Done');
      const ids = [5, 1, 3].map((n, i) =>
        dbs.addRow(db0.id, { title: `Row ${i}`, values: { [price.id]: n, ...(i === 1 && done ? { [status.id]: done.id } : {}) } }),
      );
      const db = dbs.database(db0.id);
      const board = db && dbs.views(db.id)[0];
      if (!db || !board) throw new Error('no board');
      const view = {
        ...board,
        sorts: [{ propertyId: doubled.id, direction: 'desc' as const }],
        filter: { kind: 'group' as const, id: 'root', op: 'and' as const, items: [{ kind: 'rule' as const, id: 'r', propertyId: doubled.id, operator: 'gte', value: 2 }] },
      };
      const first = runView(db, view, dbs.rows(db.id), dbs.computer());
      expect(first.rows.map((r) => r.title)).toEqual(['Row 0', 'Row 2', 'Row 1']);
      expect(first.groups?.filter((g) => g.rows.length > 0).map((g) => [g.label, g.rows.map((r) => r.title)])).toEqual([
        ['Not started', ['Row 0', 'Row 2']],
        ['Done', ['Row 1']],
      ]);
      dbs.setValue(ids[1], price.id, 10);
      const again = runView(db, view, dbs.rows(db.id), dbs.computer());
      expect(again.rows.map((r) => r.title)).toEqual(['Row 1', 'Row 0', 'Row 2']);
    } finally {
      dispose();
    }
  });
});
