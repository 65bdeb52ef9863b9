import { newId } from '../../core/shared/newId';
import type { Database, FilterOperator, FilterRule, Property } from '../model/types';
import { propertyValueType } from '../formula/infos';

export type FilterKind = 'text' | 'number' | 'select' | 'status' | 'multi' | 'checkbox' | 'date' | 'files' | 'none';

export interface OperatorChoice {
  readonly id: FilterOperator;
  readonly label: string;
}

const op = (id: FilterOperator, label: string): OperatorChoice => Object.freeze({ id, label });
const EMPTY = [op('is_empty', 'Is empty'), op('is_not_empty', 'Is not empty')];

/** The operators each kind offers; the first is the default of a new rule. */
export const OPERATORS: Readonly<Record<FilterKind, readonly OperatorChoice[]>> = Object.freeze({
  text: [
    op('is', 'Is'), op('is_not', 'Is not'), op('contains', 'Contains'), op('does_not_contain', 'Does not contain'),
    op('starts_with', 'Starts with'), op('ends_with', 'Ends with'), ...EMPTY,
  ],
  number: [op('eq', '='), op('neq', '≠'), op('gt', '>'), op('lt', '<'), op('gte', '≥'), op('lte', '≤'), ...EMPTY],
  select: [op('is', 'Is'), op('is_not', 'Is not'), ...EMPTY],
  status: [op('is', 'Is'), op('is_not', 'Is not'), op('status_group_is', 'Is in group'), ...EMPTY],
  multi: [op('contains', 'Contains'), op('does_not_contain', 'Does not contain'), ...EMPTY],
  checkbox: [op('is_checked', 'Is checked'), op('is_not_checked', 'Is not checked')],
  date: [
    op('is', 'Is'), op('is_before', 'Is before'), op('is_after', 'Is after'), op('is_on_or_before', 'Is on or before'),
    op('is_on_or_after', 'Is on or after'), op('is_within', 'Is within'), ...EMPTY,
  ],
  files: EMPTY,
  none: [],
});

/** How a property filters: by its type, else by the static type of its values. */
export function filterKind(database: Database, property: Property): FilterKind {
  switch (property.type) {
    case 'select':
      return 'select';
    case 'status':
      return 'status';
    case 'multi_select':
    case 'person':
    case 'relation':
    case 'created_by':
    case 'last_edited_by':
      return 'multi';
    case 'files':
      return 'files';
    case 'button':
      return 'none';
    default:
      break;
  }
  const type = propertyValueType(database, property);
  if (type === 'number') return 'number';
  if (type === 'boolean') return 'checkbox';
  if (type === 'date') return 'date';
  return 'text';
}

/** The operators a property offers. */
export function operatorsFor(database: Database, property: Property): readonly OperatorChoice[] {
  return OPERATORS[filterKind(database, property)];
}

/** A new rule on a property (the title when the property is gone), with the default operator. */
export function newRule(database: Database, propertyId: string): FilterRule {
  const property =
    database.properties.find((p) => p.id === propertyId) ?? database.properties.find((p) => p.type === 'title');
  const id = property?.id ?? 'title';
  const first = property ? operatorsFor(database, property)[0] : undefined;
  return { kind: 'rule', id: newId(8), propertyId: id, operator: first?.id ?? 'is_not_empty' };
}
