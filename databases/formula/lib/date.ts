import { valueText } from '../../values/compare';
import {
  addDays, addMonths, DAY_MS, dayDifference, formatPattern, hasTime, parseStoredDate, readDateText, startOfDay, startOfWeek,
} from '../../values/dates';
import { dateTyped, type DateTyped, type TypedValue } from '../../values/typed';
import { toDateArg, toNumberArg, toTextArg, toUnitArg, type Call, type DateUnit, type Impl } from './call';

const UNIT_MS: Partial<Record<DateUnit, number>> = {
  hours: 3_600_000,
  minutes: 60_000,
  seconds: 1000,
  milliseconds: 1,
};

/** Moves a moment by n units: calendar steps for days and up, fixed lengths below. */
function shift(ms: number, n: number, unit: DateUnit): number {
  const whole = Math.trunc(n);
  switch (unit) {
    case 'years':
      return addMonths(ms, 12 * whole);
    case 'quarters':
      return addMonths(ms, 3 * whole);
    case 'months':
      return addMonths(ms, whole);
    case 'weeks':
      return addDays(ms, 7 * whole);
    case 'days':
      return addDays(ms, whole);
    default:
      return ms + n * (UNIT_MS[unit] ?? 1);
  }
}

function dateAdd(args: readonly TypedValue[], call: Call, sign: 1 | -1): DateTyped {
  const d = toDateArg(args[0], call);
  const n = sign * toNumberArg(args[1], call);
  const unit = toUnitArg(args[2], call);
  const time = d.time || UNIT_MS[unit] !== undefined;
  return dateTyped(shift(d.start, n, unit), d.end === null ? null : shift(d.end, n, unit), time);
}

const timeOfDay = (ms: number): number => ms - startOfDay(ms);

/** Whole units from b to a (negative when a is earlier). */
export function dateBetween(a: number, b: number, unit: DateUnit): number {
  if (unit === 'years' || unit === 'quarters' || unit === 'months') {
    const da = new Date(a);
    const db = new Date(b);
    let m = (da.getFullYear() - db.getFullYear()) * 12 + (da.getMonth() - db.getMonth());
    if (m > 0 && addMonths(b, m) > a) m--;
    else if (m < 0 && addMonths(b, m) < a) m++;
    const per = unit === 'years' ? 12 : unit === 'quarters' ? 3 : 1;
    return Math.trunc(m / per);
  }
  if (unit === 'days' || unit === 'weeks') {
    let d = dayDifference(b, a);
    if (d > 0 && timeOfDay(a) < timeOfDay(b)) d--;
    else if (d < 0 && timeOfDay(a) > timeOfDay(b)) d++;
    return unit === 'weeks' ? Math.trunc(d / 7) : d;
  }
  return Math.trunc((a - b) / (UNIT_MS[unit] ?? 1)) || 0;
}

/** The ISO 8601 week number of a moment's local date. */
export function isoWeek(ms: number): number {
  const d = new Date(ms);
  // Work on the calendar date in UTC so daylight saving cannot shift a day.
  const day = Date.UTC(d.getFullYear(), d.getMonth(), d.getDate());
  const weekday = (new Date(day).getUTCDay() + 6) % 7;
  const thursday = day + (3 - weekday) * DAY_MS;
  const yearStart = Date.UTC(new Date(thursday).getUTCFullYear(), 0, 1);
  return Math.floor((thursday - yearStart) / DAY_MS / 7) + 1;
}

const part = (f: (d: Date) => number): Impl => (args, call) => f(new Date(toDateArg(args[0], call).start));

// Every row of a version asks for the same day: one immutable value serves them all.
let lastToday: { readonly now: number; readonly day: DateTyped } | null = null;

function today(now: number): DateTyped {
  if (lastToday?.now !== now) lastToday = { now, day: dateTyped(startOfDay(now), null, false) };
  return lastToday.day;
}

export const dateFunctions: Readonly<Record<string, Impl>> = {
  now: (_args, call) => dateTyped(call.now, null, true),
  today: (_args, call) => today(call.now),
  minute: part((d) => d.getMinutes()),
  hour: part((d) => d.getHours()),
  day: part((d) => ((d.getDay() + 6) % 7) + 1),
  date: part((d) => d.getDate()),
  week: (args, call) => isoWeek(toDateArg(args[0], call).start),
  month: part((d) => d.getMonth() + 1),
  year: part((d) => d.getFullYear()),
  dateAdd: (args, call) => dateAdd(args, call, 1),
  dateSubtract: (args, call) => dateAdd(args, call, -1),
  dateBetween: (args, call) => {
    const a = toDateArg(args[0], call);
    const b = toDateArg(args[1], call);
    return dateBetween(a.start, b.start, toUnitArg(args[2], call));
  },
  dateRange: (args, call) => {
    const a = toDateArg(args[0], call);
    const b = toDateArg(args[1], call);
    return dateTyped(a.start, b.end ?? b.start, a.time || b.time);
  },
  dateStart: (args, call) => {
    const d = toDateArg(args[0], call);
    return dateTyped(d.start, null, d.time);
  },
  dateEnd: (args, call) => {
    const d = toDateArg(args[0], call);
    return dateTyped(d.end ?? d.start, null, d.time);
  },
  timestamp: (args, call) => toDateArg(args[0], call).start,
  fromTimestamp: (args, call) => {
    const n = toNumberArg(args[0], call);
    return Number.isFinite(n) && !Number.isNaN(new Date(n).getTime()) ? dateTyped(n, null, true) : null;
  },
  formatDate: (args, call) => formatPattern(toDateArg(args[0], call).start, toTextArg(args[1], call)),
  parseDate: (args, call) => {
    const text = toTextArg(args[0], call);
    const read = readDateText(text);
    const start = read ? parseStoredDate(read.start) : null;
    if (read === null || start === null) return call.fail(`Can't read "${valueText(args[0])}" as a date`);
    return dateTyped(start, null, hasTime(read.start));
  },
  startOf: (args, call) => {
    const d = toDateArg(args[0], call);
    const unit = toUnitArg(args[1], call);
    const day = new Date(startOfDay(d.start));
    if (unit === 'weeks') return dateTyped(startOfWeek(d.start));
    if (unit === 'months') day.setDate(1);
    if (unit === 'years') day.setMonth(0, 1);
    return dateTyped(day.getTime());
  },
};
