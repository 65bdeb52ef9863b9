import { describe, expect, it } from 'vitest';
import { DAY_MS, localTime } from '../../../values/dates';
import { applyMove, barColour, barOf, dayAt, daysMoved, previewBar, pxPerDay, timelineExtent, timelineMonths, timelineSpan, timelineTicks, xOf } from './timelineModel';

const NOW = localTime(2026, 3, 4, 15);
const same = (s: readonly [number, number] | null) => s;
const date = (start: number, end: number | null = null, time = false) => ({ kind: 'date' as const, start, end, time });

describe('timeline extent and positions', () => {
  it('reaches 37 days back and 120 days ahead of today with no rows', () => {
    const e = timelineExtent<readonly [number, number] | null>([], same, NOW);
    expect(e.start).toBe(localTime(2026, 1, 26));
    expect(e.start + e.days * DAY_MS).toBeGreaterThanOrEqual(localTime(2026, 3, 4) + 120 * DAY_MS);
  });

  it('widens to the earliest start and latest end', () => {
    const e = timelineExtent<readonly [number, number] | null>([[localTime(2025, 12, 1), localTime(2025, 12, 2)], null, [localTime(2026, 3, 1), localTime(2026, 9, 1)]], same, NOW);
    expect(e.start).toBe(localTime(2025, 11, 24));
    expect(e.start + e.days * DAY_MS).toBeGreaterThanOrEqual(localTime(2026, 9, 1) + 30 * DAY_MS);
  });

  it.each([
    ['day', 96],
    ['week', 40],
    ['month', 14],
    ['quarter', 5],
    ['year', 1.8],
    ['bogus', 40],
    [undefined, 40],
  ])('scale %s is %s px a day', (scale, px) => {
    expect(pxPerDay(scale)).toBe(px);
  });

  it('places moments by days from the start', () => {
    const e = { start: localTime(2026, 3, 1), days: 100 };
    expect(xOf(e, localTime(2026, 3, 3), 40)).toBe(80);
    expect(xOf(e, localTime(2026, 3, 1, 12), 40)).toBe(20);
    expect(dayAt(e, 85, 40)).toBe('2026-03-03');
  });

  it('draws bars from the start day to the end day plus one, with their label', () => {
    const e = { start: localTime(2026, 3, 1), days: 100 };
    const bar = barOf(e, [localTime(2026, 3, 2, 10), localTime(2026, 3, 4, 8)], 40, 'Ship');
    expect(bar).toEqual({ left: 40, width: 120, short: false, label: 'Ship: Mar 2 to Mar 4' });
    expect(barOf(e, [localTime(2026, 3, 2), localTime(2026, 3, 2)], 40, '').short).toBe(true);
  });

  it('takes the later of the start and the end property’s span as the end', () => {
    const s = date(localTime(2026, 3, 5));
    expect(timelineSpan(s, date(localTime(2026, 3, 8)))).toEqual([localTime(2026, 3, 5), localTime(2026, 3, 9) - 1]);
    expect(timelineSpan(s, date(localTime(2026, 3, 1)))).toEqual([localTime(2026, 3, 5), localTime(2026, 3, 5)]);
    expect(timelineSpan(s, null)).toEqual([localTime(2026, 3, 5), localTime(2026, 3, 6) - 1]);
    expect(timelineSpan(null, date(localTime(2026, 3, 8)))).toBeNull();
  });
});

describe('timeline ticks', () => {
  const e = { start: localTime(2026, 2, 27), days: 5 };
  const labels = (ppd: number) => timelineTicks(e, ppd).map((t) => `${t.major ? '*' : ''}${t.label}`);

  it.each([
    [40, ['27', '28', '*March 2026', '2', '3', '4']],
    [14, ['*March 2026', '2']],
    [5, ['*March 2026']],
    [1.8, ['*Mar 2026']],
  ])('at %s px a day: %o', (ppd, want) => {
    expect(labels(ppd)).toEqual(want);
  });

  it('keeps the 1st on the day line under its month wherever days are shown', () => {
    const first = (ppd: number) => timelineTicks(e, ppd).find((t) => t.major)?.day;
    expect([first(96), first(40), first(14), first(5)]).toEqual(['1', '1', undefined, undefined]);
    // 1 March 2027 is a Monday, so at 14 px a day it shows its number as well.
    expect(timelineTicks({ start: localTime(2027, 2, 27), days: 4 }, 14).find((t) => t.major)?.day).toBe('1');
  });
});

describe('bar colours', () => {
  const option = (id: string, color: string) => ({ id, name: id, color });
  const select = { id: 's', type: 'select', options: [option('a', 'green'), option('plain', 'default')] };
  const status = { id: 't', type: 'status', options: [option('done', 'purple')] };
  const text = { id: 'x', type: 'text' };
  const props = [text, select, status] as unknown as Parameters<typeof barColour>[1];
  it.each([
    [{ s: 'a', t: 'done' }, 'green'],
    [{ s: 'plain', t: 'done' }, 'purple'],
    [{ s: 'gone', t: 'done' }, 'purple'],
    [{ x: 'a' }, 'blue'],
    [{}, 'blue'],
  ])('a row with %o is filled %s', (values, colour) => {
    expect(barColour({ values }, props)).toBe(colour);
  });
});

describe('moving bars', () => {
  it('turns a single date dragged by its start grip two days earlier into a range ending on its former date', () => {
    expect(applyMove('start', -2, { start: '2026-03-10' }, undefined, false)).toEqual({ start: { start: '2026-03-08', end: '2026-03-10' } });
  });

  it('turns a single date dragged by its end grip into a range ending two days later', () => {
    expect(applyMove('end', 2, { start: '2026-03-10' }, undefined, false)).toEqual({ start: { start: '2026-03-10', end: '2026-03-12' } });
  });

  it.each([
    ['move', 3, { start: '2026-03-10T09:00', end: '2026-03-11T17:00' }, { start: '2026-03-13T09:00', end: '2026-03-14T17:00' }],
    ['move', -1, { start: '2026-03-10', reminder: '1_day' }, { start: '2026-03-09', reminder: '1_day' }],
    ['start', 5, { start: '2026-03-10', end: '2026-03-12' }, { start: '2026-03-12', end: '2026-03-12' }],
    ['end', -5, { start: '2026-03-10', end: '2026-03-12' }, { start: '2026-03-10', end: '2026-03-10' }],
  ] as const)('%s by %s of %o gives %o', (kind, n, value, want) => {
    expect(applyMove(kind, n, value, undefined, false)).toEqual({ start: want });
  });

  it('shifts the two properties separately with an end property, dropping their own ends', () => {
    const s = { start: '2026-03-10', end: '2026-03-11' };
    const e = { start: '2026-03-15T10:00' };
    expect(applyMove('move', 1, s, e, true)).toEqual({ start: { start: '2026-03-11' }, end: { start: '2026-03-16T10:00' } });
    expect(applyMove('start', -1, s, e, true)).toEqual({ start: { start: '2026-03-09' } });
    expect(applyMove('end', 2, s, undefined, true)).toEqual({ end: { start: '2026-03-12' } });
  });

  it('writes nothing for no move or an unreadable start', () => {
    expect(applyMove('move', 0, { start: '2026-03-10' }, undefined, false)).toBeNull();
    expect(applyMove('move', 2, { start: 'soon' }, undefined, false)).toBeNull();
  });

  it('rounds pointer moves to whole days and keeps previews at least a day long', () => {
    expect([daysMoved(59, 40), daysMoved(61, 40), daysMoved(-19, 40)]).toEqual([1, 2, 0]);
    expect(previewBar({ left: 100, width: 80 }, 'start', 200, 40)).toEqual({ left: 140, width: 40 });
    expect(previewBar({ left: 100, width: 80 }, 'end', -200, 40)).toEqual({ left: 100, width: 40 });
    expect(previewBar({ left: 100, width: 80 }, 'move', -30, 40)).toEqual({ left: 70, width: 80 });
  });
});

describe('timeline months', () => {
  it('covers the extent with one span per month, the first cut at the extent start and the last at its end', () => {
    const e = { start: localTime(2026, 2, 20), days: 50 };
    const months = timelineMonths(e, 10);
    expect(months.map((m) => m.label)).toEqual(['February 2026', 'March 2026', 'April 2026']);
    expect(months.map((m) => Math.round(m.x))).toEqual([0, 90, 400]);
    expect(months.map((m) => Math.round(m.width))).toEqual([90, 310, 100]);
  });
  it('shortens the names when days are narrow', () => {
    expect(timelineMonths({ start: localTime(2026, 3, 1), days: 10 }, 1.8).map((m) => m.label)).toEqual(['Mar 2026']);
  });
});
