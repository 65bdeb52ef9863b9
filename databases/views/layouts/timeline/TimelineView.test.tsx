// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import { byLabel, click, fixture, key, mount, unmount } from '../testing';
import { TimelineView } from './TimelineView';

afterEach(unmount);

// The test workspace's clock stands at 1 March 2026; the default scale is 40 px a day.
function timeline() {
  const f = fixture('timeline');
  const db = f.db();
  const due = f.dbs.addProperty(db.id, { type: 'date', name: 'Due' });
  f.dbs.updateView(db.id, f.view().id, { dateProperty: due.id, timelineScale: 'week', endDateProperty: null });
  const add = (title: string, value?: unknown) => f.dbs.addRow(db.id, { title, values: value ? { [due.id]: value } : {} });
  return { f, due: due.id, add };
}

const pointer = (el: Element | null, type: string, clientX: number) =>
  act(() => void (type === 'pointerdown' ? el : window)!.dispatchEvent(new PointerEvent(type, { bubbles: true, clientX, button: 0 })));

/** Presses on an element and releases dx pixels to the right. */
function dragBy(el: Element | null, dx: number) {
  pointer(el, 'pointerdown', 500);
  pointer(el, 'pointermove', 500 + dx / 2);
  pointer(el, 'pointerup', 500 + dx);
}

describe('timeline layout', () => {
  it('asks for a date property without one', () => {
    const f = fixture('timeline');
    f.dbs.updateView(f.db().id, f.view().id, { dateProperty: 'gone' });
    mount(f, TimelineView);
    expect(document.body.textContent).toContain('Choose a date property for this timeline in the view settings.');
  });

  it('draws a labelled bar per dated row and a note for undated ones', () => {
    const { f, add } = timeline();
    add('Ship', { start: '2026-03-10', end: '2026-03-12' });
    add('Later');
    mount(f, TimelineView);
    const bar = byLabel('Ship: Mar 10 to Mar 12') as HTMLElement;
    expect(bar.style.width).toBe('120px');
    expect(document.body.textContent).toContain('Later · no date');
    expect(document.body.textContent).toContain('Drag bars to move them, or their edges to change dates.');
  });

  it('moves a bar by the dragged days and opens it on a click', () => {
    const { f, due, add } = timeline();
    const ship = add('Ship', { start: '2026-03-10' });
    mount(f, TimelineView);
    dragBy(byLabel('Ship: Mar 10 to Mar 10'), 85);
    expect(f.dbs.row(ship)!.values[due]).toEqual({ start: '2026-03-12' });
    dragBy(byLabel('Ship: Mar 12 to Mar 12'), 2);
    expect(f.opened).toEqual([ship]);
    expect(f.dbs.row(ship)!.values[due]).toEqual({ start: '2026-03-12' });
  });

  it('stretches a single date by its start and end grips', () => {
    const { f, due, add } = timeline();
    const ship = add('Ship', { start: '2026-03-10' });
    mount(f, TimelineView);
    dragBy(byLabel('Ship: Mar 10 to Mar 10')!.querySelector('.db-tl-grip.start'), -80);
    expect(f.dbs.row(ship)!.values[due]).toEqual({ start: '2026-03-08', end: '2026-03-10' });
    dragBy(byLabel('Ship: Mar 8 to Mar 10')!.querySelector('.db-tl-grip.end'), 80);
    expect(f.dbs.row(ship)!.values[due]).toEqual({ start: '2026-03-08', end: '2026-03-12' });
  });

  it('moves a focused bar with the arrow keys and stretches it with Shift', () => {
    const { f, due, add } = timeline();
    const ship = add('Ship', { start: '2026-03-10' });
    mount(f, TimelineView);
    key(byLabel('Ship: Mar 10 to Mar 10'), 'ArrowRight');
    expect(f.dbs.row(ship)!.values[due]).toEqual({ start: '2026-03-11' });
    key(byLabel('Ship: Mar 11 to Mar 11'), 'ArrowRight', { shiftKey: true });
    expect(f.dbs.row(ship)!.values[due]).toEqual({ start: '2026-03-11', end: '2026-03-12' });
    key(byLabel('Ship: Mar 11 to Mar 12'), 'Enter');
    expect(f.opened).toEqual([ship]);
  });

  it('dates an undated row on the clicked day', () => {
    const { f, due, add } = timeline();
    const later = add('Later');
    mount(f, TimelineView);
    const lane = document.querySelector<HTMLElement>(`.db-tl-lane[data-row-id="${later}"]`)!;
    lane.getBoundingClientRect = () => ({ left: 0, top: 0, width: 5000, height: 36, right: 5000, bottom: 36, x: 0, y: 0, toJSON: () => ({}) }) as DOMRect;
    // The extent starts 37 days before 1 March: 23 January 2026.
    act(() => lane.dispatchEvent(new MouseEvent('click', { bubbles: true, clientX: 40 * 37 + 5 })));
    expect(f.dbs.row(later)!.values[due]).toEqual({ start: '2026-03-01' });
  });

  it('lists names with two shown values beside the lanes with "Show table"', () => {
    const { f, add } = timeline();
    const note = f.dbs.addProperty(f.db().id, { type: 'text', name: 'Note' });
    f.dbs.updateView(f.db().id, f.view().id, { showTable: true, visible: [note.id] });
    const ship = add('Ship', { start: '2026-03-10' });
    f.dbs.setValue(ship, note.id, 'on time');
    mount(f, TimelineView);
    const name = document.querySelector('.db-tl-table .db-tl-name')!;
    expect(name.textContent).toBe('Shipon time');
    click(name);
    expect(f.opened).toEqual([ship]);
  });

  it('neither moves nor dates when read-only', () => {
    const { f, due, add } = timeline();
    const ship = add('Ship', { start: '2026-03-10' });
    f.editable = false;
    mount(f, TimelineView);
    key(byLabel('Ship: Mar 10 to Mar 10'), 'ArrowRight');
    expect(f.dbs.row(ship)!.values[due]).toEqual({ start: '2026-03-10' });
    expect(document.querySelector('.db-tl-grip')).toBeNull();
  });
});
