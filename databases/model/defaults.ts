// Starting records: the fields each property type begins with, the default status
// configuration, and the fields of a new view.
import { newId, ID_LENGTH } from '../../core/shared/newId';
import type { OrderKey } from '../../core/shared/orderKey';
import type { Property, PropertyConfig, PropertyOption, PropertyType, StatusGroup, View, ViewType } from './types';
import { viewTypeLabels } from './types';

export const TITLE_ID = 'title';

/** The title property every database starts with. */
export function titleProperty(): Property {
  return { id: TITLE_ID, name: 'Name', type: 'title', order: 'a0' };
}

/** Three fresh options "Not started", "In progress", "Done" in the groups "todo", "in_progress", "complete". */
export function defaultStatusConfig(): { options: PropertyOption[]; statusGroups: StatusGroup[] } {
  const options: PropertyOption[] = [
    { id: newId(ID_LENGTH.option), name: 'Not started', color: 'gray' },
    { id: newId(ID_LENGTH.option), name: 'In progress', color: 'blue' },
    { id: newId(ID_LENGTH.option), name: 'Done', color: 'green' },
  ];
  return { options, statusGroups: defaultStatusGroups(options.map((o) => [o.id])) };
}

/** The three status groups holding the given option ids. */
export function defaultStatusGroups(members: readonly (readonly string[])[] = [[], [], []]): StatusGroup[] {
  return [
    { id: 'todo', name: 'To-do', color: 'gray', optionIds: [...(members[0] ?? [])] },
    { id: 'in_progress', name: 'In progress', color: 'blue', optionIds: [...(members[1] ?? [])] },
    { id: 'complete', name: 'Complete', color: 'green', optionIds: [...(members[2] ?? [])] },
  ];
}

/** The type-specific fields a new property of a type starts with. */
export function typeDefaults(type: PropertyType): PropertyConfig {
  switch (type) {
    case 'number':
      return { number: { format: 'number', decimals: null, showAs: 'number', divideBy: 100 } };
    case 'select':
    case 'multi_select':
      return { options: [] };
    case 'status':
      return defaultStatusConfig();
    case 'date':
    case 'created_time':
    case 'last_edited_time':
      return { date: { format: 'short', time: '12h' } };
    case 'formula':
      return { formula: { expression: '' } };
    case 'relation':
      return { relation: { databaseId: '', relatedPropertyId: null, limit: 'none' } };
    case 'rollup':
      return { rollup: { relationPropertyId: '', targetPropertyId: TITLE_ID, fn: 'show_original' } };
    case 'unique_id':
      return { uniqueId: { prefix: '' } };
    case 'button':
      return { button: { label: 'Click', actions: [] } };
    default:
      return {};
  }
}

/** The type-specific keys a property record may carry; a type change drops all of them. */
export const CONFIG_KEYS = [
  'number',
  'options',
  'statusGroups',
  'date',
  'formula',
  'relation',
  'rollup',
  'uniqueId',
  'button',
] as const;

/** A view of a layout with every field at its default. */
export function viewDefaults(id: string, type: ViewType, set: string, order: OrderKey, name?: string): View {
  return {
    id,
    name: name ?? viewTypeLabels[type],
    type,
    set,
    order,
    filter: null,
    sorts: [],
    groupBy: null,
    subGroupBy: null,
    visible: [],
    widths: {},
    calcs: {},
    freezeFirst: false,
    wrap: false,
    cardPreview: type === 'gallery' ? 'cover' : 'none',
    cardFilesProperty: null,
    cardSize: 'medium',
    showWeekends: true,
    timelineScale: 'week',
    showTable: false,
    defaultTemplateId: null,
  };
}
