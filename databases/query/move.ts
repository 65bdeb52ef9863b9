import type { Property } from '../model/types';
import { hasTime, parseStoredDate } from '../values/dates';
import { idList, readDateValue } from '../values/stored';
import { NONE_KEY } from './group';

/** The answer of `valueForGroup` when a row cannot change group by being dragged. */
export const NOT_MOVABLE: unique symbol = Symbol('not movable');

const PLAIN_DAY = /^\d{4}-\d{2}-\d{2}$/;

/**
 * The stored value a row gets when dragged from one group to another, or
 * NOT_MOVABLE. "__none__" stands for no value; null means "clear the value".
 */
export function valueForGroup(property: Property, current: unknown, fromKey: string, toKey: string): unknown {
  const toNone = toKey === NONE_KEY;
  switch (property.type) {
    case 'select':
    case 'status':
      return toNone ? null : toKey;
    case 'checkbox':
      return toKey === 'true';
    case 'multi_select':
    case 'person':
    case 'relation': {
      const list = idList(current).filter((id) => id !== fromKey);
      if (!toNone && !list.includes(toKey)) list.push(toKey);
      return list;
    }
    case 'text':
    case 'url':
    case 'email':
    case 'phone':
      return toNone ? null : toKey.slice(1);
    case 'date': {
      if (!PLAIN_DAY.test(toKey) || parseStoredDate(toKey) === null) return NOT_MOVABLE;
      const old = readDateValue(current);
      const time = old && hasTime(old.start) ? old.start.slice(10) : '';
      return { ...(old ?? {}), start: `${toKey}${time}`, end: null };
    }
    default:
      return NOT_MOVABLE;
  }
}

/** The values a row created inside a group starts with ({} for "No …" or a group that forms none). */
export function valuesForNewRowInGroup(property: Property, key: string): Record<string, unknown> {
  if (key === NONE_KEY) return {};
  const value = valueForGroup(property, undefined, NONE_KEY, key);
  // Unchecked is the absence of a value, never a stored false.
  if (value === NOT_MOVABLE || value === null || value === false) return {};
  return { [property.id]: value };
}
