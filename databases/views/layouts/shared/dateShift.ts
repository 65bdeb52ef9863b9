// Moving stored dates by whole days, keeping each string's time of day. Shared by the calendar and the timeline.
import type { DateValue } from '../../../model/types';
import { addDays, hasTime, parseStoredDate, writeStoredDate } from '../../../values/dates';
import { readDateValue } from '../../../values/stored';

/** A stored date string moved by n calendar days; its time part (if any) stays. */
export function shiftStored(stored: string, n: number): string {
  const day = parseStoredDate(stored.slice(0, 10));
  if (day === null) return stored;
  const moved = writeStoredDate(addDays(day, n));
  return hasTime(stored) ? `${moved}${stored.slice(10)}` : moved;
}

/** A date value moved by n days, start and end alike. */
export function shiftValue(value: DateValue, n: number): DateValue {
  const next: DateValue = { ...value, start: shiftStored(value.start, n) };
  return typeof value.end === 'string' ? { ...next, end: shiftStored(value.end, n) } : next;
}

/** The whole-day value of a day "YYYY-MM-DD". */
export function wholeDay(day: string): DateValue {
  return { start: day };
}

/**
 * What dropping a row on a calendar day writes: a row without a readable date
 * gets that whole day; a dated one moves by whole days, keeping its time and end.
 * Dragged from one of its own calendar days it moves by the days between that day
 * and the target; from anywhere else (another layout, whose group key is no day of
 * the row) its start lands on the target.
 */
export function dateAfterDayDrop(current: unknown, fromDay: string | null, toDay: string): DateValue {
  const value = readDateValue(current);
  const to = parseStoredDate(toDay);
  const start = value ? parseStoredDate(value.start.slice(0, 10)) : null;
  if (!value || to === null || start === null) return wholeDay(toDay);
  const end = typeof value.end === 'string' ? (parseStoredDate(value.end.slice(0, 10)) ?? start) : start;
  const dragged = fromDay ? parseStoredDate(fromDay) : null;
  const from = dragged !== null && dragged >= start && dragged <= end ? dragged : start;
  return shiftValue(value, Math.round((to - from) / 86_400_000));
}
