import { describe, expect, it } from 'vitest';
import { row } from '../../../compute/records';
import type { Group } from '../../../query/group';
import { boardLanes, cellRows, hiddenGroups, orderAfterDrop, withHidden } from './boardModel';

const g = (key: string, rows: string[] = [], extra: Partial<Group> = {}): Group => ({
  key,
  label: key.toUpperCase(),
  color: null,
  rows: rows.map((id) => row(id, 'db')),
  hidden: false,
  ...extra,
});

describe('board model', () => {
  it('has no lanes without sub-groups', () => {
    expect(boardLanes([g('a'), g('b')])).toBeNull();
    expect(cellRows(g('a', ['r1']), null).map((r) => r.id)).toEqual(['r1']);
  });

  it('makes one lane per visible sub-group key in order of first appearance', () => {
    const columns = [
      g('a', ['1', '2'], { subgroups: [g('y', ['1']), g('x', ['2']), g('h', [], { hidden: true })] }),
      g('b', ['3'], { subgroups: [g('z', ['3']), g('x', [])] }),
    ];
    const lanes = boardLanes(columns)!;
    expect(lanes.map((l) => l.key)).toEqual(['y', 'x', 'z']);
    expect(cellRows(columns[1], lanes[2]).map((r) => r.id)).toEqual(['3']);
    expect(cellRows(columns[1], lanes[0])).toEqual([]);
  });

  it('lists hidden groups', () => {
    expect(hiddenGroups([g('a'), g('done', [], { hidden: true })]).map((x) => x.key)).toEqual(['done']);
    expect(hiddenGroups(null)).toEqual([]);
  });

  it.each([
    ['c', 'a', ['c', 'a', 'b', 'd']],
    ['a', 'd', ['b', 'c', 'a', 'd']],
    ['a', 'a', null],
    ['x', 'a', null],
  ])('dropping column %s on %s orders %o', (dragged, target, want) => {
    expect(orderAfterDrop([g('a'), g('b'), g('c'), g('d', [], { hidden: true })], dragged, target)).toEqual(want);
  });

  it('hides and shows a group key once', () => {
    const spec = { propertyId: 'p', hidden: ['x'], order: [] };
    expect(withHidden(spec, 'done', true).hidden).toEqual(['x', 'done']);
    expect(withHidden(withHidden(spec, 'done', true), 'done', true).hidden).toEqual(['x', 'done']);
    expect(withHidden(spec, 'x', false).hidden).toEqual([]);
    expect(withHidden({ ...spec, hidden: 'bad' as never }, 'x', true).hidden).toEqual(['x']);
  });
});
