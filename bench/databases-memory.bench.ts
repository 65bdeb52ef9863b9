import { it } from 'vitest';
import * as Y from 'yjs';
import { WorkspaceStore } from '../core/workspace/store';
import { FormulaComputer } from '../databases/compute/computer';
import { plainReader } from '../databases/compute/reader';
import { database, formula, property, row } from '../databases/compute/records';
import { DatabaseStore } from '../databases/model/store';
import { testWorkspace } from '../databases/model/testWorkspace';
import { runView } from '../databases/query/runView';

// Bytes a database row costs in memory, stage by stage, at 100,000 rows: the Yjs
// document alone, the workspace's page records, the database rows, and a grouped
// view query with its computed values. Needs NODE_OPTIONS=--expose-gc (the figures
// are skipped without it).

const ROWS = 100_000;

const gc = (globalThis as { gc?: () => void }).gc;

// Typed arrays keep their contents outside the JS heap: counted too.
function heap(): number {
  gc!();
  gc!();
  const { heapUsed, arrayBuffers } = process.memoryUsage();
  return heapUsed + arrayBuffers;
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

it('measures what the value computer keeps for every formula cell of 100,000 rows', () => {
  if (!gc) {
    console.log('[databases-memory] skipped: run with NODE_OPTIONS=--expose-gc');
    return;
  }
  // A number, a status, a date and 3 links to a 1,000-row database a row; five computed columns over them.
  const made = testWorkspace();
  const itemsId = made.dbs.create({ inline: false, name: 'Items', view: 'table', blankRows: 0 }).id;
  const price = made.dbs.addProperty(itemsId, { type: 'number', name: 'Price' });
  const id = made.dbs.create({ inline: false, name: 'Tasks', view: 'board', blankRows: 0 }).id;
  const status = made.dbs.database(id)!.properties.find((p) => p.type === 'status')!;
  const date = made.dbs.addProperty(id, { type: 'date', name: 'Due' });
  const amount = made.dbs.addProperty(id, { type: 'number', name: 'Amount' });
  const items = made.dbs.addProperty(id, { type: 'relation', name: 'Items', config: { relation: { databaseId: itemsId, relatedPropertyId: null, limit: 'none' } } });
  const computed = [
    made.dbs.addProperty(id, { type: 'rollup', name: 'Total', config: { rollup: { relationPropertyId: items.id, targetPropertyId: price.id, fn: 'sum' } } }),
    made.dbs.addProperty(id, { type: 'formula', name: 'Net', config: { formula: { expression: 'prop("Amount") * 0.8' } } }),
    made.dbs.addProperty(id, { type: 'formula', name: 'Label', config: { formula: { expression: 'prop("Name") + " #" + format(prop("Amount"))' } } }),
    made.dbs.addProperty(id, { type: 'formula', name: 'Late', config: { formula: { expression: 'prop("Due") < today() and prop("Status") != "Done"' } } }),
    made.dbs.addProperty(id, { type: 'formula', name: 'Score', config: { formula: { expression: 'round(prop("Total") / max(prop("Amount"), 1), 2)' } } }),
  ];
  const itemIds: string[] = [];
  made.dbs.transact(() => {
    for (let i = 0; i < 1000; i++) itemIds.push(made.dbs.addRow(itemsId, { title: `Item ${i}`, values: { [price.id]: (i * 37) % 1000 }, silent: true }));
    for (let i = 0; i < ROWS; i++) {
      made.dbs.addRow(id, {
        title: `Task ${i}`,
        values: {
          [status.id]: status.options![i % 3].id,
          [date.id]: { start: `2026-03-${String(1 + (i % 28)).padStart(2, '0')}` },
          [amount.id]: i % 997,
          [items.id]: [itemIds[i % 1000], itemIds[(i * 7) % 1000], itemIds[(i * 13) % 1000]],
        },
        silent: true,
      });
    }
  });
  const update = Y.encodeStateAsUpdate(made.doc);
  made.doc.destroy();

  const base = heap();
  const doc = new Y.Doc();
  Y.applyUpdate(doc, update);
  const ws = new WorkspaceStore(doc);
  const dbs = new DatabaseStore(ws);
  const afterStore = heap();
  const rows = dbs.rows(id);
  dbs.rows(itemsId);
  const afterRows = heap();
  // This store's own records of the properties, as views would pass them.
  const properties = computed.map((c) => dbs.database(id)!.properties.find((p) => p.id === c.id)!);
  const computer = new FormulaComputer(dbs);
  for (const row of rows) for (const p of properties) computer.value(row, p);
  const afterCells = heap();

  const per = (a: number, b: number) => `${((b - a) / ROWS).toFixed(0)} B`;
  console.log(
    `[databases-memory] ${ROWS.toLocaleString('en-US')} rows with 5 computed columns (${(update.length / 1024 / 1024).toFixed(1)} MB stored): ` +
      `Yjs document and page records ${per(base, afterStore)} a row, database rows ${per(afterStore, afterRows)}, ` +
      `the computer's cells ${per(afterRows, afterCells)} (${((afterCells - afterRows) / 1024 / 1024).toFixed(1)} MB); ` +
      `the rows and the computer are ${(((afterCells - afterStore) / (afterCells - base)) * 100).toFixed(0)}% of it all`,
  );
  if (computer.value(rows[1], properties[1]) !== 0.8 || !ws) throw new Error('unexpected value');
}, 300_000);

it('measures what the value computers keep over many versions of edits', () => {
  if (!gc) {
    console.log('[databases-memory] skipped: run with NODE_OPTIONS=--expose-gc');
    return;
  }
  // 20,000 rows with a rollup over 3 links, a formula over it and one over a stored number;
  // each version edits 50 rows and 20 linked rows, and computes every cell through a computer made from the last.
  const price = property('price', 'Price', 'number');
  const items = database('items', [price]);
  const link = property('link', 'Items', 'relation', { relation: { databaseId: 'items', relatedPropertyId: null, limit: 'none' } });
  const computed = [
    property('total', 'Total', 'rollup', { rollup: { relationPropertyId: 'link', targetPropertyId: 'price', fn: 'sum' } }),
    formula('net', 'Net', 'prop("Amount") * 0.8'),
    formula('score', 'Score', 'prop("Total") + prop("Net")'),
  ];
  const main = database('main', [property('amount', 'Amount', 'number'), link, ...computed]);
  const n = 20_000;
  let itemRows = Array.from({ length: 1000 }, (_, i) => row(`i${i}`, 'items', { price: i }));
  let rows = Array.from({ length: n }, (_, i) => row(`r${i}`, 'main', { amount: i % 97, link: [`i${i % 1000}`, `i${(i * 7) % 1000}`, `i${(i * 13) % 1000}`] }));
  let previous: FormulaComputer | null = null;
  const base = heap();
  let first = 0;
  const VERSIONS = 200;
  for (let v = 0; v < VERSIONS; v++) {
    rows = rows.slice();
    for (let k = 0; k < 50; k++) {
      const i = (v * 997 + k * 131) % n;
      rows[i] = { ...rows[i], values: { ...rows[i].values, amount: v + k } };
    }
    itemRows = itemRows.slice();
    for (let k = 0; k < 20; k++) {
      const i = (v * 31 + k * 7) % itemRows.length;
      itemRows[i] = { ...itemRows[i], values: { price: v + k } };
    }
    const computer: FormulaComputer = new FormulaComputer(plainReader([main, items], [...rows, ...itemRows]), previous);
    for (const r of rows) for (const p of computed) computer.value(r, p);
    previous = computer;
    if (v === 9) first = heap();
  }
  const last = heap();
  console.log(
    `[databases-memory] ${VERSIONS} versions of 70 edits over ${n.toLocaleString('en-US')} rows: ` +
      `${((first - base) / 1024 / 1024).toFixed(1)} MB more after the tenth, ${((last - base) / 1024 / 1024).toFixed(1)} MB after the last ` +
      `(${((last - first) / (VERSIONS - 10) / 1024).toFixed(1)} KB a version)`,
  );
  if (!previous) throw new Error('no computer');
}, 300_000);
