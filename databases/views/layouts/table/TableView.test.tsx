// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import { byLabel, click, drag, fixture, key, mount, type, unmount, type Fixture } from '../testing';
import { TableView } from './TableView';

afterEach(unmount);

function tasks(rows = 3) {
  const f = fixture('table');
  const db = f.db();
  const notes = f.dbs.addProperty(db.id, { type: 'text', name: 'Notes', viewId: f.view().id });
  const done = f.dbs.addProperty(db.id, { type: 'checkbox', name: 'Done', viewId: f.view().id });
  f.dbs.updateView(db.id, f.view().id, { visible: [notes.id, done.id] });
  const ids = Array.from({ length: rows }, (_, i) => f.dbs.addRow(db.id, { title: `Task ${i + 1}`, values: { [notes.id]: `note ${i + 1}` } }));
  return { f, notes, done, ids };
}

const titles = () => [...document.querySelectorAll('[data-row-id] [data-prop="title"] .db-title-text')].map((e) => e.textContent);
const cell = (line: number, col: number) => document.querySelector<HTMLElement>(`[data-cell="${line}:${col}"]`);

describe('table layout', () => {
  it('shows the title and visible columns, and 50 of 120 rows until "Load more"', async () => {
    const { f } = tasks(120);
    mount(f, TableView);
    expect([...document.querySelectorAll('[role="columnheader"] .db-head-name')].map((e) => e.textContent)).toEqual(['Name', 'Notes', 'Done']);
    expect(titles()).toHaveLength(50);
    click(byLabel('Load more (70 more)'));
    expect(byLabel('Load more (70 more)')).toBeNull();
    // Loaded rows are drawn near the viewport only, however many "Load more" brought in.
    expect(document.querySelector('[role="grid"]')!.getAttribute('aria-rowcount')).toBe('121');
    expect(titles().length).toBeLessThan(120);
    expect(titles()[0]).toBe('Task 1');
    const box = document.querySelector<HTMLElement>('.db-table-windowed')!;
    await act(async () => {
      box.scrollTop = 120 * 35;
      box.dispatchEvent(new Event('scroll', { bubbles: true }));
      await new Promise((r) => requestAnimationFrame(r));
    });
    expect(titles()).toContain('Task 120');
    expect(titles()).not.toContain('Task 1');
  });

  it('moves the focus with arrows, edits the title with Enter and writes it on close', () => {
    const { f, ids } = tasks();
    mount(f, TableView);
    expect(cell(0, 0)?.tabIndex).toBe(0);
    expect(cell(1, 0)?.tabIndex).toBe(-1);
    cell(0, 0)!.focus();
    key(cell(0, 0), 'ArrowDown');
    expect(document.activeElement).toBe(cell(1, 0));
    key(cell(1, 0), 'ArrowRight');
    key(cell(1, 1), 'ArrowLeft');
    expect(document.activeElement).toBe(cell(1, 0));
    key(cell(1, 0), 'Enter');
    const box = document.querySelector('[role="dialog"][aria-label="Edit Name"] textarea');
    type(box, 'Renamed');
    key(box, 'Enter');
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    expect(f.dbs.row(ids[1])!.title).toBe('Renamed');
    expect(document.activeElement).toBe(cell(1, 0));
  });

  it('opens a row with Ctrl+Enter and with "Open"', () => {
    const { f, ids } = tasks();
    mount(f, TableView);
    key(cell(2, 0), 'Enter', { ctrlKey: true });
    click(document.querySelectorAll('.db-open')[0]);
    expect(f.opened).toEqual([ids[2], ids[0]]);
  });

  it('clears a text cell with Backspace, toggles a checkbox with Space, and leaves the title alone', () => {
    const { f, ids, notes, done } = tasks();
    mount(f, TableView);
    key(cell(0, 1), 'Backspace');
    expect(f.dbs.row(ids[0])!.values[notes.id]).toBeUndefined();
    key(cell(0, 2), ' ');
    expect(f.dbs.row(ids[0])!.values[done.id]).toBe(true);
    key(cell(0, 2), ' ');
    expect(f.dbs.row(ids[0])!.values[done.id]).toBeUndefined();
    key(cell(0, 0), 'Delete');
    expect(f.dbs.row(ids[0])!.title).toBe('Task 1');
  });

  it('edits a text cell on click and writes nothing when unchanged', () => {
    const { f, ids, notes } = tasks();
    mount(f, TableView);
    const before = f.dbs.getVersion();
    click(cell(0, 1));
    key(document.querySelector('[aria-label="Edit Notes"] textarea'), 'Escape');
    expect(f.dbs.getVersion()).toBe(before);
    click(cell(0, 1));
    type(document.querySelector('[aria-label="Edit Notes"] textarea'), 'changed');
    act(() => document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    expect(f.dbs.row(ids[0])!.values[notes.id]).toBe('changed');
  });

  it('stores a resized width within 64 to 800 px', () => {
    const { f, notes } = tasks();
    mount(f, TableView);
    const handle = byLabel('Resize Notes')!;
    const drag = (dx: number) => {
      act(() => handle.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, clientX: 100, button: 0 })));
      act(() => window.dispatchEvent(new PointerEvent('pointermove', { clientX: 100 + dx / 2 })));
      act(() => window.dispatchEvent(new PointerEvent('pointerup', { clientX: 100 + dx })));
    };
    drag(-500);
    expect(f.view().widths[notes.id]).toBe(64);
    drag(2000);
    expect(f.view().widths[notes.id]).toBe(800);
    expect((document.querySelector(`[data-prop="${notes.id}"]`) as HTMLElement).style.width).toBe('800px');
  });

  it('chooses a footer calculation and shows its short label', () => {
    const { f } = tasks();
    mount(f, TableView);
    click(document.querySelectorAll('.db-foot-cell button')[0]);
    expect(document.querySelector('[role="menu"]')?.getAttribute('aria-label')).toBe('Calculate Name');
    click(byLabel('Count all'));
    expect(f.view().calcs.title).toBe('count_all');
    expect(document.querySelectorAll('.db-foot-cell button')[0].textContent).toBe('all 3');
  });

  it('selects rows, shows the bar, and deletes them', () => {
    const { f, ids } = tasks();
    mount(f, TableView);
    click(byLabel('Select Task 1'));
    click(byLabel('Select Task 3'));
    expect(document.querySelector('.db-selection-bar')?.textContent).toContain('2 selected');
    click(byLabel('Delete'));
    expect(f.dbs.rows(f.db().id).map((r) => r.id)).toEqual([ids[1]]);
    expect(document.querySelector('.db-selection-bar')).toBeNull();
  });

  it('adds a row with "New page" and opens its title editor when the shell asks', () => {
    const { f } = tasks(1);
    mount(f, TableView);
    click(byLabel('New page'));
    expect(titles()).toEqual(['Task 1', 'Untitled']);
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    unmount();
    const made = f.dbs.rows(f.db().id)[1].id;
    f.editTitleOf = made;
    mount(f, TableView);
    const box = document.querySelector('[role="dialog"][aria-label="Edit Name"] textarea');
    type(box, 'Fresh');
    key(box, 'Enter');
    expect(f.dbs.row(made)!.title).toBe('Fresh');
  });

  it('calls the header and row hooks when the shell gives them, and draws none otherwise', () => {
    const { f, ids } = tasks(1);
    mount(f, TableView);
    expect(byLabel(`Actions for Task 1`)).toBeNull();
    expect(document.querySelector('button.db-head-button')).toBeNull();
    unmount();
    const calls: string[] = [];
    f.hooks = {
      openPropertyMenu: (id) => calls.push(`menu:${id}`),
      openRowActions: (id) => calls.push(`row:${id}`),
      addProperty: () => calls.push('add'),
    };
    mount(f, TableView);
    click(document.querySelector('button.db-head-button'));
    click(byLabel('Actions for Task 1'));
    click(byLabel('Add a property'));
    expect(calls).toEqual(['menu:title', `row:${ids[0]}`, 'add']);
  });

  it('draws a new row past the first 50 so its title editor can open', () => {
    const { f } = tasks(60);
    const made = f.dbs.addRow(f.db().id, { title: '' });
    f.editTitleOf = made;
    mount(f, TableView);
    expect(document.querySelector('[role="grid"]')!.getAttribute('aria-rowcount')).toBe('62');
    expect(byLabel('Load more (11 more)')).toBeNull();
    expect(document.querySelector('[role="dialog"][aria-label="Edit Name"]')).not.toBeNull();
  });

  it('moves a dropped header just before the header it lands on', () => {
    const { f, notes, done } = tasks();
    mount(f, TableView);
    const head = (name: string) => [...document.querySelectorAll('[role="columnheader"]')].find((h) => h.textContent === name) ?? null;
    drag(head('Done'), head('Notes'), 'before');
    expect(f.view().visible).toEqual([done.id, notes.id]);
    expect(head('Name')?.getAttribute('draggable')).toBe('false');
  });

  it('draws nothing editable when read-only', () => {
    const { f } = tasks(1);
    f.editable = false;
    mount(f, TableView);
    click(cell(0, 1));
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    expect(byLabel('New page')).toBeNull();
    expect(byLabel('Resize Notes')).toBeNull();
  });

  it('survives damaged view and row records', () => {
    const { f, notes, done, ids } = tasks(1);
    f.dbs.updateView(f.db().id, f.view().id, { widths: { [notes.id]: 'wide' as never }, calcs: { [done.id]: 'nonsense' as never } });
    f.dbs.workspace.updatePage(ids[0], { props: { [notes.id]: { nested: true }, [done.id]: 'yes' } } as never);
    mount(f, TableView);
    expect(titles()).toEqual(['Task 1']);
    expect((document.querySelector(`[data-prop="${notes.id}"]`) as HTMLElement).style.width).toBe('180px');
  });
});

describe('grouped table', () => {
  function grouped(): { f: Fixture; status: string; done: string; todo: string } {
    const f = fixture('table');
    const db = f.db();
    const status = f.dbs.addProperty(db.id, { type: 'status', name: 'Status' });
    const id = (name: string) => status.options!.find((o) => o.name === name)!.id;
    f.dbs.updateView(db.id, f.view().id, { groupBy: { propertyId: status.id, hidden: [], order: [] } });
    f.dbs.addRow(db.id, { title: 'A', values: { [status.id]: id('Done') } });
    f.dbs.addRow(db.id, { title: 'B', values: { [status.id]: id('Not started') } });
    return { f, status: status.id, done: id('Done'), todo: id('Not started') };
  }

  it('draws a header per group, folds a group, and makes a row inside one', () => {
    const { f, status, done } = grouped();
    mount(f, TableView);
    expect(titles()).toEqual(['B', 'A']);
    click(byLabel('Collapse Done'));
    expect(titles()).toEqual(['B']);
    expect(byLabel('Expand Done')).not.toBeNull();
    click(byLabel('New page in Done'));
    const made = f.dbs.rows(f.db().id).find((r) => r.title === '');
    expect(made?.values[status]).toBe(done);
    expect(f.opened).toEqual([]);
  });

  it('draws only the lines near the viewport of a long grouped table, and numbers its rows across the whole table', () => {
    const { f, status, todo } = grouped();
    f.dbs.transact(() => {
      for (let i = 0; i < 300; i++) f.dbs.addRow(f.db().id, { title: `T${i}`, values: { [status]: todo }, silent: true });
    });
    mount(f, TableView);
    const drawn = titles();
    expect(drawn.length).toBeGreaterThan(10);
    expect(drawn.length).toBeLessThan(100);
    expect(drawn[0]).toBe('B');
    expect(document.querySelector('.db-table-windowed')).not.toBeNull();
    expect(document.querySelector('[role="grid"]')!.getAttribute('aria-rowcount')).toBe('303');
    // The grid's row numbers count rows only: the group line is not one.
    expect(cell(0, 0)!.closest('[data-row-id]')!.textContent).toContain('B');
    expect(cell(drawn.length - 1, 0)).not.toBeNull();
  });

  it('leaves hidden groups out', () => {
    const { f, done } = grouped();
    const view = f.view();
    f.dbs.updateView(f.db().id, view.id, { groupBy: { ...view.groupBy!, hidden: [done] } });
    mount(f, TableView);
    expect(byLabel('Collapse Done')).toBeNull();
    expect(titles()).toEqual(['B']);
  });
});
