import { describe, expect, it } from 'vitest';
import type { Database, Property, Row } from '../model/types';
import { FormulaComputer } from './computer';
import { plainReader } from './reader';
import { database, formula, property, row } from './records';

function seeded(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const NOW = new Date(2026, 2, 4, 10).getTime();

/** Two databases linked both ways, with formulas over formulas, rollups and method reads. */
function schema(variant: number): Database[] {
  const link = property('link', 'Link', 'relation', { relation: { databaseId: 't', relatedPropertyId: null, limit: 'none' } });
  const back = property('back', 'Back', 'relation', { relation: { databaseId: 'm', relatedPropertyId: null, limit: 'none' } });
  const main = database('m', [
    property('n', 'N', 'number'),
    link,
    property('sum', 'Sum', 'rollup', { rollup: { relationPropertyId: 'link', targetPropertyId: 'tf', fn: 'sum' } }),
    formula('f1', 'F1', variant % 2 ? 'prop("N") * 2 + prop("Sum")' : 'prop("N") + prop("Sum")'),
    formula('f2', 'F2', 'prop("F1") + prop("Link").map(current.prop("TN")).sum()'),
    formula('f3', 'F3', 'prop("Link").first().prop("TF")'),
    formula('cyc', 'Cyc', 'if(prop("N") > 5, prop("Cyc2"), 1)'),
    formula('cyc2', 'Cyc2', 'prop("Cyc") + 1'),
    formula('titles', 'Titles', 'prop("Link").map(current).join("/")'),
    // A rollup of a stored value, a formula over it, and one mixing it with another read.
    property('cnt', 'Cnt', 'rollup', { rollup: { relationPropertyId: 'link', targetPropertyId: 'tn', fn: variant % 3 ? 'sum' : 'max' } }),
    formula('f4', 'F4', 'prop("Cnt") * 2'),
    formula('f5', 'F5', 'prop("Cnt") + prop("Link").length()'),
  ]);
  const target = database('t', [
    property('tn', 'TN', 'number'),
    back,
    formula('tf', 'TF', 'prop("TN") + prop("Back").length()'),
    // Reads the rollups of the rows linking back.
    formula('tb', 'TB', 'prop("Back").map(current.prop("F4")).sum()'),
  ]);
  return [main, target];
}

function snapshot(c: FormulaComputer, dbs: Database[], rows: Row[]): string[] {
  const out: string[] = [];
  for (const r of rows) {
    const db = dbs.find((d) => d.id === r.databaseId);
    for (const p of db?.properties ?? []) {
      if (p.type !== 'formula' && p.type !== 'rollup') continue;
      out.push(`${r.id}.${p.id}=${JSON.stringify(c.value(r, p))}|${c.error(r, p)?.message ?? ''}`);
    }
  }
  return out;
}

describe('carrying cells over to the next version', () => {
  it.each([1, 2, 3, 4, 5, 6, 7, 8])('equals a computer built from scratch (seed %i)', (seed) => {
    const rand = seeded(seed);
    const pick = <T,>(xs: readonly T[]): T => xs[Math.floor(rand() * xs.length)];
    let dbs = schema(0);
    let rows: Row[] = [
      ...Array.from({ length: 8 }, (_, i) => row(`m${i}`, 'm', { n: i, link: [`t${i % 5}`, `t${(i + 2) % 5}`] }, `M${i}`)),
      ...Array.from({ length: 5 }, (_, i) => row(`t${i}`, 't', { tn: i * 10, back: [`m${i}`] }, `T${i}`)),
    ];
    let previous = new FormulaComputer(plainReader(dbs, rows, { now: NOW }));
    snapshot(previous, dbs, rows);
    for (let step = 0; step < 40; step++) {
      const choice = rand();
      if (choice < 0.4) {
        const i = Math.floor(rand() * rows.length);
        const r = rows[i];
        const values = r.databaseId === 'm' ? { ...r.values, n: Math.floor(rand() * 10) } : { ...r.values, tn: Math.floor(rand() * 50) };
        rows = rows.map((x, j) => (j === i ? { ...x, values } : x));
      } else if (choice < 0.55) {
        const i = Math.floor(rand() * rows.length);
        rows = rows.map((x, j) => (j === i ? { ...x, title: `${x.title}!` } : x));
      } else if (choice < 0.7) {
        const mains = rows.filter((r) => r.databaseId === 'm');
        const r = pick(mains);
        const links = Array.from({ length: Math.floor(rand() * 3) }, () => `t${Math.floor(rand() * 7)}`);
        rows = rows.map((x) => (x === r ? { ...x, values: { ...x.values, link: links } } : x));
      } else if (choice < 0.8) {
        const victim = pick(rows);
        rows = rows.filter((x) => x !== victim);
      } else if (choice < 0.9) {
        const id = `t${5 + Math.floor(rand() * 2)}`;
        if (!rows.some((r) => r.id === id)) rows = [...rows, row(id, 't', { tn: 7 }, id)];
      } else {
        dbs = schema(step);
      }
      const reader = plainReader(dbs, rows, { now: NOW });
      const carried = new FormulaComputer(reader, previous);
      const fresh = new FormulaComputer(reader);
      expect(snapshot(carried, dbs, rows), `seed ${seed}, step ${step}`).toEqual(snapshot(fresh, dbs, rows));
      previous = carried;
    }
  });

  it('reuses unchanged cells and recomputes the edited one', () => {
    const db = database('d', [property('n', 'N', 'number'), formula('f', 'F', '[prop("N") * 2]')]);
    const f = db.properties.find((p) => p.id === 'f') as Property;
    const rows = [row('a', 'd', { n: 1 }), row('b', 'd', { n: 2 })];
    const first = new FormulaComputer(plainReader([db], rows, { now: NOW }));
    const before = rows.map((r) => first.value(r, f));
    expect(before).toEqual([[2], [4]]);
    const edited = [rows[0], { ...rows[1], values: { n: 5 } }];
    const second = new FormulaComputer(plainReader([db], edited, { now: NOW }), first);
    const after = edited.map((r) => second.value(r, f));
    expect(after).toEqual([[2], [10]]);
    // The untouched row's list is the very same result, not a recomputation.
    expect(after[0]).toBe(before[0]);
    expect(after[1]).not.toBe(before[1]);
  });

  it('reads people afresh, since their names change outside the records', () => {
    const db = database('d', [property('o', 'Owner', 'person'), formula('f', 'F', 'prop("Owner").name().join(", ")')]);
    const rows = [row('a', 'd', { o: ['u1'] })];
    const f = db.properties.find((p) => p.id === 'f') as Property;
    const first = new FormulaComputer(plainReader([db], rows, { now: NOW, people: [{ id: 'u1', name: 'Ada' }] }));
    expect(first.value(rows[0], f)).toBe('Ada');
    const second = new FormulaComputer(plainReader([db], rows, { now: NOW, people: [{ id: 'u1', name: 'Ada L.' }] }), first);
    expect(second.value(rows[0], f)).toBe('Ada L.');
  });

  it('never carries over a formula that reads the clock', () => {
    const db = database('d', [formula('f', 'F', 'now().timestamp()')]);
    const rows = [row('a', 'd')];
    const f = db.properties.find((p) => p.id === 'f') as Property;
    const first = new FormulaComputer(plainReader([db], rows, { now: 1000 }));
    expect(first.value(rows[0], f)).toBe(1000);
    const second = new FormulaComputer(plainReader([db], rows, { now: 2000 }), first);
    expect(second.value(rows[0], f)).toBe(2000);
  });
});
