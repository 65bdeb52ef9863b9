// The timeline's arithmetic: spans, the extent and x positions, ticks, and what a bar move writes.
import type { DateValue, Database, OptionColour, Property, Row, TimelineScale, View } from '../../../model/types';
import { optionById } from '../../../values/options';
import { DAY_MS, addDays, formatPattern, startOfDay, writeStoredDate } from '../../../values/dates';
import { readDateValue } from '../../../values/stored';
import type { TypedValue } from '../../../values/typed';
import { shiftStored } from '../shared/dateShift';
import { spanOf, type Span } from '../shared/dateSpans';

export const NO_TIMELINE_DATE = 'Choose a date property for this timeline in the view settings.';
export const TIMELINE_HINT =
  'Drag bars to move them, or their edges to change dates. With a bar focused, ← → move it by a day; Shift+← → change the end.';
/** Bars narrower than this are marked short (their label sits outside). */
export const SHORT_BAR = 96;
/** The initial scroll puts today this far from the left edge. */
export const TODAY_INSET = 120;
/** A press that moved less than this opens the row instead of moving it. */
export const CLICK_SLOP = 3;

export const PX_PER_DAY: Readonly<Record<TimelineScale, number>> = Object.freeze({ day: 96, week: 40, month: 14, quarter: 5, year: 1.8 });

export function pxPerDay(scale: unknown): number {
  return typeof scale === 'string' && Object.hasOwn(PX_PER_DAY, scale) ? PX_PER_DAY[scale as TimelineScale] : PX_PER_DAY.week;
}

/** The start and (optional) end properties of a timeline view that exist. */
export function timelineProperties(database: Database, view: Pick<View, 'dateProperty' | 'endDateProperty'>): { start: Property | null; end: Property | null } {
  const find = (id: unknown) => (typeof id === 'string' ? (database.properties.find((p) => p.id === id) ?? null) : null);
  const start = find(view.dateProperty);
  const end = start ? find(view.endDateProperty) : null;
  return { start, end: end && end.id !== start?.id ? end : null };
}

/** A row's span from its start value and, when given, its end value: the end is the later of the start and the end's span. */
export function timelineSpan(startValue: TypedValue, endValue?: TypedValue): Span | null {
  return joinedSpan(spanOf(startValue), endValue === undefined ? undefined : spanOf(endValue));
}

/** A bar's span from the spans of its start and (when it has an end property) its end. */
export function joinedSpan(s: Span | null, e?: Span | null): Span | null {
  if (!s) return null;
  if (e === undefined) return s;
  return e ? [s[0], Math.max(s[0], e[1])] : s;
}

export interface Extent {
  /** A local midnight. */
  readonly start: number;
  readonly days: number;
}

/**
 * From the earlier of today − 30 days and the earliest start, minus 7 days, to
 * the later of today + 90 days and the latest end, plus 30 days, in 24-hour
 * steps from a local midnight.
 */
export function timelineExtent<T>(items: readonly T[], spanOfItem: (item: T) => Span | null, now: number): Extent {
  const today = startOfDay(now);
  let low = today - 30 * DAY_MS;
  let high = today + 90 * DAY_MS;
  for (const item of items) {
    const s = spanOfItem(item);
    if (!s) continue;
    low = Math.min(low, s[0]);
    high = Math.max(high, s[1]);
  }
  const start = startOfDay(low - 7 * DAY_MS);
  return { start, days: Math.ceil((high + 30 * DAY_MS - start) / DAY_MS) };
}

export function xOf(extent: Extent, moment: number, ppd: number): number {
  return ((moment - extent.start) / DAY_MS) * ppd;
}

export interface Tick {
  readonly x: number;
  readonly label: string;
  readonly major: boolean;
  /** On a month's tick, the day number drawn on the day line below it, when days are shown at this scale. */
  readonly day?: string;
}

/** Day numbers (every day from 30 px, Mondays from 10 px) and a major tick on each 1st. */
export function timelineTicks(extent: Extent, ppd: number): Tick[] {
  const ticks: Tick[] = [];
  const monthPattern = ppd < 3 ? 'MMM YYYY' : 'MMMM YYYY';
  for (let day = extent.start, i = 0; i <= extent.days; i++, day = addDays(extent.start, i)) {
    const d = new Date(day);
    const x = xOf(extent, day, ppd);
    const showsDay = ppd >= 30 || (ppd >= 10 && d.getDay() === 1);
    if (d.getDate() === 1) ticks.push(showsDay ? { x, label: formatPattern(day, monthPattern), major: true, day: '1' } : { x, label: formatPattern(day, monthPattern), major: true });
    else if (showsDay) ticks.push({ x, label: String(d.getDate()), major: false });
  }
  return ticks;
}

export interface MonthSpan {
  readonly x: number;
  readonly width: number;
  readonly label: string;
}

/** The months the extent covers, each from its first day (or the extent's start) to the next month's, with its name. */
export function timelineMonths(extent: Extent, ppd: number): MonthSpan[] {
  const pattern = ppd < 3 ? 'MMM YYYY' : 'MMMM YYYY';
  const end = xOf(extent, addDays(extent.start, extent.days), ppd);
  const first = new Date(extent.start);
  const months: MonthSpan[] = [];
  for (let m = 0; ; m++) {
    const start = new Date(first.getFullYear(), first.getMonth() + m, 1).getTime();
    const x = Math.max(0, xOf(extent, start, ppd));
    if (x >= end) break;
    const next = Math.min(end, xOf(extent, new Date(first.getFullYear(), first.getMonth() + m + 1, 1).getTime(), ppd));
    months.push({ x, width: next - x, label: formatPattern(start, pattern) });
  }
  return months;
}

/**
 * The colour a row's bar is filled with: that of the first option-valued property
 * (select, then status, in the view's order) whose value names a coloured option.
 */
export function barColour(row: Pick<Row, 'values'>, properties: readonly Property[]): OptionColour {
  for (const p of properties) {
    if (p.type !== 'select' && p.type !== 'status') continue;
    const option = optionById(p, row.values[p.id]);
    if (option && option.color !== 'default') return option.color;
  }
  return 'blue';
}

export interface Bar {
  readonly left: number;
  readonly width: number;
  readonly short: boolean;
  readonly label: string;
}

/** A bar from the start day to the end day plus one day. */
export function barOf(extent: Extent, span: readonly [number, number], ppd: number, title: string): Bar {
  const left = xOf(extent, startOfDay(span[0]), ppd);
  const right = xOf(extent, startOfDay(span[1]), ppd) + ppd;
  const width = Math.max(ppd, right - left);
  return {
    left,
    width,
    short: width < SHORT_BAR,
    label: `${title || 'Untitled'}: ${formatPattern(span[0], 'MMM D')} to ${formatPattern(span[1], 'MMM D')}`,
  };
}

export type MoveKind = 'move' | 'start' | 'end';

/** Whole days of a pointer move. */
export function daysMoved(dx: number, ppd: number): number {
  const n = Math.round(dx / ppd);
  return Object.is(n, -0) ? 0 : n;
}

/** The bar while dragging: moved or stretched by dx, never under one day. */
export function previewBar(bar: Pick<Bar, 'left' | 'width'>, kind: MoveKind, dx: number, ppd: number): { left: number; width: number } {
  if (kind === 'move') return { left: bar.left + dx, width: bar.width };
  if (kind === 'start') {
    const width = Math.max(ppd, bar.width - dx);
    return { left: bar.left + bar.width - width, width };
  }
  return { left: bar.left, width: Math.max(ppd, bar.width + dx) };
}

const withoutEnd = (v: DateValue): DateValue => {
  const { end: _end, ...rest } = v;
  return rest;
};

export interface MoveWrite {
  readonly start?: DateValue;
  readonly end?: DateValue;
}

/**
 * What a move of n days writes. With an end property each value (its own end
 * dropped) shifts unless only the other side changes; with one property the
 * start may not pass the end and the end may not come before the start.
 */
export function applyMove(kind: MoveKind, n: number, startStored: unknown, endStored: unknown, hasEndProperty: boolean): MoveWrite | null {
  const start = readDateValue(startStored);
  if (!start || n === 0) return null;
  if (hasEndProperty) {
    const end = readDateValue(endStored) ?? withoutEnd(start);
    return {
      ...(kind !== 'end' ? { start: { ...withoutEnd(start), start: shiftStored(start.start, n) } } : {}),
      ...(kind !== 'start' ? { end: { ...withoutEnd(end), start: shiftStored(end.start, n) } } : {}),
    };
  }
  const e = typeof start.end === 'string' ? start.end : start.start;
  if (kind === 'move') {
    return { start: { ...start, start: shiftStored(start.start, n), ...(typeof start.end === 'string' ? { end: shiftStored(start.end, n) } : {}) } };
  }
  if (kind === 'start') {
    const moved = shiftStored(start.start, n);
    return { start: { ...start, start: moved > e ? e : moved, end: e } };
  }
  const moved = shiftStored(e, n);
  return { start: { ...start, end: moved < start.start ? start.start : moved } };
}

/** The whole day under x on the canvas. */
export function dayAt(extent: Extent, x: number, ppd: number): string {
  return writeStoredDate(startOfDay(extent.start + Math.floor(x / ppd) * DAY_MS + DAY_MS / 2));
}

export function undatedLabel(title: string): string {
  return `${title || 'Untitled'} · no date`;
}
