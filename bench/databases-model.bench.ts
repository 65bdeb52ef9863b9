import { it } from 'vitest';
import * as Y from 'yjs';
import { keysAfter } from '../core/shared/orderKey';
import { newId } from '../core/shared/newId';
import { DatabaseStore } from '../databases/model/store';
import { testWorkspace, type TestWorkspace } from '../databases/model/testWorkspace';
import type { Property } from '../databases/model/types';

// The database store over a project tracker: title, status, priority (select),
// tags (multi-select), due and start dates, estimate and progress numbers,
// owner (person) and a two-way relation to 200 projects. Each figure is printed
// beside a bare loop doing the same Yjs writes by hand, so the ratio is what
// the store's bookkeeping costs on this machine. Run with NODE_OPTIONS=--expose-gc
// for a heap figure without garbage.

function seeded(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const PEOPLE = ['me', 'u1', 'u2', 'u3', 'u4'];
const ms = (t: number) => `${t.toFixed(0)} ms`;
const perSecond = (n: number, t: number) => `${Math.round(n / (t / 1000)).toLocaleString('en-US')}/s`;

interface Tracker {
  t: TestWorkspace;
  id: string;
  projects: string;
  projectRows: string[];
  p: Record<string, Property>;
}

function tracker(projectCount = 200): Tracker {
  const t = testWorkspace();
  const id = t.dbs.create({ inline: false, name: 'Tasks', view: 'board', blankRows: 0 }).id;
  const projects = t.dbs.create({ inline: false, name: 'Projects', blankRows: 0 }).id;
  const projectRows = Array.from({ length: projectCount }, (_, i) => t.dbs.addRow(projects, { title: `Project ${i}`, silent: true }));
  const db = t.dbs.database(id)!;
  const status = db.properties.find((x) => x.type === 'status')!;
  const priority = t.dbs.addProperty(id, { type: 'select', name: 'Priority' });
  for (const n of ['Low', 'Medium', 'High', 'Urgent']) t.dbs.addOption(id, priority.id, n);
  const tags = t.dbs.addProperty(id, { type: 'multi_select', name: 'Tags' });
  for (const n of ['bug', 'feature', 'docs', 'ui', 'backend', 'infra', 'design', 'research']) t.dbs.addOption(id, tags.id, n);
  const p = {
    status,
    priority: t.dbs.prop(id, priority.id),
    tags: t.dbs.prop(id, tags.id),
    due: t.dbs.addProperty(id, { type: 'date', name: 'Due' }),
    start: t.dbs.addProperty(id, { type: 'date', name: 'Start' }),
    estimate: t.dbs.addProperty(id, { type: 'number', name: 'Estimate' }),
    progress: t.dbs.addProperty(id, { type: 'number', name: 'Progress', config: { number: { format: 'percent', decimals: 0, showAs: 'bar', divideBy: 1 } } }),
    owner: t.dbs.addProperty(id, { type: 'person', name: 'Owner' }),
    project: t.dbs.addProperty(id, { type: 'relation', name: 'Project', twoWay: true, config: { relation: { databaseId: projects, relatedPropertyId: null, limit: 'one' } } }),
  };
  p.project = t.dbs.prop(id, p.project.id);
  return { t, id, projects, projectRows, p };
}

/** The stored values of row i, the same for the store and the bare baseline. */
function valuesFor(tr: Tracker, i: number, rand: () => number): Record<string, unknown> {
  const { p } = tr;
  const pick = <T>(list: readonly T[]) => list[Math.floor(rand() * list.length)];
  const day = 1 + Math.floor(rand() * 28);
  const month = 1 + Math.floor(rand() * 12);
  const date = `2026-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
  const values: Record<string, unknown> = {
    [p.status.id]: pick(p.status.options!).id,
    [p.priority.id]: pick(p.priority.options!).id,
    [p.tags.id]: p.tags.options!.filter(() => rand() < 0.2).map((o) => o.id),
    [p.due.id]: { start: date, ...(rand() < 0.1 ? { reminder: '1_day' } : {}) },
    [p.start.id]: { start: `${date}T09:30`, end: `${date}T17:00` },
    [p.estimate.id]: Math.round(rand() * 400) / 10,
    [p.progress.id]: Math.round(rand() * 100) / 100,
    [p.owner.id]: [pick(PEOPLE)],
    [p.project.id]: [tr.projectRows[i % tr.projectRows.length]],
  };
  if ((values[p.tags.id] as string[]).length === 0) delete values[p.tags.id];
  return values;
}

/**
 * Writes n rows straight into the document in one transaction, as a backup
 * restore or a peer would deliver them, with both sides of the relation.
 */
function seedDirect(tr: Tracker, n: number): string[] {
  const { t, id, p } = tr;
  const rand = seeded(42);
  const host = t.dbs.database(id)!.hostPageId;
  const keys = keysAfter(null, n);
  const ids: string[] = [];
  const reverse = new Map<string, string[]>();
  t.ws.transact(() => {
    for (let i = 0; i < n; i++) {
      const rowId = newId(12);
      ids.push(rowId);
      const entry = new Y.Map<unknown>();
      const values = valuesFor(tr, i, rand);
      for (const [k, v] of Object.entries({ id: rowId, title: `Task ${i}`, icon: null, parentId: host, order: keys[i], createdAt: t.clock.t + i, updatedAt: t.clock.t + i, createdBy: 'me', editedBy: 'me', rowOf: id })) entry.set(k, v);
      const props = new Y.Map<unknown>();
      for (const [k, v] of Object.entries(values)) props.set(k, v);
      entry.set('props', props);
      t.ws.pages.set(rowId, entry);
      const project = (values[p.project.id] as string[])[0];
      reverse.set(project, [...(reverse.get(project) ?? []), rowId]);
    }
    for (const [project, rows] of reverse) t.ws.setProp(project, p.project.relation!.relatedPropertyId!, rows, { touch: false });
  });
  return ids;
}

it('creates rows through the store beside bare Y.Map writes', () => {
  for (const n of [2_000, 5_000, 10_000]) {
    const tr = tracker();
    const rand = seeded(7);
    const all = Array.from({ length: n }, (_, i) => valuesFor(tr, i, rand));
    let t0 = performance.now();
    for (let i = 0; i < n; i++) tr.t.dbs.addRow(tr.id, { title: `Task ${i}`, values: all[i], silent: true });
    const store = performance.now() - t0;

    const doc = new Y.Doc();
    const pages = doc.getMap<Y.Map<unknown>>('pages');
    const keys = keysAfter(null, n);
    t0 = performance.now();
    for (let i = 0; i < n; i++) {
      doc.transact(() => {
        const entry = new Y.Map<unknown>();
        const id = newId(12);
        for (const [k, v] of Object.entries({ id, title: `Task ${i}`, icon: null, parentId: 'host', order: keys[i], createdAt: i, updatedAt: i, createdBy: 'me', editedBy: 'me', rowOf: 'db' })) entry.set(k, v);
        const props = new Y.Map<unknown>();
        for (const [k, v] of Object.entries(all[i])) props.set(k, v);
        entry.set('props', props);
        pages.set(id, entry);
      });
    }
    const bare = performance.now() - t0;
    console.info(
      `[bench] addRow ×${n.toLocaleString('en-US')}: ${ms(store)} (${perSecond(n, store)}) · bare Y.Map rows: ${ms(bare)} (${perSecond(n, bare)}) · ratio ${(store / bare).toFixed(1)}×`,
    );
  }
}, 600_000);

it('changes types, deletes an option and holds summaries over 100,000 rows', () => {
  const n = 100_000;
  const tr = tracker();
  const { t, id, p } = tr;
  let t0 = performance.now();
  const rowIds = seedDirect(tr, n);
  const seedMs = performance.now() - t0;
  t0 = performance.now();
  const rows = t.dbs.rows(id);
  const firstRead = performance.now() - t0;
  console.info(`[bench] seeded ${rows.length.toLocaleString('en-US')} rows in one transaction: ${ms(seedMs)}; first rows() read ${ms(firstRead)}`);

  // Each bulk change is timed beside a bare loop making the same writes straight into the same
  // rows' props Y.Maps in one transaction (the workspace's own observer runs for both), and
  // beside the same loop over Y.Maps of a document without observers.
  const propsOf = (rowId: string) => t.ws.pages.get(rowId)!.get('props') as Y.Map<unknown>;
  const maps = rowIds.map(propsOf);
  const bareDoc = new Y.Doc();
  const bareProps = Array.from({ length: n }, () => new Y.Map<unknown>());
  bareDoc.transact(() => bareProps.forEach((m, i) => bareDoc.getMap('rows').set(String(i), m)));
  // And a copy of the whole workspace document with no store on it: what Yjs alone costs on a document this big.
  const copyDoc = new Y.Doc();
  Y.applyUpdate(copyDoc, Y.encodeStateAsUpdate(t.doc));
  const copyPages = copyDoc.getMap<Y.Map<unknown>>('pages');
  const copyMaps = rowIds.map((rowId) => copyPages.get(rowId)!.get('props') as Y.Map<unknown>);

  // Type change: estimate (number) → text over every row.
  const key = p.estimate.id;
  const numbers = maps.map((m) => m.get(key));
  const texts = numbers.map((v) => String(v));
  // Every timed change runs twice and counts its faster run; garbage is collected before each timing when it can be.
  const gc = (globalThis as { gc?: () => void }).gc;
  const timed = (fn: () => void): number => {
    gc?.();
    const start = performance.now();
    fn();
    return performance.now() - start;
  };
  let same = Infinity;
  for (let run = 0; run < 2; run++) {
    same = Math.min(same, timed(() => t.ws.transact(() => maps.forEach((m, i) => m.set(key, texts[i])))));
    t.ws.transact(() => maps.forEach((m, i) => m.set(key, numbers[i])));
  }
  let bare = Infinity;
  for (let run = 0; run < 2; run++) {
    bareDoc.transact(() => bareProps.forEach((m, i) => m.set('x', numbers[i])));
    bare = Math.min(bare, timed(() => bareDoc.transact(() => bareProps.forEach((m, i) => m.set('x', texts[i])))));
  }
  let copy = Infinity;
  for (let run = 0; run < 2; run++) {
    copy = Math.min(copy, timed(() => copyDoc.transact(() => copyMaps.forEach((m, i) => m.set(key, texts[i])))));
    copyDoc.transact(() => copyMaps.forEach((m, i) => m.set(key, numbers[i])));
  }
  // The store's change runs twice as well, from the same state, and counts its faster run.
  const numberRecord = t.dbs.prop(id, key);
  let change = Infinity;
  let updates = 0;
  for (let run = 0; run < 2; run++) {
    if (run > 0) t.ws.transact(() => {
      t.dbs.propMap(id).set(key, numberRecord);
      maps.forEach((m, i) => m.set(key, numbers[i]));
    });
    t.resetUpdates();
    change = Math.min(change, timed(() => t.dbs.changeType(id, key, 'text')));
    updates = t.updates();
  }
  console.info(
    `[bench] changeType number → text ×${n.toLocaleString('en-US')}: ${ms(change)} in ${updates} update · ` +
      `bare loop over the same Y.Maps ${ms(same)} · ratio ${(change / same).toFixed(1)}× · ` +
      `bare loop without observers ${ms(bare)} · ratio ${(change / bare).toFixed(1)}× · ` +
      `bare loop over a copy of the workspace without observers ${ms(copy)} · ratio ${(change / copy).toFixed(1)}×`,
  );

  // The other type changes, each beside a bare loop writing the values it should give into the same Y.Maps.
  const typeChangeBesideLoop = (label: string, propertyId: string, to: Property['type'], expected: unknown[]) => {
    const record = t.dbs.prop(id, propertyId);
    const before = maps.map((m) => m.get(propertyId));
    const put = (m: Y.Map<unknown>, v: unknown) => (v === undefined ? m.delete(propertyId) : m.set(propertyId, v));
    const restore = () =>
      t.ws.transact(() => {
        t.dbs.propMap(id).set(propertyId, record);
        maps.forEach((m, i) => put(m, before[i]));
      });
    let loop = Infinity;
    for (let run = 0; run < 2; run++) {
      loop = Math.min(loop, timed(() => t.ws.transact(() => maps.forEach((m, i) => put(m, expected[i])))));
      restore();
    }
    let took = Infinity;
    let count = 0;
    for (let run = 0; run < 2; run++) {
      if (run > 0) restore();
      t.resetUpdates();
      took = Math.min(took, timed(() => t.dbs.changeType(id, propertyId, to)));
      count = t.updates();
    }
    const same = maps.every((m, i) => JSON.stringify(m.get(propertyId)) === JSON.stringify(expected[i]));
    console.info(
      `[bench] changeType ${label} ×${n.toLocaleString('en-US')}: ${ms(took)} in ${count} update · ` +
        `bare loop over the same Y.Maps ${ms(loop)} · ratio ${(took / loop).toFixed(1)}× · same values as the loop: ${same}`,
    );
  };
  typeChangeBesideLoop('select → multi-select', p.priority.id, 'multi_select', maps.map((m) => {
    const v = m.get(p.priority.id);
    return typeof v === 'string' ? [v] : undefined;
  }));
  const tagNames = new Map(p.tags.options!.map((o) => [o.id, o.name]));
  typeChangeBesideLoop('multi-select → text', p.tags.id, 'text', maps.map((m) => {
    const names = ((m.get(p.tags.id) as string[] | undefined) ?? []).map((tag) => tagNames.get(tag)).filter((x) => x !== undefined);
    return names.length > 0 ? names.join(', ') : undefined;
  }));

  // Option deletion: an option on 30 % of the rows.
  const victim = t.dbs.prop(id, p.status.id).options![0].id;
  const target = new Set(rowIds.filter((_, i) => i % 10 < 3));
  t.dbs.changeType(id, p.status.id, 'select');
  t.ws.transact(() => {
    for (const rowId of rowIds) {
      const want = target.has(rowId);
      const has = t.ws.getPage(rowId)!.props[p.status.id] === victim;
      if (want && !has) t.ws.setProp(rowId, p.status.id, victim, { touch: false });
      if (!want && has) t.ws.setProp(rowId, p.status.id, null, { touch: false });
    }
  });
  const used = t.dbs.rows(id).filter((r) => r.values[p.status.id] === victim).length;
  const usedMaps = rowIds.filter((r) => target.has(r)).map(propsOf);
  let sameDel = Infinity;
  for (let run = 0; run < 2; run++) {
    sameDel = Math.min(sameDel, timed(() => t.ws.transact(() => usedMaps.forEach((m) => m.delete(p.status.id)))));
    t.ws.transact(() => usedMaps.forEach((m) => m.set(p.status.id, victim)));
  }
  const usedCopies = rowIds.map((r, i) => (target.has(r) ? copyMaps[i] : null)).filter((m): m is Y.Map<unknown> => m !== null);
  let copyDel = Infinity;
  for (let run = 0; run < 2; run++) {
    copyDoc.transact(() => usedCopies.forEach((m) => m.set(p.status.id, victim)));
    copyDel = Math.min(copyDel, timed(() => copyDoc.transact(() => usedCopies.forEach((m) => m.delete(p.status.id)))));
  }
  let bareDel = Infinity;
  for (let run = 0; run < 2; run++) {
    bareDoc.transact(() => bareProps.forEach((m, i) => i % 10 < 3 && m.set('y', victim)));
    bareDel = Math.min(bareDel, timed(() => bareDoc.transact(() => bareProps.forEach((m, i) => i % 10 < 3 && m.delete('y')))));
  }
  const statusRecord = t.dbs.prop(id, p.status.id);
  let del = Infinity;
  for (let run = 0; run < 2; run++) {
    if (run > 0) t.ws.transact(() => {
      t.dbs.propMap(id).set(p.status.id, statusRecord);
      usedMaps.forEach((m) => m.set(p.status.id, victim));
    });
    t.resetUpdates();
    del = Math.min(del, timed(() => t.dbs.deleteOption(id, p.status.id, victim)));
  }
  console.info(
    `[bench] deleteOption used by ${used.toLocaleString('en-US')} rows (${Math.round((used / n) * 100)} %): ${ms(del)} in ${t.updates()} update · ` +
      `bare deletes over the same Y.Maps ${ms(sameDel)} · ratio ${(del / sameDel).toFixed(1)}× · ` +
      `bare deletes without observers ${ms(bareDel)} · ratio ${(del / bareDel).toFixed(1)}× · ` +
      `bare deletes over a copy of the workspace without observers ${ms(copyDel)} · ratio ${(del / copyDel).toFixed(1)}×`,
  );

  // Memory held by the Row records: a second store on the same workspace builds them afresh.
  const other = new DatabaseStore(t.ws);
  gc?.();
  const before = process.memoryUsage().heapUsed;
  t0 = performance.now();
  const built = other.rows(id);
  const buildRows = performance.now() - t0;
  const summary = other.database(id);
  gc?.();
  const after = process.memoryUsage().heapUsed;
  t0 = performance.now();
  const again = other.rows(id);
  const cached = performance.now() - t0;
  t.ws.updatePage(other.database(id)!.hostPageId, { favorite: true }, { touch: false });
  t0 = performance.now();
  const rebuilt = other.rows(id);
  const afterChange = performance.now() - t0;
  const kept = rebuilt.filter((r, i) => r === built[i]).length;
  console.info(
    `[bench] rows() of ${built.length.toLocaleString('en-US')}: first build ${ms(buildRows)}, ` +
      `${((after - before) / 1024 / 1024).toFixed(1)} MB heap (${Math.round((after - before) / built.length)} bytes a row${gc ? ', after gc' : ', no --expose-gc: includes garbage'}); ` +
      `cached read ${cached.toFixed(3)} ms (same array: ${again === built}); after an unrelated change ${ms(afterChange)} with ${kept.toLocaleString('en-US')} Row objects kept; ` +
      `summary of ${summary!.properties.length} properties and ${summary!.views.length} view`,
  );
}, 900_000);
