import { describe, expect, it } from 'vitest';
import { database, property, view } from '../../../compute/records';
import { clampWidth, columnWidth, resizedWidth, tableColumns, visibleAfterColumnDrop, widthsAfterResize } from './columns';

const title = property('title', 'Name', 'title');
const notes = property('notes', 'Notes', 'text');
const score = property('score', 'Score', 'number');
const db = database('db', [title, notes, score]);

describe('table columns', () => {
  it.each([
    [20, 64],
    [1000, 800],
    [63.6, 64],
    [180.4, 180],
    [180.5, 181],
    [NaN, null],
    [Infinity, null],
    ['200', null],
    [undefined, null],
  ])('clampWidth(%s) is %s', (px, want) => {
    expect(clampWidth(px)).toBe(want);
  });

  it('lists the title then the visible properties that exist, with stored or default widths', () => {
    const v = view('v', { visible: ['score', 'gone', 'title', 'notes', 'score'], widths: { title: 300, score: 5000, notes: -3 } });
    expect(tableColumns(db, v).map((c) => [c.property.id, c.width])).toEqual([
      ['title', 300],
      ['score', 800],
      ['notes', 64],
    ]);
  });

  it('falls back to the defaults for odd stored widths', () => {
    const v = view('v', { widths: { title: 'wide', notes: null } as never });
    expect(columnWidth(v, title)).toBe(280);
    expect(columnWidth(v, notes)).toBe(180);
    expect(columnWidth(view('w', { widths: null as never }), notes)).toBe(180);
  });

  it.each([
    [20, 64],
    [1000, 800],
    [250.4, 250],
  ])('resizing to %s px stores %s', (px, stored) => {
    expect(widthsAfterResize(view('v', { widths: { title: 300 } }), notes, px)).toEqual({ title: 300, notes: stored });
  });

  it('stores nothing when the width did not change', () => {
    expect(widthsAfterResize(view('v'), notes, 180.2)).toBeNull();
    expect(widthsAfterResize(view('v', { widths: { notes: 64 } }), notes, 10)).toBeNull();
  });

  it('keeps the live width inside the range', () => {
    expect(resizedWidth(180, -500)).toBe(64);
    expect(resizedWidth(180, 40)).toBe(220);
    expect(resizedWidth(700, 400)).toBe(800);
  });

  it.each([
    [['a', 'b', 'c', 'd'], 'd', 'b', ['a', 'd', 'b', 'c']],
    [['a', 'b', 'c', 'd'], 'a', 'c', ['b', 'a', 'c', 'd']],
    [['a', 'b', 'c'], 'a', 'b', null],
    [['a', 'b', 'c'], 'b', 'b', null],
    [['a', 'b', 'c'], 'x', 'b', null],
    [['a', 'b', 'c'], 'a', 'title', null],
  ])('dropping header %#', (visible, dragged, target, want) => {
    expect(visibleAfterColumnDrop(visible, dragged, target)).toEqual(want);
  });
});
