import type { Database, FilterGroup, FilterItem, FilterRule, Property, Row } from '../model/types';
import { valueText } from '../values/compare';
import { addDays, dateSpan, parseStoredDate } from '../values/dates';
import { readDecimal } from '../values/numbers';
import { idList } from '../values/stored';
import { isDateTyped, type TypedValue } from '../values/typed';
import type { ValueComputer } from './computerLike';
import { filterKind } from './operators';
import { relativeDay, withinRange } from './relativeDates';

export interface FilterContext {
  readonly computer: ValueComputer;
  /** The viewer's id, standing for "me" in person rules. */
  readonly me?: string;
}

const ALWAYS_ACTIVE = new Set(['is_empty', 'is_not_empty', 'is_checked', 'is_not_checked']);

const isEmptyValue = (v: unknown): boolean => v === null || v === undefined || v === '' || (Array.isArray(v) && v.length === 0);

/** Whether a rule filters at all: emptiness tests always do, others only with a value. */
export function isActive(rule: FilterRule): boolean {
  return ALWAYS_ACTIVE.has(rule.operator) || !isEmptyValue(rule.value);
}

/** Counts the rules of a filter at every depth (0 for none). */
export function countRules(group: FilterGroup | null | undefined): number {
  if (!group) return 0;
  let n = 0;
  for (const item of group.items) n += item.kind === 'group' ? countRules(item) : 1;
  return n;
}

/** Whether a row passes a filter tree; no filter and empty groups pass everything. */
export function filterMatches(database: Database, row: Row, group: FilterGroup | null | undefined, context: FilterContext): boolean {
  return filterTest(database, group, context)(row);
}

export type RowTest = (row: Row) => boolean;

const PASS: RowTest = () => true;

/**
 * A filter tree turned into one test, with each rule's property and kind looked
 * up once: the view engine runs it over every row.
 */
export function filterTest(database: Database, group: FilterGroup | null | undefined, context: FilterContext): RowTest {
  if (!group || group.items.length === 0) return PASS;
  // Tests are pure, so order does not change the answer: rules reading only
  // stored values run first and spare formula work on rows they reject.
  const cheap: RowTest[] = [];
  const costly: RowTest[] = [];
  for (const item of group.items as readonly FilterItem[]) {
    const test = item.kind === 'group' ? filterTest(database, item, context) : ruleTest(database, item, context);
    (readsStoredOnly(database, item) ? cheap : costly).push(test);
  }
  const tests = [...cheap, ...costly];
  // Plain loops: no closure made per row.
  if (group.op === 'or') {
    return (row) => {
      for (let i = 0; i < tests.length; i++) if (tests[i](row)) return true;
      return false;
    };
  }
  return (row) => {
    for (let i = 0; i < tests.length; i++) if (!tests[i](row)) return false;
    return true;
  };
}

/** Whether a filter item's test reads row records only, never the computer. */
function readsStoredOnly(database: Database, item: FilterItem): boolean {
  if (item.kind === 'group') return item.items.every((i) => readsStoredOnly(database, i));
  const property = database.properties.find((p) => p.id === item.propertyId);
  if (!property || !isActive(item)) return true;
  if (item.operator === 'is_empty' || item.operator === 'is_not_empty') return false;
  const kind = filterKind(database, property);
  return kind === 'select' || kind === 'status' || kind === 'multi';
}

/** The rule's value as a list of ids (a single id is accepted). */
function ruleIds(value: unknown): string[] {
  if (typeof value === 'string') return value === '' ? [] : [value];
  return idList(value);
}

/** The start of the day a date rule names, or null when it does not read; `now` is asked only for a relative day. */
export function ruleDay(value: unknown, now: number | (() => number)): number | null {
  if (value && typeof value === 'object' && !Array.isArray(value)) {
    const v = value as { relative?: unknown; date?: unknown };
    if (typeof v.relative === 'string') return relativeDay(v.relative, typeof now === 'function' ? now() : now);
    if (typeof v.date === 'string') return parseStoredDate(v.date.slice(0, 10));
    return null;
  }
  return typeof value === 'string' ? parseStoredDate(value.slice(0, 10)) : null;
}

/** Whether one row passes one rule. Rules on deleted properties and inactive rules pass. */
export function ruleMatches(database: Database, row: Row, rule: FilterRule, context: FilterContext): boolean {
  return ruleTest(database, rule, context)(row);
}

/** One rule as a test over rows; the rule's own value is read once, not per row. */
export function ruleTest(database: Database, rule: FilterRule, context: FilterContext): RowTest {
  const property = database.properties.find((p) => p.id === rule.propertyId);
  if (!property || !isActive(rule)) return PASS;
  const kind = filterKind(database, property);
  const { computer, me } = context;
  const value = (row: Row) => computer.value(row, property);
  if (rule.operator === 'is_empty') {
    return kind === 'checkbox' ? (row) => value(row) !== true : (row) => isEmptyValue(value(row));
  }
  if (rule.operator === 'is_not_empty') {
    return kind === 'checkbox' ? (row) => value(row) === true : (row) => !isEmptyValue(value(row));
  }
  switch (kind) {
    case 'text':
      return textTest(rule, value);
    case 'number':
      return numberTest(rule, value);
    case 'select':
    case 'status':
      return optionTest(property, rule);
    case 'multi':
      return multiTest(property, rule, me);
    case 'checkbox':
      if (rule.operator === 'is_checked') return (row) => value(row) === true;
      if (rule.operator === 'is_not_checked') return (row) => value(row) !== true;
      return PASS;
    case 'date':
      // The clock is read only by rules on relative dates, so views on fixed dates stay kept across moments.
      return dateTest(rule, value, () => computer.now);
    default:
      return PASS;
  }
}

type Read = (row: Row) => TypedValue;

function textTest(rule: FilterRule, value: Read): RowTest {
  const b = (typeof rule.value === 'string' ? rule.value : valueText(rule.value as TypedValue)).toLowerCase();
  const text = (row: Row) => valueText(value(row)).toLowerCase();
  switch (rule.operator) {
    case 'is':
      return (row) => text(row) === b;
    case 'is_not':
      return (row) => text(row) !== b;
    case 'contains':
      return (row) => text(row).includes(b);
    case 'does_not_contain':
      return (row) => !text(row).includes(b);
    case 'starts_with':
      return (row) => text(row).startsWith(b);
    case 'ends_with':
      return (row) => text(row).endsWith(b);
    default:
      return PASS;
  }
}

/** A rule's number: a number, or text that reads as one. */
export function ruleNumber(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string') return readDecimal(value.trim());
  return null;
}

const NUMBER_TESTS: Readonly<Record<string, (v: number, b: number) => boolean>> = {
  eq: (v, b) => v === b,
  neq: (v, b) => v !== b,
  gt: (v, b) => v > b,
  lt: (v, b) => v < b,
  gte: (v, b) => v >= b,
  lte: (v, b) => v <= b,
};

function numberTest(rule: FilterRule, value: Read): RowTest {
  const b = ruleNumber(rule.value);
  const compare = Object.hasOwn(NUMBER_TESTS, rule.operator) ? NUMBER_TESTS[rule.operator] : undefined;
  if (b === null || !compare) return PASS;
  const neq = rule.operator === 'neq';
  return (row) => {
    const v = value(row);
    return typeof v === 'number' ? compare(v, b) : neq;
  };
}

function optionTest(property: Property, rule: FilterRule): RowTest {
  const stored = (row: Row): string | null => {
    const s = row.values[property.id];
    return typeof s === 'string' ? s : null;
  };
  if (rule.operator === 'status_group_is') {
    // An option's group is the first group holding it.
    const groupOf = new Map<string, string>();
    for (const g of property.statusGroups ?? []) for (const id of g.optionIds) if (!groupOf.has(id)) groupOf.set(id, g.id);
    return (row) => {
      const s = stored(row);
      return s !== null && groupOf.get(s) === rule.value;
    };
  }
  const existing = new Set((property.options ?? []).map((o) => o.id));
  const wanted = new Set(ruleIds(rule.value).filter((id) => existing.has(id)));
  const chosen = (row: Row) => {
    const s = stored(row);
    return s !== null && wanted.has(s);
  };
  if (rule.operator === 'is') return chosen;
  if (rule.operator === 'is_not') return (row) => !chosen(row);
  return PASS;
}

function rowIds(property: Property, row: Row): string[] {
  if (property.type === 'created_by') return row.createdBy ? [row.createdBy] : [];
  if (property.type === 'last_edited_by') return row.editedBy ? [row.editedBy] : [];
  return idList(row.values[property.id]);
}

function multiTest(property: Property, rule: FilterRule, me: string | undefined): RowTest {
  const wanted = ruleIds(rule.value).map((id) => (id === 'me' && me ? me : id));
  const some = (row: Row) => {
    const have = rowIds(property, row);
    return wanted.some((id) => have.includes(id));
  };
  if (rule.operator === 'contains') return some;
  if (rule.operator === 'does_not_contain') return (row) => !some(row);
  return PASS;
}

function dateTest(rule: FilterRule, value: Read, now: () => number): RowTest {
  const span = (row: Row): [number, number] | null => {
    const v = value(row);
    return isDateTyped(v) ? dateSpan(v) : null;
  };
  if (rule.operator === 'is_within') {
    const range = typeof rule.value === 'string' ? withinRange(rule.value, now()) : null;
    return (row) => {
      const se = span(row);
      if (!se) return false;
      return range === null || (se[1] >= range[0] && se[0] <= range[1]);
    };
  }
  const d = ruleDay(rule.value, now);
  const dEnd = d === null ? 0 : addDays(d, 1) - 1;
  const test = (s: number, e: number): boolean => {
    if (d === null) return true;
    switch (rule.operator) {
      case 'is':
        return s <= dEnd && e >= d;
      case 'is_before':
        return s < d;
      case 'is_after':
        return s > dEnd;
      case 'is_on_or_before':
        return s <= dEnd;
      case 'is_on_or_after':
        return e >= d;
      default:
        return true;
    }
  };
  return (row) => {
    const se = span(row);
    return se !== null && test(se[0], se[1]);
  };
}
