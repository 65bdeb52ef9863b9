import { describe, expect, it } from 'vitest';
import { row } from '../../../compute/records';
import { FIRST_ROWS, loadMore, loadMoreLabel, shownRows } from './rowsShown';

const rows = Array.from({ length: 120 }, (_, i) => row(`r${i}`, 'db'));

describe('rows shown in a table', () => {
  it('shows 50 of 120 with "Load more (70 more)", then all after one click', () => {
    const first = shownRows(rows, FIRST_ROWS, false);
    expect(first.rows).toHaveLength(50);
    expect(first.rows[49].id).toBe('r49');
    expect(loadMoreLabel(first.more)).toBe('Load more (70 more)');
    const after = shownRows(rows, loadMore(FIRST_ROWS), false);
    expect(after.rows).toHaveLength(120);
    expect(after.more).toBe(0);
  });

  it('shows every row of a grouped table', () => {
    expect(shownRows(rows, FIRST_ROWS, true)).toEqual({ rows, more: 0 });
  });

  it.each([
    [50, 50, 0],
    [51, 50, 1],
    [0, 0, 0],
  ])('%s rows under the first limit show %s, %s more', (n, shown, more) => {
    const r = shownRows(rows.slice(0, n), FIRST_ROWS, false);
    expect([r.rows.length, r.more]).toEqual([shown, more]);
  });
});
