import { describe, expect, it } from 'vitest';
import { testWorkspace } from '../../../model/testWorkspace';
import { dropSide as dropPosition, moveRowTo as shellMove, readRowDragData as readRowDrag, writeRowDrag, type DropTarget, type RowDragData } from './rowDrag';
import type { DatabaseStore } from '../../../model/store';
import type { Database, Property } from '../../../model/types';

type Target = Omit<DropTarget, 'groupProp' | 'subProp'> & { groupProp?: Property };
const messages: string[] = [];
/** The shell's drop with the property records the layouts hold, recording toasts. */
function moveRowTo(dbs: DatabaseStore, db: Database, data: RowDragData, t: Target) {
  messages.length = 0;
  const ok = shellMove(dbs, db, data, { ...t, groupProp: t.groupProp?.id ?? null }, (m) => messages.push(m));
  return ok ? { ok: true } : { ok: false, message: messages[0] ?? null };
}

function board() {
  const { dbs } = testWorkspace();
  const db0 = dbs.create({ inline: false, name: 'Tasks', view: 'board', blankRows: 0 });
  const status = db0.properties.find((p) => p.type === 'status')!;
  const id = (name: string) => status.options!.find((o) => o.name === name)!.id;
  const score = dbs.addProperty(db0.id, { type: 'number', name: 'Score' });
  const add = (title: string, s: string) => dbs.addRow(db0.id, { title, values: { [status.id]: id(s), [score.id]: 3 } });
  const rows = { a: add('A', 'In progress'), b: add('B', 'Done'), c: add('C', 'Done'), d: add('D', 'Not started') };
  return { dbs, db: dbs.database(db0.id)!, status, score, id, rows };
}

describe('row drag data', () => {
  it('reads back what it wrote and refuses other shapes', () => {
    const data = { rowId: 'r1', fromGroup: 'g', fromSubGroup: null };
    expect(readRowDrag(writeRowDrag(data))).toEqual(data);
    expect(readRowDrag('{"rowId":"r","fromGroup":3}')).toEqual({ rowId: 'r', fromGroup: null, fromSubGroup: null });
    for (const bad of ['', 'nope', '[]', '{"rowId":""}', '{"rowId":7}', 'null']) expect(readRowDrag(bad)).toBeNull();
  });

  it.each([
    [104, 'before'],
    [115, 'after'],
    [110, 'after'],
  ])('a pointer at y %s over a 20 px row at 100 drops %s', (y, want) => {
    expect(dropPosition(y, 100, 20)).toBe(want);
  });
});

describe('moveRowTo', () => {
  it('moves a card from "In progress" onto the "Done" column, after its last card', () => {
    const { dbs, db, status, id, rows } = board();
    const out = moveRowTo(dbs, db, { rowId: rows.a, fromGroup: id('In progress'), fromSubGroup: null }, {
      groupProp: status,
      groupKey: id('Done'),
      manual: true,
      afterId: rows.c,
    });
    expect(out).toEqual({ ok: true });
    expect(dbs.row(rows.a)!.values[status.id]).toBe(id('Done'));
    expect(dbs.rows(db.id).map((r) => r.title)).toEqual(['B', 'C', 'A', 'D']);
  });

  it('keeps the order when the view is sorted', () => {
    const { dbs, db, status, id, rows } = board();
    moveRowTo(dbs, db, { rowId: rows.d, fromGroup: id('Not started'), fromSubGroup: null }, { groupProp: status, groupKey: id('Done'), manual: false, beforeId: rows.b });
    expect(dbs.row(rows.d)!.values[status.id]).toBe(id('Done'));
    expect(dbs.rows(db.id).map((r) => r.title)).toEqual(['A', 'B', 'C', 'D']);
  });

  it('refuses a move between number groups and leaves the row alone', () => {
    const { dbs, db, score, rows } = board();
    const out = moveRowTo(dbs, db, { rowId: rows.a, fromGroup: 'n3', fromSubGroup: null }, { groupProp: score, groupKey: 'n5', manual: true, beforeId: rows.d });
    expect(out).toEqual({ ok: false, message: "Rows can't be moved between Score groups" });
    expect(dbs.row(rows.a)!.values[score.id]).toBe(3);
    expect(dbs.rows(db.id)[0].id).toBe(rows.a);
  });

  it('only reorders within the same group, and ignores the row as its own neighbour', () => {
    const { dbs, db, status, id, rows } = board();
    moveRowTo(dbs, db, { rowId: rows.c, fromGroup: id('Done'), fromSubGroup: null }, { groupProp: status, groupKey: id('Done'), manual: true, beforeId: rows.b });
    expect(dbs.rows(db.id).map((r) => r.title)).toEqual(['A', 'C', 'B', 'D']);
    moveRowTo(dbs, db, { rowId: rows.c, fromGroup: null, fromSubGroup: null }, { manual: true, afterId: rows.c });
    expect(dbs.rows(db.id).map((r) => r.title)).toEqual(['A', 'C', 'B', 'D']);
  });

  it('reports a row that has gone', () => {
    const { dbs, db } = board();
    expect(moveRowTo(dbs, db, { rowId: 'missing', fromGroup: null, fromSubGroup: null }, { manual: true })).toEqual({ ok: false, message: null });
  });
});
