import { describe, expect, it } from 'vitest';
import { testWorkspace } from '../model/testWorkspace';
import { dropSide, moveRowTo, readRowDragData } from './moveRowTo';

function board() {
  const t = testWorkspace();
  const db = t.dbs.create({ inline: false, name: 'Tasks', view: 'board', blankRows: 0 });
  const status = db.properties.find((p) => p.type === 'status')!;
  const [todo, doing, done] = status.options!.map((o) => o.id);
  const score = t.dbs.addProperty(db.id, { type: 'number', name: 'Score' });
  const tags = t.dbs.addProperty(db.id, { type: 'multi_select', name: 'Tags' });
  const a = t.dbs.addOption(db.id, tags.id, 'A').id;
  const b = t.dbs.addOption(db.id, tags.id, 'B').id;
  const c = t.dbs.addOption(db.id, tags.id, 'C').id;
  const rows = ['one', 'two', 'three'].map((title) => t.dbs.addRow(db.id, { title, values: { [score.id]: 5 } }));
  const toasts: string[] = [];
  const toast = (m: string) => toasts.push(m);
  return { ...t, id: db.id, db: () => t.dbs.database(db.id)!, status: status.id, todo, doing, done, score: score.id, tags: tags.id, a, b, c, rows, toasts, toast };
}

describe('moving a row by drag', () => {
  it('sets the target group value and places the row beside its neighbour in manual order', () => {
    const t = board();
    const [one, two, three] = t.rows;
    const moved = moveRowTo(t.dbs, t.db(), { rowId: three, fromGroup: t.todo }, { groupProp: t.status, groupKey: t.done, manual: true, beforeId: one }, t.toast);
    expect(moved).toBe(true);
    expect(t.dbs.row(three)!.values[t.status]).toBe(t.done);
    expect(t.dbs.rows(t.id).map((r) => r.id)).toEqual([three, one, two]);
    moveRowTo(t.dbs, t.db(), { rowId: three, fromGroup: t.done }, { groupProp: t.status, groupKey: t.done, manual: true, afterId: two }, t.toast);
    expect(t.dbs.rows(t.id).map((r) => r.id)).toEqual([one, two, three]);
    expect(t.toasts).toEqual([]);
  });

  it('keeps the order when the view is sorted, and ignores the row as its own neighbour', () => {
    const t = board();
    const [one, two, three] = t.rows;
    moveRowTo(t.dbs, t.db(), { rowId: three }, { manual: false, beforeId: one }, t.toast);
    moveRowTo(t.dbs, t.db(), { rowId: two }, { manual: true, beforeId: two }, t.toast);
    expect(t.dbs.rows(t.id).map((r) => r.id)).toEqual([one, two, three]);
  });

  it('moves a multi-select card by swapping the source option for the target', () => {
    const t = board();
    const row = t.rows[0];
    t.dbs.setValue(row, t.tags, [t.a, t.c]);
    moveRowTo(t.dbs, t.db(), { rowId: row, fromGroup: t.a }, { groupProp: t.tags, groupKey: t.b, manual: false }, t.toast);
    expect(t.dbs.row(row)!.values[t.tags]).toEqual([t.c, t.b]);
  });

  it('refuses a move between number groups with the toast and leaves the row unchanged, sub-group and place included', () => {
    const t = board();
    const [one, , three] = t.rows;
    const moved = moveRowTo(
      t.dbs,
      t.db(),
      { rowId: three, fromGroup: t.todo, fromSubGroup: 'n5' },
      { groupProp: t.status, groupKey: t.done, subProp: t.score, subKey: 'n10', manual: true, beforeId: one },
      t.toast,
    );
    expect(moved).toBe(false);
    expect(t.toasts).toEqual(["Rows can't be moved between Score groups"]);
    const row = t.dbs.row(three)!;
    expect([row.values[t.status], row.values[t.score]]).toEqual([t.todo, 5]);
    expect(t.dbs.rows(t.id).map((r) => r.id).at(-1)).toBe(three);
  });

  it('does nothing for a row that has gone', () => {
    const t = board();
    t.dbs.deleteRows([t.rows[0]]);
    expect(moveRowTo(t.dbs, t.db(), { rowId: t.rows[0] }, { groupProp: t.status, groupKey: t.done, manual: true }, t.toast)).toBe(false);
  });
});

describe('row drag data', () => {
  it.each([
    ['{"rowId":"r1","fromGroup":"g","fromSubGroup":null}', { rowId: 'r1', fromGroup: 'g', fromSubGroup: null }],
    ['{"rowId":"r1","fromGroup":3}', { rowId: 'r1', fromGroup: null, fromSubGroup: null }],
    ['{"rowId":""}', null],
    ['[1,2]', null],
    ['not json', null],
  ])('reads %s', (text, expected) => {
    expect(readRowDragData(text)).toEqual(expected);
  });

  it('drops before in the upper half and after below it', () => {
    expect([dropSide(10, 0, 40), dropSide(20, 0, 40), dropSide(39, 0, 40)]).toEqual(['before', 'after', 'after']);
  });
});
