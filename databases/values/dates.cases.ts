// Date cases that must hold in every time zone; the zone-specific test files run them.
import { describe, expect, it } from 'vitest';
import {
  addDays,
  addMonths,
  dateSpan,
  dayDifference,
  formatDateValue,
  formatPattern,
  localTime,
  ordinal,
  parseStoredDate,
  readDateText,
  reminderTime,
  startOfDay,
  startOfWeek,
  writeStoredDate,
} from './dates';
import { dateTyped } from './typed';

const at = (y: number, mo: number, d: number, h = 0, mi = 0): number => localTime(y, mo, d, h, mi);
const stored = (ms: number | null, withTime = true): string | null => (ms === null ? null : writeStoredDate(ms, withTime));

export function describeDateCases(): void {
  describe('stored dates', () => {
    it.each([
      ['2026-03-01', '2026-03-01T00:00'],
      ['2026-03-01T09:30', '2026-03-01T09:30'],
      ['2026-03-01 09:30', '2026-03-01T09:30'],
      ['2026-02-31', '2026-03-03T00:00'],
      ['2026-12-31T24:30', '2027-01-01T00:30'],
      ['0099-06-15', '0099-06-15T00:00'],
    ])('parses %s as %s local', (text, expected) => {
      expect(stored(parseStoredDate(text))).toBe(expected);
    });

    it.each(['2026-3-1', '2026-03-01T9:30', '2026-03-01Z', '2026-03-01T09:30:00', '', ' 2026-03-01', 12])(
      'refuses %j',
      (text) => {
        expect(parseStoredDate(text)).toBeNull();
      },
    );

    it('writes a day without time and a moment with it', () => {
      expect(writeStoredDate(at(2026, 1, 5, 7, 3))).toBe('2026-01-05');
      expect(writeStoredDate(at(2026, 1, 5, 7, 3), true)).toBe('2026-01-05T07:03');
    });
  });

  describe('calendar arithmetic', () => {
    it.each([
      [at(2026, 1, 31), 1, at(2026, 2, 28)],
      [at(2026, 1, 31), 13, at(2027, 2, 28)],
      [at(2026, 3, 31), -1, at(2026, 2, 28)],
      [at(2024, 1, 31), 1, at(2024, 2, 29)],
      [at(2026, 5, 15, 10, 30), 12, at(2027, 5, 15, 10, 30)],
      [at(2026, 12, 31, 8), 2, at(2027, 2, 28, 8)],
    ])('addMonths(%i, %i)', (from, n, expected) => {
      expect(addMonths(from, n)).toBe(expected);
    });

    it('addDays keeps the time of day and rolls over months and years', () => {
      expect(addDays(at(2026, 12, 31, 18, 45), 1)).toBe(at(2027, 1, 1, 18, 45));
      expect(addDays(at(2026, 3, 1, 6), -1)).toBe(at(2026, 2, 28, 6));
    });

    it.each([
      [at(2026, 3, 2, 15), at(2026, 3, 2)], // Monday
      [at(2026, 3, 1, 23, 59), at(2026, 2, 23)], // Sunday goes back six days
      [at(2026, 3, 4), at(2026, 3, 2)],
    ])('startOfWeek(%i) is the Monday', (ms, monday) => {
      expect(startOfWeek(ms)).toBe(monday);
      expect(new Date(startOfWeek(ms)).getDay()).toBe(1);
    });

    it('startOfDay is local midnight', () => {
      const s = startOfDay(at(2026, 7, 9, 23, 59));
      expect([new Date(s).getHours(), new Date(s).getMinutes(), new Date(s).getDate()]).toEqual([0, 0, 9]);
    });

    it('a whole-day span ends one millisecond before the next day', () => {
      expect(dateSpan(dateTyped(at(2026, 3, 1), at(2026, 3, 3)))).toEqual([at(2026, 3, 1), at(2026, 3, 4) - 1]);
      expect(dateSpan(dateTyped(at(2026, 3, 1, 9), null, true))).toEqual([at(2026, 3, 1, 9), at(2026, 3, 1, 9)]);
    });
  });

  describe('pattern formatting', () => {
    const moment = at(2026, 3, 1, 14, 5);
    it.each([
      ['dddd, MMMM Do YYYY [at] h:mm a', 'Sunday, March 1st 2026 at 2:05 pm'],
      ['YY-M-D H', '26-3-1 14'],
      ['ddd MMM DD hh:mm A', 'Sun Mar 01 02:05 PM'],
      ['HH:mm [YYYY] dd d', '14:05 YYYY dd d'],
    ])('%s', (pattern, expected) => {
      expect(formatPattern(moment, pattern)).toBe(expected);
    });

    it('midnight and noon are 12 on the 12-hour clock', () => {
      expect(formatPattern(at(2026, 3, 1, 0, 0), 'h:mm A')).toBe('12:00 AM');
      expect(formatPattern(at(2026, 3, 1, 12, 0), 'h:mm a')).toBe('12:00 pm');
    });

    it.each([
      [1, '1st'],
      [2, '2nd'],
      [3, '3rd'],
      [4, '4th'],
      [11, '11th'],
      [12, '12th'],
      [13, '13th'],
      [21, '21st'],
      [22, '22nd'],
      [23, '23rd'],
      [101, '101st'],
      [111, '111th'],
    ])('ordinal %i', (n, text) => {
      expect(ordinal(n)).toBe(text);
    });
  });

  describe('date value text', () => {
    const now = at(2026, 3, 10, 15, 0); // a Tuesday
    it.each([
      [{ start: '2026-03-09' }, 'Yesterday'],
      [{ start: '2026-03-10T08:00' }, 'Today'],
      [{ start: '2026-03-11' }, 'Tomorrow'],
      [{ start: '2026-03-14' }, 'Saturday'],
      [{ start: '2026-03-05' }, 'Last Thursday'],
      [{ start: '2026-03-02' }, 'Mar 2'],
      [{ start: '2025-03-02' }, 'Mar 2, 2025'],
    ])('relative %j', (value, expected) => {
      const text = formatDateValue(value, { format: 'relative', time: '12h' }, now);
      expect(text.startsWith(expected)).toBe(true);
    });

    it.each([
      ['short', '12h', { start: '2026-11-28' }, 'Nov 28, 2026'],
      ['long', '12h', { start: '2026-11-28' }, 'Saturday, November 28, 2026'],
      ['us', '12h', { start: '2026-11-28T09:05' }, '11/28/2026 9:05 AM'],
      ['eu', '24h', { start: '2026-11-28T21:05' }, '28/11/2026 21:05'],
      ['iso', '24h', { start: '2026-11-28', end: '2026-12-01' }, '2026-11-28 → 2026-12-01'],
      ['short', '12h', { start: 'soon' }, ''],
      ['short', '12h', { start: '2026-11-28', end: 'later' }, 'Nov 28, 2026 → '],
    ] as const)('%s %s %j', (format, time, value, expected) => {
      expect(formatDateValue(value, { format, time }, now)).toBe(expected);
    });

    it('formats typed dates by their time flag', () => {
      expect(formatDateValue(dateTyped(at(2026, 3, 1, 14, 30), null, true), undefined, now)).toBe('Mar 1, 2026 2:30 PM');
      expect(formatDateValue(dateTyped(at(2026, 3, 1, 14, 30)), undefined, now)).toBe('Mar 1, 2026');
    });
  });

  describe('reading typed date text', () => {
    it.each([
      ['2026-03-01 09:30', { start: '2026-03-01T09:30' }],
      ['2026-03-01', { start: '2026-03-01' }],
      ['12/25/2026', { start: '2026-12-25' }],
      ['3/1/26', { start: '2026-03-01' }],
      ['1.3.2026', { start: '2026-01-03' }],
      ['2026/3/4', { start: '2026-03-04' }],
      ['2/30/2026', { start: '2026-03-02' }],
      ['March 1, 2026', { start: '2026-03-01' }],
      ['1 Mar 2026', { start: '2026-03-01' }],
      ['Mar 1, 2026 2:30 PM', { start: '2026-03-01T14:30' }],
      ['tomorrow', null],
      ['', null],
      ['   ', null],
      ['3pm', null],
      ['nonsense', null],
      ['Meeting on March 1, 2026', null],
    ])('%j', (text, expected) => {
      expect(readDateText(text)).toEqual(expected);
    });

    it('converts a zoned ISO date-time to local time', () => {
      const read = readDateText('2026-03-01T10:00:00Z');
      expect(read).toEqual({ start: writeStoredDate(Date.UTC(2026, 2, 1, 10, 0), true) });
    });
  });

  describe('reminder times', () => {
    it.each([
      [{ start: '2026-03-01', reminder: '1_day' }, at(2026, 2, 28, 9)],
      [{ start: '2026-03-01T14:30', reminder: 'at_time' }, at(2026, 3, 1, 14, 30)],
      [{ start: '2026-03-01T14:30', reminder: 'day_of_9am' }, at(2026, 3, 1, 9)],
      [{ start: '2026-03-01', reminder: 'at_time' }, at(2026, 3, 1, 9)],
      [{ start: '2026-03-03T07:15', reminder: '2_days' }, at(2026, 3, 1, 7, 15)],
      [{ start: '2026-03-08', reminder: '1_week' }, at(2026, 3, 1, 9)],
      [{ start: '2026-03-08', reminder: 'none' }, null],
      [{ start: '2026-03-08' }, null],
      [{ start: 'whenever', reminder: 'at_time' }, null],
      [{ start: '2026-03-08', reminder: 'someday' }, null],
      [null, null],
    ])('%j', (value, expected) => {
      expect(reminderTime(value)).toBe(expected);
    });
  });

  it('whole days between local days are rounded', () => {
    expect(dayDifference(at(2026, 3, 1, 23, 59), at(2026, 3, 2, 0, 1))).toBe(1);
    expect(dayDifference(at(2026, 3, 2, 0, 1), at(2026, 3, 1, 23, 59))).toBe(-1);
  });
}
