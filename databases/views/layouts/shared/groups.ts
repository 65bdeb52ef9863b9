// Groups as the table, list and board draw them: which show, what their
// controls say, and the values a row made inside one starts with.
import type { Database, Property, View } from '../../../model/types';
import type { Group } from '../../../query/group';
import { valuesForNewRowInGroup } from '../../../query/move';

/** The groups drawn: hidden ones are left out. */
export function visibleGroups(groups: readonly Group[] | null | undefined): Group[] {
  return (groups ?? []).filter((g) => !g.hidden);
}

export function toggleLabel(label: string, collapsed: boolean): string {
  return `${collapsed ? 'Expand' : 'Collapse'} ${label}`;
}

export function newInGroupLabel(label: string): string {
  return `New page in ${label}`;
}

/** The key under which a group's (or a sub-group's) collapsed state is remembered. */
export function collapseKey(groupKey: string, subKey?: string): string {
  return subKey === undefined ? `g:${groupKey}` : `s:${groupKey}\u0000${subKey}`;
}

/** The grouping and sub-grouping properties of a view that still exist. */
export function groupingProperties(database: Database, view: Pick<View, 'groupBy' | 'subGroupBy'>): { group: Property | null; sub: Property | null } {
  const find = (id: unknown) => (typeof id === 'string' ? (database.properties.find((p) => p.id === id) ?? null) : null);
  const group = find(view.groupBy?.propertyId);
  const sub = group ? find(view.subGroupBy?.propertyId) : null;
  return { group, sub: sub && sub.id !== group?.id ? sub : null };
}

/** The values a row made in a group (and sub-group) starts with. */
export function valuesForGroups(database: Database, view: Pick<View, 'groupBy' | 'subGroupBy'>, groupKey: string | null, subKey?: string | null): Record<string, unknown> {
  const { group, sub } = groupingProperties(database, view);
  return {
    ...(group && groupKey !== null ? valuesForNewRowInGroup(group, groupKey) : {}),
    ...(sub && subKey !== null && subKey !== undefined ? valuesForNewRowInGroup(sub, subKey) : {}),
  };
}

/** The row count a group header shows: every row of the group. */
export function groupCount(group: Pick<Group, 'rows'>): number {
  return group.rows.length;
}

/**
 * Whether each row of a view's result stands in at most one group (and one
 * sub-group): true unless a multi-valued grouping puts a row in two. Groups,
 * hidden ones too, are counted against the rows, with no set of ids built.
 */
export function eachRowOnce(rows: readonly unknown[], groups: readonly Group[] | null): boolean {
  if (!groups) return true;
  let n = 0;
  for (const g of groups) {
    if (g.subgroups) for (const sub of g.subgroups) n += sub.rows.length;
    else n += g.rows.length;
  }
  return n <= rows.length;
}
