import type { RelativeDateId, WithinRangeId } from '../model/types';
import { addDays, addMonths, startOfDay, startOfWeek } from '../values/dates';

const DAY_END = 86_399_999;

export interface RelativeDate {
  readonly id: RelativeDateId;
  readonly label: string;
  /** The start of that day, from the start of today. */
  day(today: number): number;
}

export const RELATIVE_DATES: readonly RelativeDate[] = Object.freeze([
  { id: 'today', label: 'Today', day: (t) => t },
  { id: 'tomorrow', label: 'Tomorrow', day: (t) => addDays(t, 1) },
  { id: 'yesterday', label: 'Yesterday', day: (t) => addDays(t, -1) },
  { id: 'one_week_ago', label: 'One week ago', day: (t) => addDays(t, -7) },
  { id: 'one_week_from_now', label: 'One week from now', day: (t) => addDays(t, 7) },
  { id: 'one_month_ago', label: 'One month ago', day: (t) => addMonths(t, -1) },
  { id: 'one_month_from_now', label: 'One month from now', day: (t) => addMonths(t, 1) },
]);

export interface WithinRange {
  readonly id: WithinRangeId;
  readonly label: string;
  /** [from, to], both included, for the moment `now`. */
  range(now: number): [number, number];
}

const endOfToday = (now: number) => addDays(startOfDay(now), 1) - 1;

export const WITHIN_RANGES: readonly WithinRange[] = Object.freeze([
  { id: 'past_week', label: 'The past week', range: (n) => [addDays(startOfDay(n), -7), endOfToday(n)] },
  { id: 'past_month', label: 'The past month', range: (n) => [addMonths(startOfDay(n), -1), endOfToday(n)] },
  { id: 'past_year', label: 'The past year', range: (n) => [addMonths(startOfDay(n), -12), endOfToday(n)] },
  {
    id: 'this_week',
    label: 'This week',
    range: (n) => [startOfWeek(n), addDays(startOfWeek(n), 7) - 1],
  },
  {
    id: 'this_month',
    label: 'This month',
    range: (n) => {
      const first = new Date(startOfDay(n));
      first.setDate(1);
      return [first.getTime(), addMonths(first.getTime(), 1) - 1];
    },
  },
  { id: 'next_week', label: 'The next week', range: (n) => [startOfDay(n), addDays(startOfDay(n), 8) - 1] },
  { id: 'next_month', label: 'The next month', range: (n) => [startOfDay(n), addMonths(startOfDay(n), 1) + DAY_END] },
  { id: 'next_year', label: 'The next year', range: (n) => [startOfDay(n), addMonths(startOfDay(n), 12) + DAY_END] },
]);

/** The start of a relative day, or null for an unknown id. */
export function relativeDay(id: string, now: number): number | null {
  const found = RELATIVE_DATES.find((r) => r.id === id);
  return found ? found.day(startOfDay(now)) : null;
}

/** The range of a within id, or null for an unknown one. */
export function withinRange(id: string, now: number): [number, number] | null {
  return WITHIN_RANGES.find((r) => r.id === id)?.range(now) ?? null;
}
