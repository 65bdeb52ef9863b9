// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { byLabel, click, drag, fixture, mount, unmount } from '../testing';
import { BoardView } from './BoardView';

afterEach(unmount);

function board() {
  const f = fixture('board');
  const db = f.db();
  const status = db.properties.find((p) => p.type === 'status')!;
  const id = (name: string) => status.options!.find((o) => o.name === name)!.id;
  const add = (title: string, s: string) => f.dbs.addRow(db.id, { title, values: { [status.id]: id(s) } });
  const rows = { a: add('A', 'In progress'), b: add('B', 'Done'), c: add('C', 'Done'), d: add('D', 'Not started') };
  return { f, status: status.id, id, rows };
}

const column = (label: string) => document.querySelector(`section.db-board-column[aria-label="${label}"]`);
const cards = (label: string) => [...(column(label)?.querySelectorAll('.db-card') ?? [])].map((c) => c.getAttribute('aria-label'));
const heads = () => [...document.querySelectorAll('.db-board-column > .db-board-head')].map((h) => h.querySelector('.db-tag, .db-group-label')?.textContent);

describe('board layout', () => {
  it('asks for a grouping property without one', () => {
    const f = fixture('board');
    f.dbs.updateView(f.db().id, f.view().id, { groupBy: null });
    mount(f, BoardView);
    expect(document.body.textContent).toContain('Choose a property to group the board by in the view settings.');
  });

  it('draws a column per group with its cards and count', () => {
    const { f } = board();
    mount(f, BoardView);
    expect(heads()).toEqual(['Not started', 'In progress', 'Done']);
    expect(cards('Done')).toEqual(['B', 'C']);
    expect(column('Done')?.querySelector('.db-group-count')?.textContent).toBe('2');
  });

  it('draws a long column only near its viewport, standing in for the rest with space, and still drops after its last card', () => {
    const { f, status, id, rows } = board();
    const db = f.db();
    f.dbs.transact(() => {
      for (let i = 0; i < 2_000; i++) f.dbs.addRow(db.id, { title: `Done ${i}`, values: { [status]: id('Done') }, silent: true });
    });
    mount(f, BoardView);
    const drawn = cards('Done');
    expect(drawn.length).toBeGreaterThan(5);
    expect(drawn.length).toBeLessThan(100);
    expect(drawn.slice(0, 3)).toEqual(['B', 'C', 'Done 0']);
    const list = column('Done')!.querySelector<HTMLElement>('.db-board-card-list')!;
    expect(parseFloat(list.style.paddingBottom)).toBeGreaterThan(1_000 * 50);
    // Short columns are drawn whole.
    expect(cards('In progress')).toEqual(['A']);
    drag(column('In progress')!.querySelector('.db-card'), column('Done')!.querySelector('.db-board-cell'), 'after');
    expect(f.dbs.row(rows.a)!.values[status]).toBe(id('Done'));
    expect(f.dbs.rows(db.id).filter((r) => r.values[status] === id('Done')).at(-1)?.id).toBe(rows.a);
  });

  it('moves a card dropped on the "Done" column there, after its last card', () => {
    const { f, status, id, rows } = board();
    mount(f, BoardView);
    drag(column('In progress')!.querySelector('.db-card'), column('Done')!.querySelector('.db-board-cell'), 'after');
    expect(f.dbs.row(rows.a)!.values[status]).toBe(id('Done'));
    expect(cards('Done')).toEqual(['B', 'C', 'A']);
  });

  it('places a card dropped on another card before or after it', () => {
    const { f, rows } = board();
    mount(f, BoardView);
    drag(document.querySelector(`.db-card[data-row-id="${rows.c}"]`), document.querySelector(`.db-card[data-row-id="${rows.b}"]`), 'before');
    expect(cards('Done')).toEqual(['C', 'B']);
    drag(document.querySelector(`.db-card[data-row-id="${rows.d}"]`), document.querySelector(`.db-card[data-row-id="${rows.c}"]`), 'after');
    expect(cards('Done')).toEqual(['C', 'D', 'B']);
  });

  it('hides a group from its options and shows it again from "Hidden groups"', () => {
    const { f, id } = board();
    mount(f, BoardView);
    click(byLabel('Options for Done'));
    click(byLabel('Hide group'));
    expect(f.view().groupBy?.hidden).toEqual([id('Done')]);
    expect(heads()).toEqual(['Not started', 'In progress']);
    const hidden = document.querySelector('[aria-label="Hidden groups"]')!;
    expect(hidden.textContent).toContain('Done2');
    click(byLabel('Show Done'));
    expect(heads()).toEqual(['Not started', 'In progress', 'Done']);
    expect(document.querySelector('[aria-label="Hidden groups"]')).toBeNull();
  });

  it('makes a row in a column, and moves, duplicates and deletes cards from their menu', () => {
    const { f, status, id, rows } = board();
    mount(f, BoardView);
    click(byLabel('New page in In progress'));
    expect(cards('In progress')).toEqual(['A', 'Untitled']);
    click(byLabel('Actions for A'));
    expect(document.querySelector('[role="menu"]')?.getAttribute('aria-label')).toBe('Card actions');
    click(byLabel('Move to', document.querySelector('[role="menu"]')!));
    const moveTo = document.querySelector('[role="menu"][aria-label="Move to"]')!;
    expect([...moveTo.querySelectorAll('[role="menuitem"]')].map((m) => m.textContent)).toEqual(['Not started', 'Done']);
    click(byLabel('Done', moveTo));
    expect(f.dbs.row(rows.a)!.values[status]).toBe(id('Done'));
    click(byLabel('Actions for D'));
    click(byLabel('Duplicate'));
    expect(cards('Not started')).toEqual(['D', 'D']);
    click(column('Not started')!.querySelector('[aria-label="Actions for D"]'));
    click(byLabel('Delete'));
    expect(cards('Not started')).toEqual(['D']);
  });

  it('reorders columns by dropping a header on another', () => {
    const { f, id } = board();
    mount(f, BoardView);
    drag(column('Done')!.querySelector('.db-board-head'), column('Not started')!.querySelector('.db-board-head'), 'before');
    expect(heads()).toEqual(['Done', 'Not started', 'In progress']);
    expect(f.view().groupBy?.order).toEqual([id('Done'), id('Not started'), id('In progress')]);
  });

  it('repeats the columns as lanes when sub-grouped', () => {
    const { f, rows } = board();
    const db = f.db();
    const tag = f.dbs.addProperty(db.id, { type: 'select', name: 'Team' });
    const red = f.dbs.addOption(db.id, tag.id, 'Red');
    f.dbs.setValue(rows.b, tag.id, red.id);
    f.dbs.updateView(db.id, f.view().id, { subGroupBy: { propertyId: tag.id, hidden: [], order: [] } });
    mount(f, BoardView);
    const lanes = [...document.querySelectorAll('section.db-board-lane')].map((l) => l.getAttribute('aria-label'));
    expect(lanes).toEqual(['No Team', 'Red']);
    const redLane = document.querySelector('section.db-board-lane[aria-label="Red"]')!;
    expect([...redLane.querySelectorAll('.db-card')].map((c) => c.getAttribute('aria-label'))).toEqual(['B']);
    click(redLane.querySelectorAll('.db-board-cell')[0].querySelector('.db-new-row'));
    const made = f.dbs.rows(db.id).find((r) => r.title === '')!;
    expect(made.values[tag.id]).toBe(red.id);
  });

  it('is read-only without an editable context', () => {
    const { f } = board();
    f.editable = false;
    mount(f, BoardView);
    expect(byLabel('New page in Done')).toBeNull();
    expect(document.querySelector('.db-card')?.getAttribute('draggable')).toBe('false');
  });
});
