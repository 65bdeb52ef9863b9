import { it } from 'vitest';
import { FormulaComputer } from '../databases/compute/computer';
import { plainReader, type DatabaseReader } from '../databases/compute/reader';
import { database, formula, property, row, view } from '../databases/compute/records';
import type { Database, Property, Row, View } from '../databases/model/types';
import { footerAggregates } from '../databases/query/footer';
import { computeView, runView } from '../databases/query/runView';

// The view engine over 10,000 and 100,000 rows: four formulas (one reading a
// rollup over a 10,000-row related database, 3 to 5 links a row), a view with a
// three-rule filter, two sorts and a grouping. Cold (fresh computer), warm (the
// same workspace version) and after one cell edit (a new version), each beside
// a hand-written loop over plain arrays computing the same result: the floor.

function seeded(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const NOW = new Date(2026, 2, 4, 10).getTime();
const DAY = 86_400_000;
const STATUS = ['todo', 'doing', 'done', 'held'];
const STATUS_NAMES = ['To do', 'Doing', 'Done', 'Held'];
const TAGS = ['A', 'B', 'C', 'D', 'E'];

interface Fixture {
  items: Database;
  main: Database;
  itemRows: Row[];
  rows: Row[];
  view: View;
  p: Record<string, Property>;
}

function fixture(n: number): Fixture {
  const rand = seeded(n);
  const itemPrice = property('iprice', 'Price', 'number');
  const items = database('items', [itemPrice]);
  const itemRows = Array.from({ length: 10_000 }, (_, i) => row(`i${i}`, 'items', { iprice: Math.round(rand() * 10000) / 100 }, `Item ${i}`));
  const p = {
    amount: property('amount', 'Amount', 'number'),
    status: property('status', 'Status', 'select', { options: STATUS.map((id, i) => ({ id, name: STATUS_NAMES[i], color: 'gray' as const })) }),
    due: property('due', 'Due', 'date'),
    tags: property('tags', 'Tags', 'multi_select', { options: TAGS.map((id) => ({ id, name: id, color: 'gray' as const })) }),
    items: property('items', 'Items', 'relation', { relation: { databaseId: 'items', relatedPropertyId: null, limit: 'none' } }),
    total: property('total', 'Items total', 'rollup', { rollup: { relationPropertyId: 'items', targetPropertyId: 'iprice', fn: 'sum' } }),
    net: formula('net', 'Net', 'prop("Amount") * 0.8'),
    label: formula('label', 'Label', 'prop("Name") + " #" + format(prop("Amount"))'),
    late: formula('late', 'Late', 'prop("Due") < today() and prop("Status") != "Done"'),
    score: formula('score', 'Score', 'round(prop("Items total") / max(prop("Amount"), 1), 2)'),
  };
  const main = database('main', Object.values(p));
  const rows = Array.from({ length: n }, (_, i) => {
    const links = Array.from({ length: 3 + Math.floor(rand() * 3) }, () => `i${Math.floor(rand() * 10_000)}`);
    const due = new Date(NOW + Math.floor((rand() - 0.5) * 60) * DAY);
    const stamp = `${due.getFullYear()}-${String(due.getMonth() + 1).padStart(2, '0')}-${String(due.getDate()).padStart(2, '0')}`;
    return row(`r${i}`, 'main', {
      amount: Math.floor(rand() * 1000),
      status: STATUS[Math.floor(rand() * 4)],
      due: { start: stamp },
      tags: TAGS.filter(() => rand() < 0.4),
      items: links,
    }, `Task ${Math.floor(rand() * n)}`);
  });
  const v = view('v', {
    type: 'board',
    filter: {
      kind: 'group', id: 'root', op: 'and', items: [
        { kind: 'rule', id: 'f1', propertyId: 'status', operator: 'is_not', value: ['done'] },
        { kind: 'rule', id: 'f2', propertyId: 'score', operator: 'gt', value: 0.3 },
        { kind: 'rule', id: 'f3', propertyId: 'tags', operator: 'does_not_contain', value: ['E'] },
      ],
    },
    sorts: [{ propertyId: 'late', direction: 'desc' }, { propertyId: 'title', direction: 'asc' }],
    groupBy: { propertyId: 'status', hidden: [], order: [] },
    visible: ['amount', 'net', 'tags', 'late', 'total'],
    calcs: { amount: 'sum', net: 'average', tags: 'count_unique', late: 'percent_checked', total: 'median' },
  });
  return { items, main, itemRows, rows, view: v, p };
}

const collator = new Intl.Collator(undefined, { numeric: true });

/** The same view written by hand over plain arrays: the floor. */
function floor(f: Fixture): { ids: string[]; groups: Map<string, string[]> } {
  const today = new Date(NOW);
  today.setHours(0, 0, 0, 0);
  const price = new Map<string, number>();
  for (const r of f.itemRows) price.set(r.id, r.values.iprice as number);
  type Out = { id: string; title: string; late: boolean; status: string };
  const kept: Out[] = [];
  for (const r of f.rows) {
    const v = r.values as { amount: number; status: string; due: { start: string }; tags: string[]; items: string[] };
    let total = 0;
    for (const id of v.items) total += price.get(id) ?? 0;
    const score = Math.round((total / Math.max(v.amount, 1)) * 100) / 100;
    const [y, m, d] = v.due.start.split('-').map(Number);
    const late = new Date(y, m - 1, d).getTime() < today.getTime() && v.status !== 'done';
    void (v.amount * 0.8);
    void `${r.title} #${v.amount}`;
    if (v.status === 'done' || !(score > 0.3) || v.tags.includes('E')) continue;
    kept.push({ id: r.id, title: r.title, late, status: v.status });
  }
  kept.sort((a, b) => (a.late === b.late ? 0 : a.late ? -1 : 1) || collator.compare(a.title, b.title));
  const groups = new Map<string, string[]>(STATUS.map((s) => [s, []]));
  for (const k of kept) groups.get(k.status)?.push(k.id);
  return { ids: kept.map((k) => k.id), groups };
}

function time(run: () => unknown, reps = 5): number {
  const times: number[] = [];
  for (let i = 0; i < reps; i++) {
    const t0 = performance.now();
    run();
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

/** Medians of two runs taken in turn. */
function timePair(a: () => unknown, b: (rep: number) => unknown, reps: number): [number, number] {
  const ta: number[] = [];
  const tb: number[] = [];
  for (let i = 0; i < reps; i++) {
    let t0 = performance.now();
    a();
    ta.push(performance.now() - t0);
    t0 = performance.now();
    b(i);
    tb.push(performance.now() - t0);
  }
  const median = (xs: number[]) => xs.sort((p, q) => p - q)[Math.floor(xs.length / 2)];
  return [median(ta), median(tb)];
}

const ms = (v: number) => `${v.toFixed(v < 10 ? 2 : 1)} ms`;
const x = (a: number, b: number) => `${(a / b).toFixed(2)}×`;

function readerOf(f: Fixture, rows: Row[] = f.rows): DatabaseReader {
  return plainReader([f.main, f.items], [...rows, ...f.itemRows], { now: NOW });
}

for (const n of [10_000, 100_000]) {
  it(`runView over ${n.toLocaleString('en-US')} rows`, () => {
    const f = fixture(n);
    const reader = readerOf(f);
    const reps = n > 50_000 ? 3 : 5;

    // Same answer as the floor, so the figures compare like with like.
    const check = runView(f.main, f.view, f.rows, new FormulaComputer(reader));
    const expected = floor(f);
    const got = check.rows.map((r) => r.id);
    if (got.join() !== expected.ids.join()) throw new Error('runView and the floor disagree');

    // Cold: fresh records too, since stored values are remembered by record identity.
    // Floor and cold runs alternate, so a busy machine slows both alike.
    const fresh = Array.from({ length: reps }, () => {
      const rows = f.rows.map((r) => ({ ...r }));
      return { rows, reader: readerOf(f, rows) };
    });
    const [floorMs, coldMs] = timePair(
      () => floor(f),
      (i) => {
        const { rows, reader: r } = fresh[i];
        runView(f.main, f.view, rows, new FormulaComputer(r));
      },
      reps,
    );
    const warmComputer = new FormulaComputer(reader);
    runView(f.main, f.view, f.rows, warmComputer);
    const warmMs = time(() => runView(f.main, f.view, f.rows, warmComputer), reps);
    // The same work without the per-version memory: filter, sort and group over cached values.
    const rerunMs = time(() => computeView(f.main, f.view, f.rows, warmComputer), reps);

    // One cell edit: a new workspace version, so a new computer made from the last
    // one, over the row that changed. Reps alternate between the two versions.
    const edited = [...f.rows];
    const target = Math.floor(n / 2);
    edited[target] = { ...edited[target], values: { ...edited[target].values, amount: 1 } };
    const versions = [
      { reader, rows: f.rows },
      { reader: readerOf(f, edited), rows: edited },
    ];
    let previous = new FormulaComputer(reader);
    runView(f.main, f.view, f.rows, previous);
    let rep = 0;
    const editMs = time(() => {
      const version = versions[++rep % 2];
      const next = new FormulaComputer(version.reader, previous);
      runView(f.main, f.view, version.rows, next);
      previous = next;
    }, reps);

    // Every formula cell of fresh records, taken in turn with the floor like the cold runs.
    const formulas = [f.p.net, f.p.label, f.p.late, f.p.score, f.p.total];
    const cellRecords = Array.from({ length: reps }, () => {
      const rows = f.rows.map((r) => ({ ...r }));
      return { rows, reader: readerOf(f, rows) };
    });
    const [cellsFloorMs, cellsMs] = timePair(
      () => floor(f),
      (i) => {
        const { rows, reader: r } = cellRecords[i];
        const c = new FormulaComputer(r);
        for (const row of rows) for (const p of formulas) c.value(row, p);
      },
      reps,
    );
    // A copy of the row list defeats the per-version memory: this is the first draw's cost.
    const footerMs = time(() => footerAggregates(f.main, f.view, [...f.rows], warmComputer), reps);

    console.info(
      [
        `[bench databases-query] ${n.toLocaleString('en-US')} rows, ${got.length.toLocaleString('en-US')} shown`,
        `  floor (hand loop)         ${ms(floorMs)}`,
        `  runView cold              ${ms(coldMs)}   ${x(coldMs, floorMs)} the floor (target ≤ 3×)`,
        `  runView warm              ${ms(warmMs)}   ${x(warmMs, coldMs)} of cold (target ≤ 0.10×)`,
        `  filter+sort+group again   ${ms(rerunMs)}   ${x(rerunMs, coldMs)} of cold (no memory, values cached)`,
        `  runView after one edit    ${ms(editMs)}   ${x(editMs, coldMs)} of cold (target well under 1×)`,
        `  every formula cell (×5)   ${ms(cellsMs)}   ${x(cellsMs, cellsFloorMs)} the floor beside it (${ms(cellsFloorMs)}; target ≤ 3×)`,
        `  footer, 5 calcs (values cached) ${ms(footerMs)}   ${x(footerMs, floorMs)} the floor`,
      ].join('\n'),
    );
  });
}
