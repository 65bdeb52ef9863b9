// Editing a view's filter tree. Every edit returns a new root; the panel stores
// the whole tree after each one, and a root without items is stored as no filter.
import { newId } from '../../core/shared/newId';
import { typeFacts, type Database, type FilterGroup, type FilterItem, type FilterRule, type FilterValue, type Property, type Row } from '../model/types';
import { filterKind, newRule, type FilterKind } from '../query/operators';
import { RELATIVE_DATES } from '../query/relativeDates';
import { writeStoredDate } from '../values/dates';

export const ROOT_ID = 'root';

/** The root the panel edits: the view's filter, or an empty "and" group. */
export function editableRoot(filter: FilterGroup | null | undefined): FilterGroup {
  if (filter && filter.kind === 'group' && Array.isArray(filter.items)) return filter;
  return { kind: 'group', id: ROOT_ID, op: 'and', items: [] };
}

/** What is stored for a root: null when it holds nothing. */
export function storedFilter(root: FilterGroup): FilterGroup | null {
  return root.items.length === 0 ? null : root;
}

/** Properties a rule may be on: all but buttons. */
export function filterableProperties(database: Database): Property[] {
  return database.properties.filter((p) => typeFacts(p.type).queryable);
}

function mapItems(group: FilterGroup, id: string, fn: (item: FilterItem) => FilterItem | null): FilterGroup {
  const items: FilterItem[] = [];
  for (const item of group.items) {
    if (item.id === id) {
      const next = fn(item);
      if (next) items.push(next);
    } else if (item.kind === 'group') {
      items.push(mapItems(item, id, fn));
    } else {
      items.push(item);
    }
  }
  return { ...group, items };
}

/** Sets the "And"/"Or" of the root or of one group. */
export function setGroupOp(root: FilterGroup, groupId: string, op: 'and' | 'or'): FilterGroup {
  if (groupId === root.id) return { ...root, op };
  return mapItems(root, groupId, (item) => (item.kind === 'group' ? { ...item, op } : item));
}

/** Adds a default rule on the title to a group (the root unless told). */
export function addRule(root: FilterGroup, database: Database, groupId: string = root.id): FilterGroup {
  const rule = newRule(database, 'title');
  if (groupId === root.id) return { ...root, items: [...root.items, rule] };
  return mapItems(root, groupId, (item) => (item.kind === 'group' ? { ...item, items: [...item.items, rule] } : item));
}

/** Adds a default rule on a property to the root (the property menu's "Filter"). */
export function addRuleOn(root: FilterGroup, database: Database, propertyId: string): FilterGroup {
  return { ...root, items: [...root.items, newRule(database, propertyId)] };
}

/** Adds a group whose op is the opposite of the root's, holding one default rule. */
export function addGroup(root: FilterGroup, database: Database): FilterGroup {
  const group: FilterGroup = { kind: 'group', id: newId(8), op: root.op === 'and' ? 'or' : 'and', items: [newRule(database, 'title')] };
  return { ...root, items: [...root.items, group] };
}

/** Removes a rule or group wherever it is. */
export function removeItem(root: FilterGroup, id: string): FilterGroup {
  return mapItems(root, id, () => null);
}

/** A top-level rule becomes an "and" group holding it. */
export function turnIntoGroup(root: FilterGroup, ruleId: string): FilterGroup {
  return {
    ...root,
    items: root.items.map((item) =>
      item.id === ruleId && item.kind === 'rule' ? { kind: 'group', id: newId(8), op: 'and', items: [item] } : item,
    ),
  };
}

function updateRule(root: FilterGroup, ruleId: string, fn: (rule: FilterRule) => FilterRule): FilterGroup {
  return mapItems(root, ruleId, (item) => (item.kind === 'rule' ? fn(item) : item));
}

/** A new property starts a new default rule, keeping the rule's id. */
export function changeRuleProperty(root: FilterGroup, database: Database, ruleId: string, propertyId: string): FilterGroup {
  return updateRule(root, ruleId, (rule) => ({ ...newRule(database, propertyId), id: rule.id }));
}

/** A new condition; moving to or from "is_within" drops the value, whose form differs. */
export function changeRuleOperator(root: FilterGroup, ruleId: string, operator: string): FilterGroup {
  return updateRule(root, ruleId, (rule) => {
    const { value, ...rest } = rule;
    const drop = (operator === 'is_within') !== (rule.operator === 'is_within');
    return drop || value === undefined ? { ...rest, operator } : { ...rest, operator, value };
  });
}

export function setRuleValue(root: FilterGroup, ruleId: string, value: FilterValue): FilterGroup {
  return updateRule(root, ruleId, (rule) => ({ ...rule, value }));
}

/** Which value editor a rule shows. */
export type ValueEditorKind = 'none' | 'number' | 'status_group' | 'options' | 'pick' | 'within' | 'date' | 'text';

export function valueEditorKind(kind: FilterKind, operator: string): ValueEditorKind {
  if (operator === 'is_empty' || operator === 'is_not_empty' || kind === 'checkbox' || kind === 'files' || kind === 'none') return 'none';
  switch (kind) {
    case 'number':
      return 'number';
    case 'status':
      return operator === 'status_group_is' ? 'status_group' : 'options';
    case 'select':
      return 'options';
    case 'multi':
      return 'pick';
    case 'date':
      return operator === 'is_within' ? 'within' : 'date';
    default:
      return 'text';
  }
}

/** The rule's property (null when it has gone) with its kind and the editor it shows. */
export function ruleShape(database: Database, rule: FilterRule): { property: Property; kind: FilterKind; editor: ValueEditorKind } | null {
  const property = database.properties.find((p) => p.id === rule.propertyId);
  if (!property) return null;
  const kind = filterKind(database, property);
  return { property, kind, editor: valueEditorKind(kind, rule.operator) };
}

/** Checking an option in a rule's list value. */
export function toggleListValue(value: unknown, id: string): string[] {
  const list = Array.isArray(value) ? value.filter((x): x is string => typeof x === 'string') : [];
  return list.includes(id) ? list.filter((x) => x !== id) : [...list, id];
}

export interface PickChoice {
  readonly id: string;
  readonly label: string;
}

export const ME_CHOICE: PickChoice = { id: 'me', label: 'Me (whoever is viewing)' };
const RELATION_CHOICES = 200;

/** The choices of a multi-kind rule that is not a multi-select: related rows, or "me". */
export function pickChoices(property: Property, relatedRows: (databaseId: string) => readonly Row[]): PickChoice[] {
  if (property.type === 'relation') {
    const target = property.relation?.databaseId;
    if (!target) return [];
    return relatedRows(target)
      .slice(0, RELATION_CHOICES)
      .map((r) => ({ id: r.id, label: r.title || 'Untitled' }));
  }
  return [ME_CHOICE];
}

/** The choice a date rule's value shows: a relative date id, "exact", or "" for none. */
export function dateChoiceOf(value: unknown): string {
  if (value && typeof value === 'object' && !Array.isArray(value)) {
    const v = value as { relative?: unknown; date?: unknown };
    if (typeof v.relative === 'string') return v.relative;
    if (typeof v.date === 'string') return 'exact';
  }
  if (typeof value === 'string' && value !== '') return 'exact';
  return '';
}

/** The exact day of a date rule, as "YYYY-MM-DD", or "". */
export function exactDateOf(value: unknown): string {
  if (typeof value === 'string') return value.slice(0, 10);
  if (value && typeof value === 'object' && typeof (value as { date?: unknown }).date === 'string') {
    return ((value as { date: string }).date).slice(0, 10);
  }
  return '';
}

/** The value stored for a date choice; "Exact date" starts at today's local date. */
export function dateValueFor(choice: string, now: number): FilterValue {
  if (choice === '') return null;
  if (choice === 'exact') return { date: writeStoredDate(now) };
  return RELATIVE_DATES.some((r) => r.id === choice) ? { relative: choice } : null;
}

/** A number field's text as a rule value: empty means no value. */
export function numberValueOf(text: string): number | null {
  const t = text.trim();
  if (t === '') return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}
