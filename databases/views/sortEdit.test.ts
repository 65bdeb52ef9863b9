import { describe, expect, it } from 'vitest';
import type { SortRule } from '../model/types';
import { DB } from '../query/testDatabase';
import { addSort, moveSort, remainingSortProperties, removeSort, setSortDirection, setSortProperty, sortChipLabel, sortLineChoices } from './sortEdit';

const s = (propertyId: string, direction: 'asc' | 'desc' = 'asc'): SortRule => ({ propertyId, direction });
const ids = (list: readonly SortRule[]) => list.map((x) => `${x.propertyId}:${x.direction}`);

describe('editing sorts', () => {
  const sorts = [s('score'), s('notes', 'desc'), s('due')];

  it('adds ascending, once per property', () => {
    expect(ids(addSort([], 'score'))).toEqual(['score:asc']);
    expect(ids(addSort(sorts, 'score'))).toEqual(ids(sorts));
  });

  it.each([
    [1, -1, ['notes:desc', 'score:asc', 'due:asc']],
    [1, 1, ['score:asc', 'due:asc', 'notes:desc']],
    [0, -1, ['score:asc', 'notes:desc', 'due:asc']],
    [2, 1, ['score:asc', 'notes:desc', 'due:asc']],
  ] as const)('moves the sort at %i by %i', (index, delta, expected) => {
    expect(ids(moveSort(sorts, index, delta))).toEqual(expected);
  });

  it('removes, changes the direction, and changes the property unless another line has it', () => {
    expect(ids(removeSort(sorts, 1))).toEqual(['score:asc', 'due:asc']);
    expect(ids(setSortDirection(sorts, 0, 'desc'))[0]).toBe('score:desc');
    expect(ids(setSortProperty(sorts, 0, 'priority'))[0]).toBe('priority:asc');
    expect(ids(setSortProperty(sorts, 0, 'notes'))).toEqual(ids(sorts));
  });

  it('offers the properties not yet sorted on (never buttons), a line its own as well', () => {
    const remaining = remainingSortProperties(DB, sorts).map((p) => p.id);
    expect(remaining).not.toContain('score');
    expect(remaining).not.toContain('button');
    expect(remaining).toContain('title');
    const line = sortLineChoices(DB, sorts, 1).map((p) => p.id);
    expect(line).toContain('notes');
    expect(line).not.toContain('score');
  });

  it('labels chips with arrows and skips sorts on deleted properties', () => {
    expect(sortChipLabel(DB, s('score'))).toBe('Score ↑');
    expect(sortChipLabel(DB, s('notes', 'desc'))).toBe('Notes ↓');
    expect(sortChipLabel(DB, s('gone'))).toBeNull();
  });
});
