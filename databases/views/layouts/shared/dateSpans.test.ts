import { describe, expect, it } from 'vitest';
import { storedDateTyped } from '../../../values/typedValue';
import { spanOf, storedSpan } from './dateSpans';

describe('storedSpan', () => {
  it.each([
    ['a day', { start: '2026-03-04' }],
    ['a day with a time', { start: '2026-03-04T09:30' }],
    ['a range of days', { start: '2026-03-04', end: '2026-03-09' }],
    ['a timed range', { start: '2026-03-04T09:30', end: '2026-03-04T11:00' }],
    ['an unreadable end', { start: '2026-03-04', end: 'soon' }],
    ['an end that is not text', { start: '2026-03-04', end: 7 }],
    ['a null end', { start: '2026-03-04', end: null }],
    ['an unreadable start', { start: 'March' }],
    ['no start', { end: '2026-03-04' }],
    ['a bare string', '2026-03-04'],
    ['nothing', null],
    ['a list', [{ start: '2026-03-04' }]],
  ])('reads %s as the typed value would, the first time and from memory', (_name, raw) => {
    const expected = spanOf(storedDateTyped(raw));
    expect(storedSpan(raw)).toEqual(expected);
    expect(storedSpan(raw)).toEqual(expected);
  });
  it('tells apart values that share a start', () => {
    expect(storedSpan({ start: '2026-03-04', end: '2026-03-05' })).not.toEqual(storedSpan({ start: '2026-03-04' }));
  });
});
