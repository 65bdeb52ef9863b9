// Changing a property's type: every row and template gets the value the old one
// turns into, written once, in one transaction, without counting as an edit.
import { newId, ID_LENGTH } from '../../core/shared/newId';
import { valueText } from '../values/compare';
import { readDateText, writeStoredDate } from '../values/dates';
import { readDecimal } from '../values/numbers';
import { isTruthyWord, toList } from '../values/stored';
import { isDateTyped, isPersonTyped, type TypedValue } from '../values/typed';
import { pageTypedValue } from '../values/typedValue';
import type { Page } from '../../core/workspace/page';
import { TITLE_ID, defaultStatusGroups, typeDefaults, CONFIG_KEYS } from './defaults';
import { plain } from './entry';
import { withoutRulesOn } from './filters';
import { removeReverse } from './properties';
import { pagesHoldingValues, viewsOf, writeProperty, writeQuietlyAll, writeView } from './records';
import type { StoreCore as DatabaseStore } from './storeCore';
import { autoColour, optionTypes } from './types';
import type { Property, PropertyOption, PropertyType, StatusGroup } from './types';

/** Options met or made while converting, shared by every row. */
class OptionCollector {
  constructor(readonly options: PropertyOption[]) {}

  idFor(text: string): string | null {
    const name = text.trim();
    if (name === '') return null;
    const wanted = name.toLowerCase();
    const found = this.options.find((o) => o.name.trim().toLowerCase() === wanted);
    if (found) return found.id;
    const option: PropertyOption = { id: newId(ID_LENGTH.option), name, color: autoColour(this.options.length) };
    this.options.push(option);
    return option.id;
  }
}

// An empty id names no option: carried over it would be a chip with no name.
const optionIds = (raw: unknown): string[] => toList(raw).filter((x): x is string => typeof x === 'string' && x !== '');

const asList = (v: TypedValue): readonly TypedValue[] => (Array.isArray(v) ? v : v === null || v === '' ? [] : [v as TypedValue]);

/**
 * The new stored value of one row, from its stored value `raw` and its typed
 * value, read through `typed` only by the conversions that need it.
 */
export function convertValue(
  from: PropertyType,
  to: PropertyType,
  raw: unknown,
  typed: () => TypedValue,
  options: OptionCollector,
): unknown {
  const inFamily = optionTypes.has(from) && optionTypes.has(to);
  switch (to) {
    case 'text':
    case 'url':
    case 'email':
    case 'phone': {
      const text = valueText(typed());
      return text === '' ? null : text;
    }
    case 'number': {
      const v = typed();
      if (typeof v === 'number') return Number.isFinite(v) ? v : null;
      return readDecimal(valueText(v).replace(/[^0-9.eE+-]/g, ''));
    }
    case 'select':
    case 'status': {
      if (inFamily) {
        const first = optionIds(raw)[0];
        return first ?? null;
      }
      const w = asList(typed());
      if (w.length === 0) return null;
      return options.idFor(valueText(w[0]));
    }
    case 'multi_select': {
      if (inFamily) {
        const ids = optionIds(raw);
        return ids.length > 0 ? ids : null;
      }
      const names = asList(typed()).flatMap((el) => (typeof el === 'string' ? el.split(',') : [valueText(el)]));
      const ids: string[] = [];
      for (const name of names) {
        const id = options.idFor(name);
        if (id !== null && !ids.includes(id)) ids.push(id);
      }
      return ids.length > 0 ? ids : null;
    }
    case 'checkbox': {
      const v = typed();
      const checked = v === true || v === false ? v : isTruthyWord(valueText(v));
      return checked ? true : null;
    }
    case 'date': {
      const v = typed();
      if (isDateTyped(v)) {
        const start = writeStoredDate(v.start, v.time);
        return v.end === null ? { start } : { start, end: writeStoredDate(v.end, v.time) };
      }
      return readDateText(valueText(v));
    }
    case 'person': {
      if (from !== 'person' && from !== 'created_by' && from !== 'last_edited_by') return null;
      const ids = asList(typed()).filter(isPersonTyped).map((p) => p.id);
      return ids.length > 0 ? ids : null;
    }
    case 'files':
      return from === 'files' ? (raw ?? null) : null;
    default:
      return null;
  }
}

/**
 * Changes a property's type. The record keeps its id, name, order and
 * description and starts the new type's settings afresh (options stay inside
 * the option family). Leaving a two-way relation deletes the reverse property,
 * so the other side never mirrors row ids into a value of another type.
 */
export function changeType(store: DatabaseStore, databaseId: string, propertyId: string, newType: PropertyType): void {
  const old = store.prop(databaseId, propertyId);
  if (old.type === newType || old.type === 'title' || newType === 'title' || propertyId === TITLE_ID) return;
  const pages = pagesHoldingValues(store, databaseId);
  // Typed values come off the page record; only formulas and rollups need rows and the computer.
  const computer = old.type === 'formula' || old.type === 'rollup' ? store.computer() : null;
  const typed = (page: Page): TypedValue =>
    computer ? computer.value(store.toRow(page), old) : pageTypedValue(page, page.props[propertyId], old, store);

  const inFamily = optionTypes.has(old.type) && optionTypes.has(newType);
  const enteringStatusFromOutside = newType === 'status' && !optionTypes.has(old.type);
  const fresh = typeDefaults(newType);
  const base: Record<string, unknown> = { id: old.id, name: old.name, type: newType, order: old.order };
  if (old.description !== undefined) base.description = old.description;
  let record = { ...base, ...fresh } as Property;
  for (const key of CONFIG_KEYS) if (!(key in fresh)) delete (record as unknown as Record<string, unknown>)[key];

  let options: PropertyOption[] = [];
  let groups: StatusGroup[] | undefined;
  if (inFamily) {
    options = plain([...(old.options ?? [])]);
    if (newType === 'status') {
      groups = old.statusGroups ? plain([...old.statusGroups]) : defaultStatusGroups([options.map((o) => o.id)]);
    }
  } else if (newType === 'status') {
    groups = defaultStatusGroups();
  }
  const collector = new OptionCollector(options);
  const writes = pages.map((page) => {
    const raw = page.props[propertyId];
    return [page.id, convertValue(old.type, newType, raw, () => typed(page), collector)] as [string, unknown];
  });
  // A new unique id numbers the rows afresh, oldest first; done here so each row is written once.
  let counter: number | null = null;
  if (newType === 'unique_id') {
    const stored = store.counterMap(databaseId).get(propertyId);
    counter = typeof stored === 'number' && Number.isFinite(stored) ? stored : 0;
    const byAge = pages.map((page, i) => ({ page, i })).filter(({ page }) => page.rowOf === databaseId).sort((a, b) => a.page.createdAt - b.page.createdAt);
    for (const { i } of byAge) writes[i][1] = ++counter;
  }

  if (optionTypes.has(newType)) {
    record = { ...record, options: collector.options };
    if (newType === 'status') {
      if (enteringStatusFromOutside) {
        groups = (groups ?? defaultStatusGroups()).map((g) => (g.id === 'todo' ? { ...g, optionIds: collector.options.map((o) => o.id) } : g));
      }
      record = { ...record, statusGroups: groups };
    }
  }

  store.transact(() => {
    if (old.type === 'relation') removeReverse(store, old);
    writeProperty(store, databaseId, record);
    // Values that did not change are left alone by the bulk write.
    writeQuietlyAll(store, propertyId, writes);
    if (counter !== null && store.counterMap(databaseId).get(propertyId) !== counter) store.counterMap(databaseId).set(propertyId, counter);
    for (const view of viewsOf(store, databaseId)) {
      const calcs = view.calcs?.[propertyId] !== undefined ? { ...view.calcs, [propertyId]: 'none' as const } : view.calcs;
      const filter = view.filter ? withoutRulesOn(view.filter, propertyId) : null;
      writeView(store, databaseId, { ...view, calcs, filter });
    }
  });
}
