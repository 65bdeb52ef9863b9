// The lines a table (or list) draws, top to bottom: group headers, sub-group
// headers and rows, with collapsed groups folded and ungrouped tables cut at the limit.
import type { Row } from '../../../model/types';
import type { Group } from '../../../query/group';
import { collapseKey, eachRowOnce, visibleGroups } from '../shared/groups';
import { shownRows } from './rowsShown';

export const GROUP_INDENT = 20;

export type Line =
  | { readonly kind: 'group'; readonly key: string; readonly group: Group; readonly depth: 0 | 1; readonly collapsed: boolean; readonly groupKey: string; readonly subKey: string | null }
  | { readonly kind: 'row'; readonly key: string; readonly row: Row; readonly groupKey: string | null; readonly subKey: string | null };

export interface Lines {
  readonly lines: readonly Line[];
  /** Rows of an ungrouped table not drawn yet. */
  readonly more: number;
}

/**
 * A row's line. Its first line is keyed by the row id alone, a further one (a
 * row in two groups) by its place as well: keys are looked up in maps once per
 * line, and a string made by joining costs far more to hash than the id as stored.
 */
function rowLine(row: Row, groupKey: string | null, subKey: string | null, seen: Set<string> | null): Line {
  const again = seen !== null && seen.has(row.id);
  seen?.add(row.id);
  return { kind: 'row', key: again ? `${groupKey ?? ''}\u0000${subKey ?? ''}\u0000${row.id}` : row.id, row, groupKey, subKey };
}

/** Every line of a table; a row in two groups (multi-select) gets a line in each. */
export function tableLines(rows: readonly Row[], groups: readonly Group[] | null, collapsed: ReadonlySet<string>, limit: number): Lines {
  if (!groups) {
    const shown = shownRows(rows, limit, false);
    return { lines: shown.rows.map((r) => rowLine(r, null, null, null)), more: shown.more };
  }
  const lines: Line[] = [];
  // Only a row standing in two groups needs its place in a later line's key.
  const seen = eachRowOnce(rows, groups) ? null : new Set<string>();
  for (const group of visibleGroups(groups)) {
    const gKey = collapseKey(group.key);
    const folded = collapsed.has(gKey);
    lines.push({ kind: 'group', key: gKey, group, depth: 0, collapsed: folded, groupKey: group.key, subKey: null });
    if (folded) continue;
    if (group.subgroups) {
      for (const sub of visibleGroups(group.subgroups)) {
        const sKey = collapseKey(group.key, sub.key);
        const subFolded = collapsed.has(sKey);
        lines.push({ kind: 'group', key: sKey, group: sub, depth: 1, collapsed: subFolded, groupKey: group.key, subKey: sub.key });
        if (!subFolded) for (const r of sub.rows) lines.push(rowLine(r, group.key, sub.key, seen));
      }
    } else {
      for (const r of group.rows) lines.push(rowLine(r, group.key, null, seen));
    }
  }
  return { lines, more: 0 };
}

/** The set after toggling one key. */
export function toggled(set: ReadonlySet<string>, key: string): Set<string> {
  const next = new Set(set);
  if (next.has(key)) next.delete(key);
  else next.add(key);
  return next;
}
