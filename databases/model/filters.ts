// Filter-tree helpers the store needs: dropping a property's rules, and the
// values a new row takes from a view's filter.
import { optionById } from '../values/options';
import { readDecimal } from '../values/numbers';
import type { FilterGroup, FilterItem, Property } from './types';

/** The group without the rules on a property, at every depth; groups stay even when emptied. */
export function withoutRulesOn(group: FilterGroup, propertyId: string): FilterGroup {
  const items: FilterItem[] = [];
  for (const item of Array.isArray(group.items) ? group.items : []) {
    if (!item || typeof item !== 'object') continue;
    if (item.kind === 'group') items.push(withoutRulesOn(item, propertyId));
    else if (item.propertyId !== propertyId) items.push(item);
  }
  return { ...group, items };
}

const first = (v: unknown): unknown => (Array.isArray(v) ? v[0] : v);

/**
 * Values a new row starts with so that it shows in a view filtered by an "and"
 * group: only the group's direct rules on stored properties count.
 */
export function filterDefaults(
  filter: FilterGroup | null | undefined,
  properties: readonly Property[],
  actor: string,
): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  if (!filter || filter.op !== 'and' || !Array.isArray(filter.items)) return out;
  for (const rule of filter.items) {
    if (rule.kind !== 'rule') continue;
    const property = properties.find((p) => p.id === rule.propertyId);
    if (!property) continue;
    const value = rule.value;
    switch (property.type) {
      case 'select':
      case 'status': {
        const id = first(value);
        if (rule.operator === 'is' && typeof id === 'string' && optionById(property, id)) out[property.id] = id;
        break;
      }
      case 'multi_select':
      case 'person': {
        const chosen = first(value);
        if (rule.operator === 'contains' && typeof chosen === 'string' && chosen !== '') {
          out[property.id] = [property.type === 'person' && chosen === 'me' ? actor : chosen];
        }
        break;
      }
      case 'checkbox':
        if (rule.operator === 'is_checked') out[property.id] = true;
        break;
      case 'text':
      case 'url':
      case 'email':
      case 'phone':
        if (['is', 'contains', 'starts_with'].includes(rule.operator) && typeof value === 'string' && value !== '') {
          out[property.id] = value;
        }
        break;
      case 'number': {
        const n = typeof value === 'number' ? value : typeof value === 'string' ? readDecimal(value.trim()) : null;
        if (['eq', 'gte', 'lte'].includes(rule.operator) && n !== null && Number.isFinite(n)) out[property.id] = n;
        break;
      }
      default:
        break;
    }
  }
  return out;
}
