import { describe, expect, it } from 'vitest';
import { row } from '../../../compute/records';
import { addDays, localTime } from '../../../values/dates';
import { dateAfterDayDrop, shiftStored } from '../shared/dateShift';
import { calendarMonth, eventsByDay, monthTitle, morePanelFit, newOnDayLabel, shiftMonth, spanOf, weekdayHeads } from './calendarModel';

const NOW = localTime(2026, 3, 4, 10);

describe('calendar month grid', () => {
  it.each([
    // March 2026 starts on a Sunday and has 31 days.
    [2026, 3, 0, 5, '2026-03-01'],
    [2026, 3, 1, 6, '2026-02-23'],
    // February 2026: 28 days from a Sunday fill exactly four weeks.
    [2026, 2, 0, 4, '2026-02-01'],
    [2026, 5, 1, 5, '2026-04-27'],
  ])('%i-%i from weekday %i has %i weeks starting %s', (year, month, start, weeks, first) => {
    const grid = calendarMonth(year, month, start, true, NOW);
    expect(grid.weeks).toHaveLength(weeks);
    expect(grid.weeks[0][0].day).toBe(first);
    expect(grid.weeks.every((w) => w.length === 7)).toBe(true);
  });

  it('marks other months, today and the 1st', () => {
    const grid = calendarMonth(2026, 3, 1, true, NOW);
    const days = grid.weeks.flat();
    expect(days[0]).toMatchObject({ day: '2026-02-23', inMonth: false, label: '23' });
    expect(days.find((d) => d.day === '2026-03-01')).toMatchObject({ inMonth: true, label: 'Mar 1' });
    expect(days.filter((d) => d.today).map((d) => d.day)).toEqual(['2026-03-04']);
    expect(days.at(-1)).toMatchObject({ day: '2026-04-05', label: '5' });
  });

  it('leaves out Saturday and Sunday without weekends', () => {
    const grid = calendarMonth(2026, 3, 0, false, NOW);
    expect(grid.columns).toEqual([1, 2, 3, 4, 5]);
    expect(grid.weeks[0].map((d) => d.day)).toEqual(['2026-03-02', '2026-03-03', '2026-03-04', '2026-03-05', '2026-03-06']);
  });

  it('moves months across years', () => {
    expect(shiftMonth({ year: 2026, month: 1 }, -1)).toEqual({ year: 2025, month: 12 });
    expect(shiftMonth({ year: 2026, month: 12 }, 1)).toEqual({ year: 2027, month: 1 });
    expect(shiftMonth({ year: 2026, month: 3 }, -15)).toEqual({ year: 2024, month: 12 });
  });

  it('names months, weekdays and new-page buttons', () => {
    expect(monthTitle(2026, 3, 'en-US')).toBe('March 2026');
    expect(weekdayHeads([1, 0], 'en-US')).toEqual(['Mon', 'Sun']);
    expect(newOnDayLabel(localTime(2026, 5, 2))).toBe('New page on May 2');
  });
});

describe('calendar events', () => {
  const grid = calendarMonth(2026, 5, 0, true, NOW).weeks.flat();
  const span = (r: ReturnType<typeof row>) => {
    const v = r.values.d as { start: number; end: number | null; time: boolean } | undefined;
    return v ? spanOf({ kind: 'date', ...v }) : null;
  };

  it('lists an event spanning 30 April to 2 May on three days, and a timed one on its day', () => {
    const range = row('range', 'db', { d: { start: localTime(2026, 4, 30), end: localTime(2026, 5, 2), time: false } });
    const timed = row('timed', 'db', { d: { start: localTime(2026, 5, 7, 23, 30), end: null, time: true } });
    const none = row('none', 'db');
    const { byDay, undated } = eventsByDay([range, timed, none], span, grid);
    expect([...byDay].filter(([, rows]) => rows.includes(range)).map(([d]) => d)).toEqual(['2026-04-30', '2026-05-01', '2026-05-02']);
    expect([...byDay].filter(([, rows]) => rows.includes(timed)).map(([d]) => d)).toEqual(['2026-05-07']);
    expect(undated).toEqual([none]);
  });

  it.each([1, 2, 3])('puts random spans (seed %i) on the same days as a walk over every day, weekends left out or not', (seed) => {
    let x = seed;
    const rand = () => ((x = (x * 1103515245 + 12345) % 2147483648) / 2147483648);
    const rows = Array.from({ length: 200 }, (_, i) => {
      const start = localTime(2026, 4, 20) + Math.floor(rand() * 50 * 24) * 3_600_000;
      const end = rand() < 0.5 ? null : start + Math.floor(rand() * 10 * 24) * 3_600_000;
      return row(`r${i}`, 'db', rand() < 0.1 ? {} : { d: { start, end, time: rand() < 0.5 } });
    });
    for (const days of [grid, calendarMonth(2026, 5, 1, false, NOW).weeks.flat()]) {
      const walked = new Map<string, string[]>();
      for (const r of rows) {
        const s = span(r);
        for (const d of days) if (s && s[0] <= addDays(d.start, 1) - 1 && s[1] >= d.start) walked.set(d.day, [...(walked.get(d.day) ?? []), r.id]);
      }
      const { byDay } = eventsByDay(rows, span, days);
      expect(new Map([...byDay].map(([d, rs]) => [d, rs.map((r) => r.id)]))).toEqual(walked);
    }
  });

  it('drags the event from 2 May to 5 May: it becomes 3 May to 5 May', () => {
    expect(dateAfterDayDrop({ start: '2026-04-30', end: '2026-05-02' }, '2026-05-02', '2026-05-05')).toEqual({ start: '2026-05-03', end: '2026-05-05' });
  });

  it.each([
    [{ start: '2026-03-01T09:30', end: '2026-03-01T11:00', reminder: '1_day' }, '2026-03-01', '2026-02-26', { start: '2026-02-26T09:30', end: '2026-02-26T11:00', reminder: '1_day' }],
    [undefined, 'undated', '2026-03-09', { start: '2026-03-09' }],
    [{ start: 'garbage' }, '2026-03-01', '2026-03-09', { start: '2026-03-09' }],
    ['2026-03-01', null, '2026-03-09', { start: '2026-03-09' }],
    // From another layout: a board's group key, a list's nothing, or a week key that is no day of the row.
    [{ start: '2026-03-01T09:30', end: '2026-03-03T11:00' }, 'opt-urgent', '2026-03-09', { start: '2026-03-09T09:30', end: '2026-03-11T11:00' }],
    [{ start: '2026-03-01T09:30', reminder: '1_day' }, null, '2026-02-27', { start: '2026-02-27T09:30', reminder: '1_day' }],
    [{ start: '2026-03-04', end: '2026-03-05' }, '2026-03-02', '2026-03-09', { start: '2026-03-09', end: '2026-03-10' }],
    [{ start: '2026-03-28T23:15', end: '2026-03-29T01:00' }, 'undated', '2026-04-01', { start: '2026-04-01T23:15', end: '2026-04-02T01:00' }],
  ])('dropping %o dragged from %s on %s writes %o', (value, from, to, want) => {
    expect(dateAfterDayDrop(value, from, to)).toEqual(want);
  });

  it('shifts across month ends and keeps the time', () => {
    expect(shiftStored('2026-01-31', 1)).toBe('2026-02-01');
    expect(shiftStored('2026-03-28T23:15', 2)).toBe('2026-03-30T23:15');
    expect(shiftStored('nonsense', 2)).toBe('nonsense');
  });
});

describe('the "More pages" panel', () => {
  it.each([
    // anchor top, bottom, title bottom, window height: side, height
    ['a day near the top opens below, as tall as fits', 200, 220, 120, 900, 'below', 900 - 220 - 64],
    ['a day near the bottom opens above, stopping at the title bar', 700, 720, 120, 900, 'above', 700 - 120 - 64],
    ['a title scrolled out of the window leaves the room above free', 700, 720, -300, 900, 'above', 700 - 64],
    ['a cramped window still gets a usable panel', 150, 170, 120, 260, 'below', 160],
  ] as const)('%s', (_name, top, bottom, title, height, side, max) => {
    const fit = morePanelFit({ top, bottom }, title, height);
    expect(fit).toEqual({ prefer: side, maxHeight: max });
    // Above the anchor, the panel and its frame end below the title.
    if (side === 'above' && max > 160) expect(top - max - 64).toBeGreaterThanOrEqual(Math.max(0, title));
  });
});
