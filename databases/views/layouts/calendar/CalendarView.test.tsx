// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { byLabel, click, drag, fixture, mount, unmount } from '../testing';
import { CalendarView } from './CalendarView';

afterEach(unmount);

// The test workspace's clock stands at 1 March 2026.
function calendar() {
  const f = fixture('calendar');
  const db = f.db();
  const due = f.dbs.addProperty(db.id, { type: 'date', name: 'Due' });
  f.dbs.updateView(db.id, f.view().id, { dateProperty: due.id, showWeekends: true });
  const add = (title: string, value?: unknown) => f.dbs.addRow(db.id, { title, values: value ? { [due.id]: value } : {} });
  return { f, due: due.id, add };
}

const day = (d: string) => document.querySelector(`[data-day="${d}"]`);
const eventsOn = (d: string) => [...(day(d)?.querySelectorAll('.db-cal-event') ?? [])].map((e) => e.textContent);

describe('calendar layout', () => {
  it('asks for a date property without one', () => {
    const f = fixture('calendar');
    f.dbs.updateView(f.db().id, f.view().id, { dateProperty: 'gone' });
    mount(f, CalendarView);
    expect(document.body.textContent).toContain('Choose a date property for this calendar in the view settings.');
  });

  it('lists a range on each of its days and moves between months', () => {
    const { f, add } = calendar();
    add('Trip', { start: '2026-03-30', end: '2026-04-01' });
    mount(f, CalendarView);
    expect(document.querySelector('.db-cal-title')?.textContent).toBe('March 2026');
    expect(['2026-03-29', '2026-03-30', '2026-03-31', '2026-04-01'].map((d) => eventsOn(d).length)).toEqual([0, 1, 1, 1]);
    click(byLabel('Next month'));
    expect(document.querySelector('.db-cal-title')?.textContent).toBe('April 2026');
    click(byLabel('Previous month'));
    click(byLabel('Previous month'));
    expect(document.querySelector('.db-cal-title')?.textContent).toBe('February 2026');
    click(byLabel('Today'));
    expect(document.querySelector('.db-cal-title')?.textContent).toBe('March 2026');
  });

  it('shows three events a day, then "{n} more" with all of them', () => {
    const { f, add } = calendar();
    for (const t of ['A', 'B', 'C', 'D', 'E']) add(t, { start: '2026-03-10' });
    mount(f, CalendarView);
    expect(eventsOn('2026-03-10')).toEqual(['A', 'B', 'C']);
    click(byLabel('2 more'));
    const more = document.querySelector('[role="dialog"][aria-label="More pages"]')!;
    expect([...more.querySelectorAll('.db-cal-event')].map((e) => e.textContent)).toEqual(['A', 'B', 'C', 'D', 'E']);
  });

  it('makes a row on a day without opening it', () => {
    const { f, due } = calendar();
    mount(f, CalendarView);
    click(byLabel('New page on March 12'));
    expect(f.dbs.rows(f.db().id).map((r) => r.values[due])).toEqual([{ start: '2026-03-12' }]);
    expect(f.opened).toEqual([]);
    expect(eventsOn('2026-03-12')).toEqual(['Untitled']);
  });

  it('shifts a dragged event by whole days and dates a dragged undated row', () => {
    const { f, due, add } = calendar();
    const trip = add('Trip', { start: '2026-03-09T08:00', end: '2026-03-10T18:00' });
    const loose = add('Loose');
    mount(f, CalendarView);
    drag(day('2026-03-10')!.querySelector('.db-cal-event'), day('2026-03-13'), 'before');
    expect(f.dbs.row(trip)!.values[due]).toEqual({ start: '2026-03-12T08:00', end: '2026-03-13T18:00' });
    click(byLabel('No date (1)'));
    const panel = document.querySelector('[role="dialog"][aria-label="Pages without a date"]')!;
    expect(panel.textContent).toContain('Drag onto a day to give it a date.');
    drag(panel.querySelector('.db-cal-event'), day('2026-03-20'), 'before');
    expect(f.dbs.row(loose)!.values[due]).toEqual({ start: '2026-03-20' });
    expect(byLabel('No date (1)')).toBeNull();
  });

  it('leaves weekends out when they are off', () => {
    const { f } = calendar();
    f.dbs.updateView(f.db().id, f.view().id, { showWeekends: false });
    mount(f, CalendarView);
    expect(document.querySelectorAll('.db-cal-head')).toHaveLength(5);
    expect(day('2026-03-01')).toBeNull();
    expect(day('2026-03-02')).not.toBeNull();
  });

  it('neither creates nor drops when read-only or shown by a created time', () => {
    const { f, add } = calendar();
    add('Trip', { start: '2026-03-09' });
    const created = f.dbs.addProperty(f.db().id, { type: 'created_time', name: 'Created' });
    f.dbs.updateView(f.db().id, f.view().id, { dateProperty: created.id });
    mount(f, CalendarView);
    expect(byLabel('New page on March 12')).toBeNull();
    expect(document.querySelector('.db-cal-event')?.getAttribute('draggable')).toBe('false');
  });
});
