import { describe, expect, it } from 'vitest';
import { row } from '../../../compute/records';
import type { Group } from '../../../query/group';
import { gallerySections } from './galleryModel';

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
