import { typeFacts, type Database, type GroupSpec, type OptionColour, type Property, type Row } from '../model/types';
import { compareText, valueText } from '../values/compare';
import { dayDifference, formatPattern, startOfWeek } from '../values/dates';
import { optionById } from '../values/options';
import { idList } from '../values/stored';
import { isDateTyped, isPageTyped, isPersonTyped, type TypedValue } from '../values/typed';
import { propertyValueType } from '../formula/infos';
import type { ValueComputer } from './computerLike';

export const NONE_KEY = '__none__';

/** A key a row falls under, with what the group shows. */
export interface GroupKey {
  readonly key: string;
  readonly label: string;
  readonly color: OptionColour | null;
}

export interface Group extends GroupKey {
  readonly rows: readonly Row[];
  readonly hidden: boolean;
  readonly subgroups?: readonly Group[];
}

const key = (k: string, label: string, color: OptionColour | null = null): GroupKey => ({ key: k, label, color });

/** The relative-date group of a day, from whole days between today and it. */
export function relativeDateKey(start: number, now: number): GroupKey {
  const d = dayDifference(now, start);
  if (d === 0) return key('r3', 'Today');
  if (d === -1) return key('r2', 'Yesterday');
  if (d === 1) return key('r4', 'Tomorrow');
  if (d >= -7 && d <= -2) return key('r1', 'Previous 7 days');
  if (d >= -30 && d <= -8) return key('r0', 'Previous 30 days');
  if (d >= 2 && d <= 7) return key('r5', 'Next 7 days');
  if (d >= 8 && d <= 30) return key('r6', 'Next 30 days');
  return d < -30 ? key('r_', 'Older') : key('r7', 'Later');
}

function dateKey(start: number, spec: GroupSpec, now: () => number): GroupKey {
  switch (spec.granularity ?? 'month') {
    case 'day':
      return key(formatPattern(start, 'YYYY-MM-DD'), formatPattern(start, 'MMM D, YYYY'));
    case 'week': {
      const monday = startOfWeek(start);
      return key(`w${formatPattern(monday, 'YYYY-MM-DD')}`, `Week of ${formatPattern(monday, 'MMM D, YYYY')}`);
    }
    case 'year':
      return key(`y${formatPattern(start, 'YYYY')}`, formatPattern(start, 'YYYY'));
    case 'relative':
      return relativeDateKey(start, now());
    default:
      return key(`m${formatPattern(start, 'YYYY-MM')}`, formatPattern(start, 'MMMM YYYY'));
  }
}

function valueKeys(v: TypedValue, spec: GroupSpec, now: () => number): GroupKey[] {
  if (v === null || v === '' || (Array.isArray(v) && v.length === 0)) return [];
  if (isDateTyped(v)) return [dateKey(v.start, spec, now)];
  if (typeof v === 'number') {
    const b = spec.bucket ?? 0;
    if (b > 0) {
      const low = Math.floor(v / b) * b;
      return [key(`n${low}`, `${valueText(low)} to ${valueText(low + b)}`)];
    }
    return [key(`n${v}`, valueText(v))];
  }
  if (typeof v === 'boolean') return [v ? key('true', 'Checked') : key('false', 'Unchecked')];
  if (Array.isArray(v)) {
    const out: GroupKey[] = [];
    for (const el of v as readonly TypedValue[]) {
      if (el === null) continue;
      if (isPageTyped(el) || isPersonTyped(el)) out.push(key(el.id, valueText(el) || 'Untitled'));
      else out.push(key(`t${valueText(el)}`, valueText(el)));
    }
    return out;
  }
  if (isPageTyped(v) || isPersonTyped(v)) return [key(v.id, valueText(v))];
  return [key(`t${valueText(v)}`, valueText(v))];
}

/** The groups a row falls into for a grouping property ("__none__" when it has no value). */
export function groupKeysOf(_database: Database, row: Row, property: Property, spec: GroupSpec, computer: ValueComputer): GroupKey[] {
  return [...groupKeyer(property, spec, computer)(row)];
}

/** The keys of each row for one grouping, with option keys made once rather than per row. */
function groupKeyer(property: Property, spec: GroupSpec, computer: ValueComputer): (row: Row) => readonly GroupKey[] {
  const none: readonly GroupKey[] = [key(NONE_KEY, `No ${property.name}`)];
  const optionKeys = new Map<string, GroupKey>();
  // The first option of an id wins, as everywhere else.
  for (const o of property.options ?? []) if (!optionKeys.has(o.id)) optionKeys.set(o.id, key(o.id, o.name, o.color));
  switch (property.type) {
    case 'select':
    case 'status': {
      const single = new Map([...optionKeys].map(([id, k]) => [id, [k] as readonly GroupKey[]]));
      return (row) => {
        const id = row.values[property.id];
        return (typeof id === 'string' && single.get(id)) || none;
      };
    }
    case 'multi_select':
      return (row) => {
        const keys: GroupKey[] = [];
        for (const id of idList(row.values[property.id])) {
          const k = optionKeys.get(id);
          if (k && !keys.includes(k)) keys.push(k);
        }
        return keys.length > 0 ? keys : none;
      };
    case 'checkbox': {
      const checked: readonly GroupKey[] = [key('true', 'Checked')];
      const unchecked: readonly GroupKey[] = [key('false', 'Unchecked')];
      return (row) => (computer.value(row, property) === true ? checked : unchecked);
    }
    default: {
      // Only relative-date groups read the clock, so other groupings stay kept across moments.
      const now = () => computer.now;
      return (row) => {
        const keys = valueKeys(computer.value(row, property), spec, now);
        return keys.length > 0 ? keys : none;
      };
    }
  }
}

/** Groups that exist even without rows, in their own order. */
export function knownGroups(_database: Database, property: Property): GroupKey[] {
  const options = property.options ?? [];
  switch (property.type) {
    case 'select':
    case 'multi_select':
      return options.map((o) => key(o.id, o.name, o.color));
    case 'status': {
      const groups = [...(property.statusGroups ?? [])];
      const rank = (id: string) => {
        const at = ['todo', 'in_progress', 'complete'].indexOf(id);
        return at < 0 ? 3 : at;
      };
      groups.sort((a, b) => rank(a.id) - rank(b.id));
      const ordered: GroupKey[] = [];
      const placed = new Set<string>();
      for (const g of groups) {
        for (const id of g.optionIds) {
          const option = optionById(property, id);
          if (option && !placed.has(id)) {
            placed.add(id);
            ordered.push(key(option.id, option.name, option.color));
          }
        }
      }
      for (const o of options) if (!placed.has(o.id)) ordered.push(key(o.id, o.name, o.color));
      return ordered;
    }
    case 'checkbox':
      return [key('false', 'Unchecked'), key('true', 'Checked')];
    default:
      return [];
  }
}

// Number keys by value, other keys as plain strings (so "r_" for Older sorts last).
function compareGroupKeys(a: string, b: string): number {
  if (a.startsWith('n') && b.startsWith('n')) {
    const x = Number(a.slice(1));
    const y = Number(b.slice(1));
    if (!Number.isNaN(x) && !Number.isNaN(y)) return x - y;
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

interface Building {
  key: string;
  label: string;
  color: OptionColour | null;
  rows: Row[];
}

/** Groups rows by a property; rows keep their order inside every group. */
export function groupRows(database: Database, rows: readonly Row[], spec: GroupSpec, computer: ValueComputer): Group[] {
  const property = database.properties.find((p) => p.id === spec.propertyId);
  if (!property) return [{ key: NONE_KEY, label: 'All', color: null, rows: [...rows], hidden: false }];
  const known = knownGroups(database, property);
  const byKey = new Map<string, Building>();
  const order: Building[] = [];
  const add = (k: GroupKey): Building => {
    let g = byKey.get(k.key);
    if (!g) {
      g = { key: k.key, label: k.label, color: k.color, rows: [] };
      byKey.set(k.key, g);
      order.push(g);
    }
    return g;
  };
  add(key(NONE_KEY, `No ${property.name}`));
  for (const k of known) add(k);
  const keysOf = groupKeyer(property, spec, computer);
  for (const row of rows) for (const k of keysOf(row)) add(k).rows.push(row);

  let groups = order;
  const sorted = spec.sort === 'asc' || spec.sort === 'desc';
  if (known.length === 0 || sorted) {
    const [none, ...rest] = groups;
    // Dates (formulas and rollups of dates too) and numbers order by key, the rest by label.
    const byKeys = typeFacts(property.type).dateLike || propertyValueType(database, property) === 'date';
    rest.sort((a, b) =>
      byKeys || (a.key.startsWith('n') && b.key.startsWith('n')) ? compareGroupKeys(a.key, b.key) : compareText(a.label, b.label),
    );
    if (spec.sort === 'desc') rest.reverse();
    groups = [none, ...rest];
  }
  if (spec.order.length > 0 && !sorted) {
    const position = new Map(spec.order.map((k, i) => [k, i]));
    groups = groups
      .map((g, i) => ({ g, i, p: position.get(g.key) ?? Infinity }))
      .sort((a, b) => a.p - b.p || a.i - b.i)
      .map((x) => x.g);
  }
  const hidden = new Set(spec.hidden);
  const listed = new Set(spec.order);
  return groups
    .filter((g) => !(g.key === NONE_KEY && g.rows.length === 0 && !listed.has(NONE_KEY)))
    .filter((g) => !(spec.hideEmptyGroups && g.rows.length === 0))
    .map((g) => ({ key: g.key, label: g.label, color: g.color, rows: g.rows, hidden: hidden.has(g.key) }));
}
