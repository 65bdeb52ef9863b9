process.env.TZ = 'Europe/Berlin';
import { describe, expect, it } from 'vitest';
import { describeDateCases } from './dates.cases';
import { addDays, addMonths, dayDifference, formatDateValue, localTime, parseStoredDate, reminderTime, startOfDay, startOfWeek, writeStoredDate } from './dates';

const HOUR = 3_600_000;
const at = (y: number, mo: number, d: number, h = 0, mi = 0): number => localTime(y, mo, d, h, mi);

it('runs in a zone with daylight saving', () => {
  expect(new Date(2026, 2, 28, 12).getTimezoneOffset()).toBe(-60);
  expect(new Date(2026, 2, 30, 12).getTimezoneOffset()).toBe(-120);
});

describeDateCases();

// Berlin moves to summer time on 29 March 2026 (02:00 → 03:00) and back on 25 October 2026.
describe('across a daylight-saving change', () => {
  it.each([
    [at(2026, 3, 28, 12), 1, 23 * HOUR],
    [at(2026, 3, 29, 12), -1, -23 * HOUR],
    [at(2026, 10, 24, 12), 1, 25 * HOUR],
    [at(2026, 3, 25, 8, 30), 7, (7 * 24 - 1) * HOUR],
  ])('addDays(%i, %i) keeps the clock time', (from, n, elapsed) => {
    const moved = addDays(from, n);
    expect(moved - from).toBe(elapsed);
    expect(new Date(moved).getHours()).toBe(new Date(from).getHours());
    expect(new Date(moved).getMinutes()).toBe(new Date(from).getMinutes());
  });

  it('addMonths keeps the clock time over the change', () => {
    expect(writeStoredDate(addMonths(at(2026, 3, 15, 10), 1), true)).toBe('2026-04-15T10:00');
    expect(writeStoredDate(addMonths(at(2026, 10, 31, 23, 30), 1), true)).toBe('2026-11-30T23:30');
  });

  it('counts calendar days, not 24-hour spans', () => {
    expect(dayDifference(at(2026, 3, 28), at(2026, 3, 30))).toBe(2);
    expect(dayDifference(at(2026, 10, 24, 23), at(2026, 10, 26, 0, 30))).toBe(2);
    expect(startOfDay(at(2026, 3, 29, 23))).toBe(at(2026, 3, 29));
    expect(startOfWeek(at(2026, 3, 29, 22))).toBe(at(2026, 3, 23));
    expect(startOfWeek(at(2026, 3, 30, 1))).toBe(at(2026, 3, 30));
  });

  it('tells tomorrow from today around the change', () => {
    const now = at(2026, 3, 28, 23, 30);
    expect(formatDateValue({ start: '2026-03-29' }, { format: 'relative', time: '24h' }, now)).toBe('Tomorrow');
    expect(formatDateValue({ start: '2026-03-30T00:15' }, { format: 'relative', time: '24h' }, now)).toBe('Monday 00:15');
  });

  it('reminds at the same clock time the days before', () => {
    expect(reminderTime({ start: '2026-03-30T08:00', reminder: '1_day' })).toBe(at(2026, 3, 29, 8));
    expect(reminderTime({ start: '2026-03-29T08:00', reminder: '1_day' })).toBe(at(2026, 3, 29, 8) - 23 * HOUR);
    expect(reminderTime({ start: '2026-04-02', reminder: '1_week' })).toBe(at(2026, 3, 26, 9));
    expect(new Date(reminderTime({ start: '2026-10-26', reminder: '2_days' }) as number).getHours()).toBe(9);
  });

  it('reads a clock time that the change skips as the following valid time', () => {
    expect(writeStoredDate(parseStoredDate('2026-03-29T02:30') as number, true)).toBe('2026-03-29T03:30');
    expect(writeStoredDate(parseStoredDate('2026-10-25T02:30') as number, true)).toBe('2026-10-25T02:30');
  });
});
