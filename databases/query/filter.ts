import type { Database, FilterGroup, FilterItem, FilterRule, Property, Row } from '../model/types';
import { valueText } from '../values/compare';
import { addDays, dateSpan, parseStoredDate } from '../values/dates';
import { readDecimal } from '../values/numbers';
import { optionById, statusGroupOf } from '../values/options';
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
  const tests = group.items.map((item: FilterItem) =>
    item.kind === 'group' ? filterTest(database, item, context) : ruleTest(database, item, context),
  );
  if (group.op === 'or') return (row) => tests.some((t) => t(row));
  return (row) => tests.every((t) => t(row));
}

/** The rule's value as a list of ids (a single id is accepted). */
function ruleIds(value: unknown): string[] {
  if (typeof value === 'string') return value === '' ? [] : [value];
  return idList(value);
}

/** The start of the day a date rule names, or null when it does not read. */
export function ruleDay(value: unknown, now: number): number | null {
  if (value && typeof value === 'object' && !Array.isArray(value)) {
    const v = value as { relative?: unknown; date?: unknown };
    if (typeof v.relative === 'string') return relativeDay(v.relative, now);
    if (typeof v.date === 'string') return parseStoredDate(v.date.slice(0, 10));
    return null;
  }
  return typeof value === 'string' ? parseStoredDate(value.slice(0, 10)) : null;
}

/** Whether one row passes one rule. Rules on deleted properties and inactive rules pass. */
export function ruleMatches(database: Database, row: Row, rule: FilterRule, context: FilterContext): boolean {
  return ruleTest(database, rule, context)(row);
}

/** One rule as a test over rows. */
export function ruleTest(database: Database, rule: FilterRule, context: FilterContext): RowTest {
  const property = database.properties.find((p) => p.id === rule.propertyId);
  if (!property || !isActive(rule)) return PASS;
  const kind = filterKind(database, property);
  const { computer, me } = context;
  return (row) => {
    const v = computer.value(row, property);
    if (rule.operator === 'is_empty') return kind === 'checkbox' ? v !== true : isEmptyValue(v);
    if (rule.operator === 'is_not_empty') return kind === 'checkbox' ? v === true : !isEmptyValue(v);
    switch (kind) {
      case 'text':
        return textMatches(rule, v);
      case 'number':
        return numberMatches(rule, v);
      case 'select':
      case 'status':
        return optionMatches(property, row, rule);
      case 'multi':
        return multiMatches(property, row, rule, me);
      case 'checkbox':
        if (rule.operator === 'is_checked') return v === true;
        if (rule.operator === 'is_not_checked') return v !== true;
        return true;
      case 'date':
        return dateMatches(rule, v, computer.now);
      default:
        return true;
    }
  };
}

function textMatches(rule: FilterRule, v: TypedValue): boolean {
  const a = valueText(v).toLowerCase();
  const b = (typeof rule.value === 'string' ? rule.value : valueText(rule.value as TypedValue)).toLowerCase();
  switch (rule.operator) {
    case 'is':
      return a === b;
    case 'is_not':
      return a !== b;
    case 'contains':
      return a.includes(b);
    case 'does_not_contain':
      return !a.includes(b);
    case 'starts_with':
      return a.startsWith(b);
    case 'ends_with':
      return a.endsWith(b);
    default:
      return true;
  }
}

/** A rule's number: a number, or text that reads as one. */
export function ruleNumber(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string') return readDecimal(value.trim());
  return null;
}

function numberMatches(rule: FilterRule, v: TypedValue): boolean {
  const b = ruleNumber(rule.value);
  if (b === null) return true;
  if (typeof v !== 'number') return rule.operator === 'neq';
  switch (rule.operator) {
    case 'eq':
      return v === b;
    case 'neq':
      return v !== b;
    case 'gt':
      return v > b;
    case 'lt':
      return v < b;
    case 'gte':
      return v >= b;
    case 'lte':
      return v <= b;
    default:
      return true;
  }
}

function optionMatches(property: Property, row: Row, rule: FilterRule): boolean {
  const stored = row.values[property.id];
  const s = typeof stored === 'string' ? stored : null;
  if (rule.operator === 'status_group_is') return s !== null && statusGroupOf(property, s)?.id === rule.value;
  const chosen = s !== null && optionById(property, s) !== null && ruleIds(rule.value).includes(s);
  if (rule.operator === 'is') return chosen;
  if (rule.operator === 'is_not') return !chosen;
  return true;
}

function rowIds(property: Property, row: Row): string[] {
  if (property.type === 'created_by') return row.createdBy ? [row.createdBy] : [];
  if (property.type === 'last_edited_by') return row.editedBy ? [row.editedBy] : [];
  return idList(row.values[property.id]);
}

function multiMatches(property: Property, row: Row, rule: FilterRule, me: string | undefined): boolean {
  const have = new Set(rowIds(property, row));
  const wanted = ruleIds(rule.value).map((id) => (id === 'me' && me ? me : id));
  const some = wanted.some((id) => have.has(id));
  if (rule.operator === 'contains') return some;
  if (rule.operator === 'does_not_contain') return !some;
  return true;
}

function dateMatches(rule: FilterRule, v: TypedValue, now: number): boolean {
  if (!isDateTyped(v)) return false;
  const [s, e] = dateSpan(v);
  if (rule.operator === 'is_within') {
    const range = typeof rule.value === 'string' ? withinRange(rule.value, now) : null;
    return range === null || (e >= range[0] && s <= range[1]);
  }
  const d = ruleDay(rule.value, now);
  if (d === null) return true;
  const dEnd = addDays(d, 1) - 1;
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
}
