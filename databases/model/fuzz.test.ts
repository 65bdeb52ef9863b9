import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { WorkspaceStore } from '../../core/workspace/store';
import { idList } from '../values/stored';
import { DatabaseStore } from './store';
import { testWorkspace } from './testWorkspace';

function seeded(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

/** Two databases joined by a two-way relation, with the given limits. */
function pair(limits: ['none' | 'one', 'none' | 'one']) {
  const t = testWorkspace();
  const a = t.dbs.create({ inline: false, name: 'A', blankRows: 4 }).id;
  const b = t.dbs.create({ inline: false, name: 'B', blankRows: 4 }).id;
  const fwd = t.dbs.addProperty(a, { type: 'relation', twoWay: true, config: { relation: { databaseId: b, relatedPropertyId: null, limit: limits[0] } } });
  const rev = fwd.relation!.relatedPropertyId!;
  t.dbs.updateProperty(b, rev, { relation: { ...t.dbs.prop(b, rev).relation!, limit: limits[1] } });
  return { ...t, a, b, fwd: fwd.id, rev };
}

/** Every live link on one side appears on the other. */
function assertMirrored(t: ReturnType<typeof pair>, context: string): void {
  const live = (db: string) => t.dbs.rows(db);
  for (const [from, to, pid, back] of [
    [t.a, t.b, t.fwd, t.rev],
    [t.b, t.a, t.rev, t.fwd],
  ] as const) {
    for (const row of live(from)) {
      for (const target of idList(row.values[pid])) {
        const other = t.dbs.row(target);
        if (!other || other.databaseId !== to) continue;
        expect(idList(other.values[back]), `${context}: ${row.id} → ${target}`).toContain(row.id);
      }
    }
  }
}

describe('seeded random edits keep two-way relations mirrored', () => {
  it.each([
    [1, ['none', 'none']],
    [2, ['one', 'none']],
    [3, ['none', 'one']],
    [4, ['one', 'one']],
    [5, ['none', 'none']],
  ] as const)('seed %i with limits %j', (seed, limits) => {
    const t = pair([...limits]);
    const rand = seeded(seed);
    const pick = <T>(list: readonly T[]): T => list[Math.floor(rand() * list.length)];
    const undos: (() => void)[] = [];
    for (let step = 0; step < 200; step++) {
      const side = rand() < 0.5 ? { db: t.a, pid: t.fwd, other: t.b } : { db: t.b, pid: t.rev, other: t.a };
      const rows = t.dbs.rows(side.db).map((r) => r.id);
      const targets = t.dbs.rows(side.other).map((r) => r.id);
      const roll = rand();
      if (roll < 0.55 && rows.length > 0) {
        const value = targets.filter(() => rand() < 0.3);
        t.dbs.setValue(pick(rows), side.pid, value);
      } else if (roll < 0.7) {
        t.dbs.addRow(side.db, { values: { [side.pid]: targets.filter(() => rand() < 0.2) } });
      } else if (roll < 0.8 && rows.length > 0) {
        t.dbs.duplicateRow(pick(rows));
      } else if (roll < 0.9 && rows.length > 1) {
        undos.push(t.dbs.deleteRows([pick(rows)]));
      } else if (undos.length > 0) {
        undos.splice(Math.floor(rand() * undos.length), 1)[0]();
      }
      assertMirrored(t, `seed ${seed} step ${step}`);
    }
  });
});

describe('cached summaries equal summaries built afresh', () => {
  it.each([11, 12, 13])('seed %i', (seed) => {
    const t = testWorkspace();
    const rand = seeded(seed);
    const id = t.dbs.create({ inline: false, name: 'Fuzz' }).id;
    const types = ['text', 'number', 'select', 'multi_select', 'status', 'date', 'checkbox', 'formula', 'unique_id'] as const;
    for (let step = 0; step < 120; step++) {
      const props = t.dbs.database(id)!.properties.filter((p) => p.id !== 'title');
      const roll = rand();
      if (roll < 0.25 || props.length === 0) t.dbs.addProperty(id, { type: types[Math.floor(rand() * types.length)] });
      else if (roll < 0.4) t.dbs.changeType(id, props[Math.floor(rand() * props.length)].id, types[Math.floor(rand() * types.length)]);
      else if (roll < 0.5) t.dbs.updateProperty(id, props[Math.floor(rand() * props.length)].id, { name: `P${Math.floor(rand() * 5)}` });
      else if (roll < 0.6) t.dbs.addView(id, 'main', (['table', 'board', 'list', 'calendar', 'chart'] as const)[Math.floor(rand() * 5)]);
      else if (roll < 0.7) t.dbs.deleteProperty(id, props[Math.floor(rand() * props.length)].id);
      else if (roll < 0.8) t.dbs.setName(id, `Name ${step}`);
      else {
        const p = props[Math.floor(rand() * props.length)];
        if (p.type === 'select' || p.type === 'multi_select' || p.type === 'status') t.dbs.addOption(id, p.id, `o${Math.floor(rand() * 4)}`);
      }
      const fresh = new DatabaseStore(t.ws).database(id);
      expect(t.dbs.database(id)).toEqual(fresh);
      const names = fresh!.properties.map((p) => p.name.toLowerCase());
      expect(new Set(names).size).toBe(names.length);
    }
  });
});

describe('replicas converge', () => {
  it.each([21, 22])('seed %i: two devices editing one database agree after exchanging updates', (seed) => {
    const docs = [new Y.Doc(), new Y.Doc()];
    const stores = docs.map((d) => new DatabaseStore(new WorkspaceStore(d)));
    const id = stores[0].create({ inline: false, name: 'Shared' }).id;
    Y.applyUpdate(docs[1], Y.encodeStateAsUpdate(docs[0]));
    const rand = seeded(seed);
    const pending: [number, Uint8Array][] = [];
    docs.forEach((d, i) => d.on('update', (u: Uint8Array, origin: unknown) => origin !== 'remote' && pending.push([1 - i, u])));
    for (let step = 0; step < 150; step++) {
      const s = stores[Math.floor(rand() * 2)];
      const rows = s.rows(id).map((r) => r.id);
      const props = (s.database(id)?.properties ?? []).filter((p) => p.type === 'text' || p.type === 'number');
      const roll = rand();
      if (roll < 0.2) s.addProperty(id, { type: rand() < 0.5 ? 'text' : 'number' });
      else if (roll < 0.6 && rows.length > 0 && props.length > 0) {
        const p = props[Math.floor(rand() * props.length)];
        s.setValue(rows[Math.floor(rand() * rows.length)], p.id, p.type === 'number' ? Math.floor(rand() * 100) : `t${step}`);
      } else if (roll < 0.75) s.addRow(id, { title: `r${step}` });
      else if (roll < 0.85 && props.length > 0) s.changeType(id, props[Math.floor(rand() * props.length)].id, rand() < 0.5 ? 'text' : 'number');
      else if (rows.length > 0) s.deleteRows([rows[Math.floor(rand() * rows.length)]]);
      // Deliver a random share of what is pending, in order per receiver.
      while (pending.length > 0 && rand() < 0.5) {
        const [to, update] = pending.shift()!;
        Y.applyUpdate(docs[to], update, 'remote');
      }
    }
    for (const [to, update] of pending.splice(0)) Y.applyUpdate(docs[to], update, 'remote');
    const view = (s: DatabaseStore) => ({ db: s.database(id), rows: s.rows(id).map((r) => [r.id, r.title, r.values]) });
    expect(view(stores[0])).toEqual(view(stores[1]));
  });
});
