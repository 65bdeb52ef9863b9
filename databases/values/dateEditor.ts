// The date cell editor: picking days on the month grid, the switches and the grid itself.
import type { DateValue, ReminderChoice } from '../model/types';
import { addDays, hasTime, localTime, parseStoredDate, startOfDay, writeStoredDate } from './dates';

const DEFAULT_TIME = '09:00';

const dayOf = (stored: string): string => stored.slice(0, 10);
const timeOf = (stored: string): string | null => (hasTime(stored) ? stored.slice(11, 16) : null);

/** A picked day keeping the time of the string it replaces, or 09:00 when the value has times and it had none. */
function withTimeOf(day: string, replaced: string | null | undefined, valueHasTime: boolean): string {
  const time = replaced ? timeOf(replaced) : null;
  if (time) return `${day}T${time}`;
  return valueHasTime ? `${day}T${DEFAULT_TIME}` : day;
}

export interface DatePick {
  value: DateValue;
  /** Whether the next pick sets the end. */
  pickingEnd: boolean;
}

/**
 * Picks a day ("YYYY-MM-DD"). Without a value it becomes that whole day;
 * with an end the picks alternate between start and end, swapping when the
 * end would come before the start.
 */
export function pickDay(value: DateValue | null, pickingEnd: boolean, day: string): DatePick {
  if (!value) return { value: { start: day }, pickingEnd: false };
  const timed = hasTime(value.start);
  if (typeof value.end !== 'string') return { value: { ...value, start: withTimeOf(day, value.start, timed) }, pickingEnd: false };
  if (!pickingEnd) {
    const start = withTimeOf(day, value.start, timed);
    const end = day > dayOf(value.end) ? withTimeOf(day, value.end, timed) : value.end;
    return { value: { ...value, start, end }, pickingEnd: true };
  }
  if (day < dayOf(value.start)) {
    return { value: { ...value, start: withTimeOf(day, value.start, timed), end: withTimeOf(dayOf(value.start), value.end, timed) }, pickingEnd: false };
  }
  return { value: { ...value, end: withTimeOf(day, value.end, timed) }, pickingEnd: false };
}

/** "End date" on: the end equals the start; off: no end. */
export function setEndDate(value: DateValue, on: boolean): DateValue {
  if (on) return { ...value, end: value.start };
  const { end: _end, ...rest } = value;
  return rest;
}

/** "Include time" on: 09:00 is added to start and end; off: the times are removed. */
export function setIncludeTime(value: DateValue, on: boolean): DateValue {
  const convert = (s: string): string => (on ? (hasTime(s) ? s : `${dayOf(s)}T${DEFAULT_TIME}`) : dayOf(s));
  const next: DateValue = { ...value, start: convert(value.start) };
  return typeof value.end === 'string' ? { ...next, end: convert(value.end) } : next;
}

/** Typing a date ("YYYY-MM-DD") into a field changes only the date part; null when it does not read. */
export function typeDatePart(value: DateValue, which: 'start' | 'end', text: string): DateValue | null {
  const day = text.trim();
  if (!/^\d{4}-\d{2}-\d{2}$/.test(day) || parseStoredDate(day) === null) return null;
  const current = which === 'start' ? value.start : value.end;
  if (typeof current !== 'string') return null;
  const normal = writeStoredDate(parseStoredDate(day) as number);
  const time = timeOf(current);
  return { ...value, [which]: time ? `${normal}T${time}` : normal };
}

/** Typing a time ("HH:mm") into a field changes only the time part; null when it does not read. */
export function typeTimePart(value: DateValue, which: 'start' | 'end', text: string): DateValue | null {
  const m = /^(\d{1,2}):(\d{2})$/.exec(text.trim());
  const current = which === 'start' ? value.start : value.end;
  if (!m || typeof current !== 'string' || +m[1] > 23 || +m[2] > 59) return null;
  return { ...value, [which]: `${dayOf(current)}T${m[1].padStart(2, '0')}:${m[2]}` };
}

export function setReminder(value: DateValue, reminder: ReminderChoice): DateValue {
  if (reminder === 'none') {
    const { reminder: _r, ...rest } = value;
    return rest;
  }
  return { ...value, reminder };
}

export type WeekStartPreference = 'sunday' | 'monday' | 'locale' | string | undefined;

/** The first day of the week (0 Sunday, 1 Monday): the preference, else the locale's week data, else Sunday. */
export function weekStartDay(preference: WeekStartPreference, locale?: string): 0 | 1 {
  if (preference === 'sunday') return 0;
  if (preference === 'monday') return 1;
  try {
    const tag = locale ?? Intl.DateTimeFormat().resolvedOptions().locale;
    const info = (new Intl.Locale(tag) as Intl.Locale & { getWeekInfo?: () => { firstDay: number }; weekInfo?: { firstDay: number } });
    const firstDay = info.getWeekInfo?.().firstDay ?? info.weekInfo?.firstDay;
    return firstDay === 1 ? 1 : 0;
  } catch {
    return 0;
  }
}

export interface GridDay {
  /** "YYYY-MM-DD" */
  day: string;
  date: number;
  inMonth: boolean;
  today: boolean;
  chosen: boolean;
  between: boolean;
}

/** Six weeks of seven days around a month, starting on the week's first day. */
export function monthGrid(year: number, month: number, weekStart: 0 | 1, now: number, value: DateValue | null): GridDay[] {
  const first = localTime(year, month, 1);
  const back = (new Date(first).getDay() - weekStart + 7) % 7;
  const start = addDays(first, -back);
  const today = writeStoredDate(startOfDay(now));
  const from = value ? dayOf(value.start) : null;
  const to = value && typeof value.end === 'string' ? dayOf(value.end) : null;
  const days: GridDay[] = [];
  for (let i = 0; i < 42; i++) {
    const ms = addDays(start, i);
    const d = new Date(ms);
    const day = writeStoredDate(ms);
    days.push({
      day,
      date: d.getDate(),
      inMonth: d.getMonth() === month - 1,
      today: day === today,
      chosen: day === from || day === to,
      between: from !== null && to !== null && day > from && day < to,
    });
  }
  return days;
}
