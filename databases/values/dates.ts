// Dates in the device's local time. Stored as "YYYY-MM-DD" or "YYYY-MM-DDTHH:mm"
// with no zone; computed with as milliseconds.
import * as chrono from 'chrono-node';
import type { DateFormat, DateSettings, DateValue, ReminderChoice, TimeFormat } from '../model/types';
import type { DateTyped } from './typed';

export const DAY_MS = 86_400_000;

const STORED_RE = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2}))?$/;

/** A local date-time; out-of-range parts roll over. Years below 100 stay as written. */
export function localTime(year: number, month: number, day: number, hours = 0, minutes = 0): number {
  const d = new Date(2000, 0, 1, 0, 0, 0, 0);
  d.setFullYear(year, month - 1, day);
  d.setHours(hours, minutes, 0, 0);
  return d.getTime();
}

/** Whether a stored date string carries a time (it is longer than a bare day). */
export function hasTime(text: string): boolean {
  return text.length > 10;
}

/** Milliseconds of a stored date string, or null when it is not in the stored form. */
export function parseStoredDate(text: unknown): number | null {
  if (typeof text !== 'string') return null;
  const m = STORED_RE.exec(text);
  if (!m) return null;
  return localTime(+m[1], +m[2], +m[3], m[4] === undefined ? 0 : +m[4], m[5] === undefined ? 0 : +m[5]);
}

const pad = (n: number, width = 2): string => String(n).padStart(width, '0');

/** The stored form of a moment: local day, and "THH:mm" when `withTime`. */
export function writeStoredDate(ms: number, withTime = false): string {
  const d = new Date(ms);
  const day = `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
  return withTime ? `${day}T${pad(d.getHours())}:${pad(d.getMinutes())}` : day;
}

/** Local midnight of the day. */
export function startOfDay(ms: number): number {
  const d = new Date(ms);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
}

/** Local midnight of the most recent Monday (the day itself for a Monday). */
export function startOfWeek(ms: number): number {
  const d = new Date(startOfDay(ms));
  const back = (d.getDay() + 6) % 7;
  d.setDate(d.getDate() - back);
  return d.getTime();
}

/** Moves the local calendar date by n days keeping the time of day, so a day is not always 24 hours. */
export function addDays(ms: number, n: number): number {
  const d = new Date(ms);
  d.setDate(d.getDate() + Math.trunc(n));
  return d.getTime();
}

/** Moves by n calendar months; the day is clamped to the target month (31 January + 1 is 28/29 February). */
export function addMonths(ms: number, n: number): number {
  const d = new Date(ms);
  const day = d.getDate();
  d.setDate(1);
  d.setMonth(d.getMonth() + Math.trunc(n));
  const length = new Date(d.getFullYear(), d.getMonth() + 1, 0).getDate();
  d.setDate(Math.min(day, length));
  return d.getTime();
}

/** Whole days from the local day of `from` to that of `to`, rounded (DST days are 23 or 25 hours). */
export function dayDifference(from: number, to: number): number {
  return Math.round((startOfDay(to) - startOfDay(from)) / DAY_MS);
}

const MONTHS = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
];
const WEEKDAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];

/** The English ordinal suffix: "th" for 11 to 13 of each hundred. */
export function ordinal(n: number): string {
  const hundred = n % 100;
  if (hundred >= 11 && hundred <= 13) return `${n}th`;
  const last = n % 10;
  return `${n}${last === 1 ? 'st' : last === 2 ? 'nd' : last === 3 ? 'rd' : 'th'}`;
}

// Longest tokens first, in the order they are tried at each position.
const TOKEN_RE = /\[[^\]]*\]|YYYY|YY|MMMM|MMM|MM|M|Do|DD|D|dddd|ddd|HH|H|hh|h|mm|A|a/g;

/** Formats a moment with a small pattern language ("dddd, MMMM Do YYYY [at] h:mm a"). */
export function formatPattern(ms: number, pattern: string): string {
  const d = new Date(ms);
  const year = d.getFullYear();
  const month = d.getMonth();
  const date = d.getDate();
  const hours = d.getHours();
  const h12 = hours % 12 === 0 ? 12 : hours % 12;
  return pattern.replace(TOKEN_RE, (token) => {
    switch (token) {
      case 'YYYY':
        return String(year);
      case 'YY':
        return pad(Math.abs(year) % 100);
      case 'MMMM':
        return MONTHS[month];
      case 'MMM':
        return MONTHS[month].slice(0, 3);
      case 'MM':
        return pad(month + 1);
      case 'M':
        return String(month + 1);
      case 'Do':
        return ordinal(date);
      case 'DD':
        return pad(date);
      case 'D':
        return String(date);
      case 'dddd':
        return WEEKDAYS[d.getDay()];
      case 'ddd':
        return WEEKDAYS[d.getDay()].slice(0, 3);
      case 'HH':
        return pad(hours);
      case 'H':
        return String(hours);
      case 'hh':
        return pad(h12);
      case 'h':
        return String(h12);
      case 'mm':
        return pad(d.getMinutes());
      case 'A':
        return hours < 12 ? 'AM' : 'PM';
      case 'a':
        return hours < 12 ? 'am' : 'pm';
      default:
        return token.slice(1, -1);
    }
  });
}

/** The time of a moment under a time format. */
export function timeText(ms: number, time: TimeFormat | undefined): string {
  return formatPattern(ms, time === '24h' ? 'HH:mm' : 'h:mm A');
}

/** The date of a moment under a date format; "relative" is measured from `now`. */
export function dateText(ms: number, format: DateFormat | undefined, now: number): string {
  switch (format) {
    case 'iso':
      return formatPattern(ms, 'YYYY-MM-DD');
    case 'us':
      return formatPattern(ms, 'MM/DD/YYYY');
    case 'eu':
      return formatPattern(ms, 'DD/MM/YYYY');
    case 'long':
      return formatPattern(ms, 'dddd, MMMM D, YYYY');
    case 'relative': {
      const days = dayDifference(now, ms);
      if (days === 0) return 'Today';
      if (days === 1) return 'Tomorrow';
      if (days === -1) return 'Yesterday';
      if (days >= 2 && days <= 6) return formatPattern(ms, 'dddd');
      if (days <= -2 && days >= -6) return `Last ${formatPattern(ms, 'dddd')}`;
      return new Date(ms).getFullYear() === new Date(now).getFullYear()
        ? formatPattern(ms, 'MMM D')
        : formatPattern(ms, 'MMM D, YYYY');
    }
    default:
      return formatPattern(ms, 'MMM D, YYYY');
  }
}

export const DEFAULT_DATE_SETTINGS: DateSettings = Object.freeze({ format: 'short', time: '12h' });

/** A date to format: a stored date value (strings) or a typed date (milliseconds). */
export type FormattableDate = Pick<DateValue, 'start' | 'end'> | DateTyped;

function readMoment(v: unknown, typedTime: boolean): { ms: number; time: boolean } | null {
  if (typeof v === 'number') return Number.isFinite(v) ? { ms: v, time: typedTime } : null;
  if (typeof v === 'string') {
    const ms = parseStoredDate(v);
    return ms === null ? null : { ms, time: hasTime(v) };
  }
  return null;
}

/** "start", "start time" or "start → end" under the date settings. */
export function formatDateValue(value: FormattableDate | null | undefined, settings: Partial<DateSettings> | undefined, now: number): string {
  if (!value || typeof value !== 'object') return '';
  const typedTime = 'kind' in value ? value.time : false;
  const one = (v: unknown): string => {
    const m = readMoment(v, typedTime);
    if (!m) return '';
    const day = dateText(m.ms, settings?.format, now);
    return m.time ? `${day} ${timeText(m.ms, settings?.time)}` : day;
  };
  const start = one(value.start);
  if (value.end === null || value.end === undefined) return start;
  return `${start} → ${one(value.end)}`;
}

/**
 * The span a date covers, for filters: [start, end]; an end without a time
 * stands for its whole day.
 */
export function dateSpan(d: DateTyped): [number, number] {
  const end = d.end ?? d.start;
  return [d.start, d.time ? end : addDays(startOfDay(end), 1) - 1];
}

const NUMERIC_DATE_RE = /^(\d{1,4})[/.](\d{1,2})[/.](\d{1,4})$/;
const HAS_CLOCK_RE = /\d:\d/;

/** Reads free text typed by a user or found in a file as a date; only the start is set. */
export function readDateText(text: unknown): { start: string } | null {
  if (typeof text !== 'string') return null;
  const t = text.trim();
  if (t === '') return null;
  if (STORED_RE.test(t)) return { start: t.replace(' ', 'T') };
  const numeric = NUMERIC_DATE_RE.exec(t);
  if (numeric) {
    const [a, b, c] = [numeric[1], numeric[2], numeric[3]];
    let year: number;
    let month: number;
    let day: number;
    if (a.length === 4) [year, month, day] = [+a, +b, +c];
    else [month, day, year] = [+a, +b, +c];
    if (year < 100) year += 2000;
    return { start: writeStoredDate(localTime(year, month, day)) };
  }
  let results: chrono.ParsedResult[];
  try {
    results = chrono.strict.parse(t);
  } catch {
    return null;
  }
  const found = results[0];
  // Only a text that is a date as a whole, naming a day: "3pm" or a sentence mentioning a date is not one.
  if (!found || found.index !== 0 || found.text.length !== t.length || !found.start.isCertain('day')) return null;
  const ms = found.start.date().getTime();
  if (!Number.isFinite(ms)) return null;
  return { start: writeStoredDate(ms, HAS_CLOCK_RE.test(t)) };
}

// ---- Labels ----

export const dateFormatLabels: Readonly<Record<DateFormat, string>> = Object.freeze({
  short: 'Short',
  long: 'Full',
  relative: 'Relative',
  us: 'Month/Day/Year',
  eu: 'Day/Month/Year',
  iso: 'Year-Month-Day',
});

/** The labels of the date formats inside the date editor, with an example. */
export const dateFormatEditorLabels: Readonly<Record<DateFormat, string>> = Object.freeze({
  short: 'Short (Nov 28, 2026)',
  long: 'Full (Saturday, November 28, 2026)',
  relative: 'Relative (Today, Tomorrow…)',
  us: 'Month/Day/Year',
  eu: 'Day/Month/Year',
  iso: 'Year-Month-Day',
});

export const timeFormatLabels: Readonly<Record<TimeFormat, string>> = Object.freeze({ '12h': '12 hour', '24h': '24 hour' });

export const reminderChoices: readonly ReminderChoice[] = Object.freeze(['none', 'at_time', 'day_of_9am', '1_day', '2_days', '1_week']);

export const reminderLabels: Readonly<Record<ReminderChoice, string>> = Object.freeze({
  none: 'None',
  at_time: 'At time of event',
  day_of_9am: 'On day of event (9:00)',
  '1_day': '1 day before',
  '2_days': '2 days before',
  '1_week': '1 week before',
});

/**
 * When a date value's reminder fires, or null without one. Whole days remind
 * at 09:00 local time; the day counts are calendar days.
 */
export function reminderTime(value: unknown): number | null {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const { start, reminder } = value as { start?: unknown; reminder?: unknown };
  const choice = typeof reminder === 'string' ? reminder : 'none';
  if (choice === 'none') return null;
  const startMs = parseStoredDate(start);
  if (startMs === null) return null;
  const nine = startOfDay(startMs);
  const nineOClock = new Date(nine).setHours(9, 0, 0, 0);
  const base = hasTime(start as string) ? startMs : nineOClock;
  switch (choice) {
    case 'at_time':
      return base;
    case 'day_of_9am':
      return nineOClock;
    case '1_day':
      return addDays(base, -1);
    case '2_days':
      return addDays(base, -2);
    case '1_week':
      return addDays(base, -7);
    default:
      return null;
  }
}
