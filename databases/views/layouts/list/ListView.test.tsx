// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { byLabel, click, drag, fixture, mount, unmount } from '../testing';
import { ListView } from './ListView';

afterEach(unmount);

function list() {
  const f = fixture('list');
  const db = f.db();
  const notes = f.dbs.addProperty(db.id, { type: 'text', name: 'Notes' });
  const done = f.dbs.addProperty(db.id, { type: 'checkbox', name: 'Done' });
  const status = f.dbs.addProperty(db.id, { type: 'select', name: 'Stage' });
  const a = f.dbs.addOption(db.id, status.id, 'Alpha');
  const b = f.dbs.addOption(db.id, status.id, 'Beta');
  f.dbs.updateView(db.id, f.view().id, { visible: [notes.id, done.id] });
  const ids = [
    f.dbs.addRow(db.id, { title: 'One', values: { [notes.id]: 'first note', [status.id]: a.id } }),
    f.dbs.addRow(db.id, { title: 'Two', values: { [done.id]: true, [status.id]: b.id } }),
    f.dbs.addRow(db.id, { title: '', values: { [status.id]: b.id } }),
  ];
  return { f, ids, notes, done, status: status.id, a: a.id, b: b.id };
}

const lines = () => [...document.querySelectorAll('.db-list-line .db-list-title')].map((e) => e.textContent);

/** Drags one list line onto another, in its upper or lower half. */
const dragOnto = (from: string, to: string, side: 'before' | 'after') =>
  drag(document.querySelector(`.db-list-line[data-row-id="${from}"]`), document.querySelector(`.db-list-line[data-row-id="${to}"]`), side);

describe('list layout', () => {
  it('shows one line per row with its non-empty visible values, and opens a row from its title', () => {
    const { f, ids } = list();
    mount(f, ListView);
    expect(lines()).toEqual(['One', 'Two', 'Untitled']);
    const one = document.querySelector(`[data-row-id="${ids[0]}"]`)!;
    expect(one.querySelectorAll('.db-list-field')).toHaveLength(1);
    expect(one.textContent).toContain('first note');
    const two = document.querySelector(`[data-row-id="${ids[1]}"]`)!;
    expect((two.querySelector('input[type="checkbox"]') as HTMLInputElement).checked).toBe(true);
    click(byLabel('One'));
    expect(f.opened).toEqual([ids[0]]);
  });

  it('adds a row at the end with "New page"', () => {
    const { f } = list();
    mount(f, ListView);
    click(byLabel('New page'));
    expect(lines()).toEqual(['One', 'Two', 'Untitled', 'Untitled']);
  });

  it('folds group sections and offers no creation per group', () => {
    const { f, status } = list();
    f.dbs.updateView(f.db().id, f.view().id, { groupBy: { propertyId: status, hidden: [], order: [] } });
    mount(f, ListView);
    expect(lines()).toEqual(['One', 'Two', 'Untitled']);
    click(byLabel('Collapse Beta'));
    expect(lines()).toEqual(['One']);
    expect(byLabel('New page in Beta')).toBeNull();
  });

  it('moves a dropped line before or after another, and into the other group', () => {
    const { f, ids, status, a } = list();
    mount(f, ListView);
    dragOnto(ids[2], ids[0], 'before');
    expect(f.dbs.rows(f.db().id).map((r) => r.id)).toEqual([ids[2], ids[0], ids[1]]);
    unmount();
    f.dbs.updateView(f.db().id, f.view().id, { groupBy: { propertyId: status, hidden: [], order: [] } });
    mount(f, ListView);
    dragOnto(ids[1], ids[0], 'after');
    expect(f.dbs.row(ids[1])!.values[status]).toBe(a);
    expect(f.dbs.rows(f.db().id).map((r) => r.id)).toEqual([ids[2], ids[0], ids[1]]);
  });

  it('takes no drops and offers no creation when read-only', () => {
    const { f, ids } = list();
    f.editable = false;
    mount(f, ListView);
    expect(byLabel('New page')).toBeNull();
    dragOnto(ids[2], ids[0], 'before');
    expect(f.dbs.rows(f.db().id).map((r) => r.id)).toEqual(ids);
  });
});
