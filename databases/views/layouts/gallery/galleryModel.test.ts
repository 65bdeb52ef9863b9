import { describe, expect, it } from 'vitest';
import { row } from '../../../compute/records';
import type { Group } from '../../../query/group';
import { galleryColumns, galleryLines, gallerySections } from './galleryModel';

const g = (key: string, n: number, hidden = false): Group => ({
  key,
  label: key,
  color: null,
  rows: Array.from({ length: n }, (_, i) => row(`${key}${i}`, 'db')),
  hidden,
});

describe('gallery sections', () => {
  it('draws one section without groups', () => {
    const rows = [row('a', 'db')];
    expect(gallerySections(rows, null)).toEqual([{ group: null, rows }]);
  });

  it('leaves out hidden groups and an empty "No …" group, but keeps other empty groups', () => {
    const out = gallerySections([], [g('__none__', 0), g('a', 0), g('b', 2, true), g('c', 1)]);
    expect(out.map((s) => s.group?.key)).toEqual(['a', 'c']);
    expect(gallerySections([], [g('__none__', 1)]).map((s) => s.group?.key)).toEqual(['__none__']);
  });
});

describe('gallery lines', () => {
  const shape = (lines: ReturnType<typeof galleryLines>) => lines.map((l) => (l.kind === 'head' ? `#${l.group.key}` : l.rows.map((r) => r.id).join(',') + (l.withNew ? '+' : '')));

  it.each([
    // columns, with "New page", expected lines
    [2, true, ['#a', 'a0,a1', 'a2+', '#b', '+', '#c', 'c0,c1', '+']],
    [2, false, ['#a', 'a0,a1', 'a2', '#b', '#c', 'c0,c1']],
    [3, true, ['#a', 'a0,a1,a2', '+', '#b', '+', '#c', 'c0,c1+']],
    [0, false, ['#a', 'a0', 'a1', 'a2', '#b', '#c', 'c0', 'c1']],
  ])('cuts sections into lines of %i cards (new page: %s)', (columns, withNew, expected) => {
    const sections = gallerySections([], [g('a', 3), g('b', 0), g('c', 2)]);
    for (const once of [false, true]) {
      const lines = galleryLines(sections, columns, withNew, once);
      expect(shape(lines)).toEqual(expected);
      expect(new Set(lines.map((l) => l.key)).size).toBe(lines.length);
    }
  });

  it('keys every line apart when a row stands in two groups', () => {
    const shared = row('s', 'db');
    const both = (key: string): Group => ({ ...g(key, 1), rows: [shared, row(`${key}0`, 'db')] });
    const lines = galleryLines(gallerySections([], [both('a'), both('b')]), 1, false);
    expect(shape(lines)).toEqual(['#a', 's', 'a0', '#b', 's', 'b0']);
    expect(new Set(lines.map((l) => l.key)).size).toBe(lines.length);
  });

  it('draws no heads without groups', () => {
    expect(shape(galleryLines(gallerySections([row('x', 'db')], null), 4, true))).toEqual(['x+']);
  });

  it.each([
    [1000, 240, 12, 4],
    [239, 240, 12, 1],
    [492, 240, 12, 2],
    [491, 240, 12, 1],
  ])('fits cards of %i px across %i px', (width, min, gap, expected) => {
    expect(galleryColumns(width, min, gap)).toBe(expected);
  });
});
