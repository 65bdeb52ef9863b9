// The calendar's month grid and which rows fall on which days.
import type { Database, Property, Row, View } from '../../../model/types';
import { addDays, formatPattern, localTime, startOfDay, writeStoredDate } from '../../../values/dates';

export const NO_CALENDAR_DATE = 'Choose a date property for this calendar in the view settings.';
export const EVENTS_PER_DAY = 3;
export const UNDATED = 'undated';

/** The view's date property when it names an existing property, else null. */
export function viewDateProperty(database: Database, view: Pick<View, 'dateProperty'>): Property | null {
  const id = view.dateProperty;
  return typeof id === 'string' ? (database.properties.find((p) => p.id === id) ?? null) : null;
}

export interface CalendarDay {
  /** "YYYY-MM-DD" */
  readonly day: string;
  readonly start: number;
  readonly inMonth: boolean;
  readonly today: boolean;
  /** The 1st of a month shows "MMM D", other days their number. */
  readonly label: string;
}

export interface MonthGrid {
  /** Weekday numbers (0 Sunday) of the columns shown. */
  readonly columns: readonly number[];
  readonly weeks: readonly (readonly CalendarDay[])[];
}

/**
 * The weeks around a month (month 1–12): from the week's first day on or
 * before the 1st, ceil((offset + days in month) / 7) weeks; without weekends
 * Saturday and Sunday are left out.
 */
export function calendarMonth(year: number, month: number, weekStart: number, showWeekends: boolean, now: number): MonthGrid {
  const first = localTime(year, month, 1);
  const firstDay = ((Math.trunc(weekStart) % 7) + 7) % 7;
  const offset = (new Date(first).getDay() - firstDay + 7) % 7;
  const length = new Date(year, month, 0).getDate();
  const count = Math.ceil((offset + length) / 7);
  const today = writeStoredDate(startOfDay(now));
  const columns = Array.from({ length: 7 }, (_, i) => (firstDay + i) % 7).filter((d) => showWeekends || (d !== 0 && d !== 6));
  const weeks: CalendarDay[][] = [];
  for (let w = 0; w < count; w++) {
    const week: CalendarDay[] = [];
    for (let i = 0; i < 7; i++) {
      const start = addDays(first, w * 7 + i - offset);
      const d = new Date(start);
      if (!columns.includes(d.getDay())) continue;
      const day = writeStoredDate(start);
      week.push({
        day,
        start,
        inMonth: d.getMonth() === month - 1,
        today: day === today,
        label: d.getDate() === 1 ? formatPattern(start, 'MMM D') : String(d.getDate()),
      });
    }
    weeks.push(week);
  }
  return { columns, weeks };
}

export { spanOf } from '../shared/dateSpans';

export interface DayEvents {
  readonly byDay: ReadonlyMap<string, readonly Row[]>;
  readonly undated: readonly Row[];
}

/** Lists each dated row on every day of its span inside the grid; the others are undated. */
export function eventsByDay(rows: readonly Row[], span: (row: Row) => readonly [number, number] | null, days: readonly CalendarDay[]): DayEvents {
  const byDay = new Map<string, Row[]>();
  const undated: Row[] = [];
  // Days ascend; each row looks up the first day its span reaches instead of walking every day.
  const ends = days.map((d) => addDays(d.start, 1) - 1);
  for (const row of rows) {
    const s = span(row);
    if (!s) {
      undated.push(row);
      continue;
    }
    let lo = 0;
    let hi = days.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (ends[mid] < s[0]) lo = mid + 1;
      else hi = mid;
    }
    for (let i = lo; i < days.length && days[i].start <= s[1]; i++) {
      const list = byDay.get(days[i].day);
      if (list) list.push(row);
      else byDay.set(days[i].day, [row]);
    }
  }
  return { byDay, undated };
}

const placed = new WeakMap<readonly Row[], { property: Property; days: readonly CalendarDay[]; events: DayEvents }>();

/**
 * `eventsByDay` for a view's rows on a month grid, remembered for those rows
 * (a result's rows are made afresh when anything changes), so showing the
 * calendar again costs nothing.
 */
export function placedEvents(rows: readonly Row[], property: Property, days: readonly CalendarDay[], span: (row: Row) => readonly [number, number] | null): DayEvents {
  const known = placed.get(rows);
  if (known && known.property === property && sameDays(known.days, days)) return known.events;
  const events = eventsByDay(rows, span, days);
  placed.set(rows, { property, days, events });
  return events;
}

const sameDays = (a: readonly CalendarDay[], b: readonly CalendarDay[]) => a.length === b.length && a.every((d, i) => d.day === b[i].day);

/** The month after moving n months from (year, month). */
export function shiftMonth(at: { year: number; month: number }, n: number): { year: number; month: number } {
  const total = at.year * 12 + (at.month - 1) + n;
  return { year: Math.floor(total / 12), month: (((total % 12) + 12) % 12) + 1 };
}

/** Space the pop-over's own frame and its gap to the anchor take beyond its list. */
const PANEL_FRAME = 64;
/** A "More pages" panel is never squeezed below this. */
const PANEL_MIN = 160;

/**
 * Where a day's "More pages" panel goes and how tall it may be: on the side of
 * its anchor with more room, and when that is above, no higher than the bottom
 * of the month's title bar, which it would otherwise cover. All in window pixels.
 */
export function morePanelFit(anchor: { top: number; bottom: number }, titleBottom: number, windowHeight: number): { prefer: 'below' | 'above'; maxHeight: number } {
  const below = windowHeight - anchor.bottom - PANEL_FRAME;
  const above = anchor.top - Math.max(0, titleBottom) - PANEL_FRAME;
  return below >= above ? { prefer: 'below', maxHeight: Math.max(PANEL_MIN, below) } : { prefer: 'above', maxHeight: Math.max(PANEL_MIN, above) };
}

export function moreLabel(n: number): string {
  return `${n} more`;
}

export function noDateLabel(n: number): string {
  return `No date (${n})`;
}

export function newOnDayLabel(dayStart: number): string {
  return `New page on ${formatPattern(dayStart, 'MMMM D')}`;
}

/** The month and year in the locale's long form. */
export function monthTitle(year: number, month: number, locale?: string): string {
  return new Intl.DateTimeFormat(locale, { month: 'long', year: 'numeric' }).format(new Date(year, month - 1, 1));
}

/** Short weekday names of the columns. */
export function weekdayHeads(columns: readonly number[], locale?: string): string[] {
  const fmt = new Intl.DateTimeFormat(locale, { weekday: 'short' });
  // 4 January 1970 was a Sunday.
  return columns.map((d) => fmt.format(new Date(1970, 0, 4 + d)));
}
