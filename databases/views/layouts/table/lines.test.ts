import { describe, expect, it } from 'vitest';
import { row } from '../../../compute/records';
import type { Group } from '../../../query/group';
import { collapseKey } from '../shared/groups';
import { tableLines, toggled } from './lines';

const r = (id: string) => row(id, 'db', {}, id);
const group = (key: string, rows: string[], extra: Partial<Group> = {}): Group => ({ key, label: key, color: null, rows: rows.map(r), hidden: false, ...extra });
const shape = (lines: ReturnType<typeof tableLines>['lines']) => lines.map((l) => (l.kind === 'row' ? l.row.id : `[${l.depth}:${l.group.key}${l.collapsed ? '+' : ''}]`));

describe('table lines', () => {
  it('cuts an ungrouped table at the limit', () => {
    const out = tableLines(['a', 'b', 'c'].map(r), null, new Set(), 2);
    expect(shape(out.lines)).toEqual(['a', 'b']);
    expect(out.more).toBe(1);
  });

  it('draws groups with their rows, leaves hidden groups out and folds collapsed ones', () => {
    const groups = [group('x', ['a', 'b']), group('y', ['c'], { hidden: true }), group('z', ['d'])];
    expect(shape(tableLines([], groups, new Set(), 1).lines)).toEqual(['[0:x]', 'a', 'b', '[0:z]', 'd']);
    expect(shape(tableLines([], groups, new Set([collapseKey('x')]), 1).lines)).toEqual(['[0:x+]', '[0:z]', 'd']);
  });

  it('draws sub-groups under their group, each foldable', () => {
    const groups = [group('x', ['a', 'b', 'c'], { subgroups: [group('p', ['a']), group('q', ['b', 'c']), group('h', ['d'], { hidden: true })] })];
    expect(shape(tableLines([], groups, new Set(), 50).lines)).toEqual(['[0:x]', '[1:p]', 'a', '[1:q]', 'b', 'c']);
    expect(shape(tableLines([], groups, new Set([collapseKey('x', 'q')]), 50).lines)).toEqual(['[0:x]', '[1:p]', 'a', '[1:q+]']);
  });

  it.each([
    ['two groups', ['a', 'b'], [group('A', ['a', 'b']), group('B', ['a'])], 3],
    ['two sub-groups of one group', ['a', 'b'], [group('A', ['a', 'b'], { subgroups: [group('p', ['a', 'b']), group('q', ['a'])] })], 3],
    ['one group each', ['a', 'b', 'c'], [group('A', ['a', 'b']), group('B', ['c'])], 3],
  ])('gives every line its own key, a row in %s as well', (_name, rows, groups, count) => {
    const lines = tableLines(rows.map(r), groups, new Set(), 50).lines.filter((l) => l.kind === 'row');
    expect(lines).toHaveLength(count);
    expect(new Set(lines.map((l) => l.key)).size).toBe(count);
  });

  it('toggles a key in a copy', () => {
    const a = new Set(['k']);
    expect([...toggled(a, 'k')]).toEqual([]);
    expect([...toggled(a, 'j')]).toEqual(['k', 'j']);
    expect([...a]).toEqual(['k']);
  });
});
