// The board's arithmetic: lanes of sub-groups, hidden groups, and the group
// order and hidden lists a header drag or "Hide group" stores.
import type { GroupSpec, OptionColour, Row } from '../../../model/types';
import type { Group } from '../../../query/group';
import { visibleGroups } from '../shared/groups';

export const NO_GROUPING = 'Choose a property to group the board by in the view settings.';

export interface Lane {
  readonly key: string;
  readonly label: string;
  readonly color: OptionColour | null;
}

/** One lane per distinct visible sub-group key, in order of first appearance across the columns; null without sub-groups. */
export function boardLanes(columns: readonly Group[]): Lane[] | null {
  if (!columns.some((g) => g.subgroups)) return null;
  const lanes: Lane[] = [];
  for (const g of columns) {
    for (const s of visibleGroups(g.subgroups)) {
      if (!lanes.some((l) => l.key === s.key)) lanes.push({ key: s.key, label: s.label, color: s.color });
    }
  }
  return lanes;
}

/** The rows of a column inside a lane (all its rows without lanes). */
export function cellRows(column: Group, lane: Lane | null): readonly Row[] {
  if (!lane) return column.rows;
  return column.subgroups?.find((s) => s.key === lane.key)?.rows ?? [];
}

export function hiddenGroups(groups: readonly Group[] | null | undefined): Group[] {
  return (groups ?? []).filter((g) => g.hidden);
}

/** `groupBy.order` after dropping a column header on another: every key, the dragged one just before the target. */
export function orderAfterDrop(groups: readonly Group[], dragged: string, target: string): string[] | null {
  const keys = groups.map((g) => g.key);
  if (dragged === target || !keys.includes(dragged) || !keys.includes(target)) return null;
  const rest = keys.filter((k) => k !== dragged);
  rest.splice(rest.indexOf(target), 0, dragged);
  return rest;
}

/** The grouping with a key hidden or shown again. */
export function withHidden(spec: GroupSpec, key: string, hidden: boolean): GroupSpec {
  const list = (Array.isArray(spec.hidden) ? spec.hidden : []).filter((k) => k !== key);
  return { ...spec, hidden: hidden ? [...list, key] : list };
}

export function optionsLabel(label: string): string {
  return `Options for ${label}`;
}

export function showLabel(label: string): string {
  return `Show ${label}`;
}
