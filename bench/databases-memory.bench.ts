import { it } from 'vitest';
import * as Y from 'yjs';
import { WorkspaceStore } from '../core/workspace/store';
import { FormulaComputer } from '../databases/compute/computer';
import { DatabaseStore } from '../databases/model/store';
import { testWorkspace } from '../databases/model/testWorkspace';
import { runView } from '../databases/query/runView';

// Bytes a database row costs in memory, stage by stage, at 100,000 rows: the Yjs
// document alone, the workspace's page records, the database rows, and a grouped
// view query with its computed values. Needs NODE_OPTIONS=--expose-gc (the figures
// are skipped without it).

const ROWS = 100_000;

const gc = (globalThis as { gc?: () => void }).gc;

function heap(): number {
  gc!();
  gc!();
  return process.memoryUsage().heapUsed;
}

it('measures the memory of a 100,000-row database stage by stage', () => {
  if (!gc) {
    console.log('[databases-memory] skipped: run with NODE_OPTIONS=--expose-gc');
    return;
  }
  // The rows as the app stores them: a title, a status and a date each.
  const made = testWorkspace();
  const id = made.dbs.create({ inline: false, name: 'Tasks', view: 'board', blankRows: 0 }).id;
  const status = made.dbs.database(id)!.properties.find((p) => p.type === 'status')!;
  const date = made.dbs.addProperty(id, { type: 'date', name: 'Due' });
  made.dbs.transact(() => {
    for (let i = 0; i < ROWS; i++) {
      made.dbs.addRow(id, { title: `Task ${i}`, values: { [status.id]: status.options![i % 3].id, [date.id]: { start: `2026-03-${String(1 + (i % 28)).padStart(2, '0')}` } }, silent: true });
    }
  });
  const update = Y.encodeStateAsUpdate(made.doc);
  made.doc.destroy();

  const base = heap();
  const doc = new Y.Doc();
  Y.applyUpdate(doc, update);
  const afterDoc = heap();
  const ws = new WorkspaceStore(doc);
  const afterPages = heap();
  const dbs = new DatabaseStore(ws);
  const rows = dbs.rows(id);
  const afterRows = heap();
  const database = dbs.database(id)!;
  const computer = new FormulaComputer(dbs);
  const result = runView(database, database.views[0], rows, computer);
  const afterView = heap();

  const per = (a: number, b: number) => `${((b - a) / ROWS).toFixed(0)} B`;
  console.log(
    `[databases-memory] ${ROWS.toLocaleString('en-US')} rows (${(update.length / 1024 / 1024).toFixed(1)} MB stored): ` +
      `Yjs document ${per(base, afterDoc)} a row, workspace page records ${per(afterDoc, afterPages)}, database rows ${per(afterPages, afterRows)}, ` +
      `grouped view with its values ${per(afterRows, afterView)}; in all ${per(base, afterView)} a row (${((afterView - base) / 1024 / 1024).toFixed(0)} MB)`,
  );
  // Keep everything alive until measured.
  if (result.rows.length !== ROWS || !ws || !computer) throw new Error('unexpected row count');
}, 300_000);
