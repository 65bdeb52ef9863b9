// What each property type is: one row per type, read by the model, the query
// engine, the automations and every view, so no two places can disagree.

/** The 22 property types. */
export type PropertyType =
  | 'title'
  | 'text'
  | 'number'
  | 'select'
  | 'multi_select'
  | 'status'
  | 'date'
  | 'person'
  | 'files'
  | 'checkbox'
  | 'url'
  | 'email'
  | 'phone'
  | 'formula'
  | 'relation'
  | 'rollup'
  | 'created_time'
  | 'created_by'
  | 'last_edited_time'
  | 'last_edited_by'
  | 'unique_id'
  | 'button';

/** The pictures a type may show; views turn each name into one icon. */
export type TypeIconName =
  | 'title'
  | 'text'
  | 'hash'
  | 'dropdown'
  | 'tags'
  | 'status-dot'
  | 'calendar'
  | 'person'
  | 'paperclip'
  | 'checkbox'
  | 'link'
  | 'at'
  | 'phone'
  | 'sigma'
  | 'arrow'
  | 'calculator'
  | 'clock'
  | 'person-created'
  | 'person-edited'
  | 'fingerprint'
  | 'pointer';

/** The pop-over a cell of the type opens on click or Enter. */
export type CellEditorKind = 'text' | 'number' | 'option' | 'date' | 'person' | 'files' | 'relation';

/** The facts of one property type. */
export interface PropertyTypeFacts {
  /** The type's name in menus, also the default name of a new property. */
  readonly label: string;
  readonly icon: TypeIconName;
  /** The cell editor; null when a cell never opens one. */
  readonly editor: CellEditorKind | null;
  /** Never stored in a row: the computer or the page record gives the value. */
  readonly computed: boolean;
  /** A person (or an automation) writes the value; false for computed types and ids the store counts. */
  readonly writable: boolean;
  /** Values name options of the property (the option family). */
  readonly options: boolean;
  /** Values are dates: calendars, timelines and date buckets use them. */
  readonly dateLike: boolean;
  /** Offered by a board's "Group by". */
  readonly boardGroup: boolean;
  /** Offered by the Group tab and as a chart's axis. */
  readonly groupable: boolean;
  /** Filter rules and sorts may be on it. */
  readonly queryable: boolean;
  /** A chart may sum, average or otherwise measure it. */
  readonly measurable: boolean;
  /** A change of its value may start an automation. */
  readonly trigger: boolean;
  /** A "Set property" action may write it. */
  readonly actionSettable: boolean;
  /** The quick search of a view looks into it. */
  readonly searched: boolean;
  /** The hint under the label in the type list. */
  readonly hint?: string;
}

const base = {
  editor: null,
  computed: false,
  writable: true,
  options: false,
  dateLike: false,
  boardGroup: false,
  groupable: true,
  queryable: true,
  measurable: false,
  trigger: true,
  actionSettable: true,
  searched: false,
} as const;

const computed = { ...base, computed: true, writable: false, trigger: false, actionSettable: false } as const;

/** Every type's facts, in menu order. */
export const PROPERTY_TYPES: Readonly<Record<PropertyType, PropertyTypeFacts>> = Object.freeze({
  // The title is the page title; automations run after value changes only, so it never triggers.
  title: { ...base, label: 'Title', icon: 'title', editor: 'text', trigger: false, actionSettable: false, searched: true },
  text: { ...base, label: 'Text', icon: 'text', editor: 'text', boardGroup: true, searched: true },
  number: { ...base, label: 'Number', icon: 'hash', editor: 'number', measurable: true },
  select: { ...base, label: 'Select', icon: 'dropdown', editor: 'option', options: true, boardGroup: true, searched: true },
  multi_select: { ...base, label: 'Multi-select', icon: 'tags', editor: 'option', options: true, boardGroup: true, searched: true },
  status: {
    ...base,
    label: 'Status',
    icon: 'status-dot',
    editor: 'option',
    options: true,
    boardGroup: true,
    searched: true,
    hint: 'Track progress in To-do, In progress and Complete groups.',
  },
  date: { ...base, label: 'Date', icon: 'calendar', editor: 'date', dateLike: true, boardGroup: true },
  person: { ...base, label: 'Person', icon: 'person', editor: 'person', boardGroup: true },
  files: { ...base, label: 'Files & media', icon: 'paperclip', editor: 'files', groupable: false, actionSettable: false },
  checkbox: { ...base, label: 'Checkbox', icon: 'checkbox', boardGroup: true },
  url: { ...base, label: 'URL', icon: 'link', editor: 'text', searched: true },
  email: { ...base, label: 'Email', icon: 'at', editor: 'text', searched: true },
  phone: { ...base, label: 'Phone', icon: 'phone', editor: 'text', searched: true },
  formula: { ...computed, label: 'Formula', icon: 'sigma', measurable: true, hint: 'Compute a value from other properties.' },
  relation: {
    ...base,
    label: 'Relation',
    icon: 'arrow',
    editor: 'relation',
    boardGroup: true,
    actionSettable: false,
    hint: 'Link to pages in another database.',
  },
  rollup: { ...computed, label: 'Rollup', icon: 'calculator', measurable: true, hint: 'Summarise a property of related pages.' },
  created_time: { ...computed, label: 'Created time', icon: 'clock', dateLike: true },
  created_by: { ...computed, label: 'Created by', icon: 'person-created', boardGroup: true },
  last_edited_time: { ...computed, label: 'Last edited time', icon: 'clock', dateLike: true },
  last_edited_by: { ...computed, label: 'Last edited by', icon: 'person-edited' },
  // Stored, but only the store counts it up.
  unique_id: {
    ...base,
    label: 'ID',
    icon: 'fingerprint',
    writable: false,
    trigger: false,
    actionSettable: false,
    hint: 'An automatic, increasing number for every row.',
  },
  button: { ...computed, label: 'Button', icon: 'pointer', groupable: false, queryable: false, hint: 'Run actions on the row with one click.' },
});

// A type this build does not know (written by a newer device): shown, never edited or offered.
const UNKNOWN: PropertyTypeFacts = Object.freeze({
  ...base,
  label: '',
  icon: 'text',
  writable: false,
  trigger: false,
  actionSettable: false,
});

/** The facts of a type. */
export function typeFacts(type: PropertyType): PropertyTypeFacts {
  return Object.hasOwn(PROPERTY_TYPES, type) ? PROPERTY_TYPES[type] : UNKNOWN;
}

function typesWhere(test: (facts: PropertyTypeFacts) => boolean): ReadonlySet<PropertyType> {
  return new Set(propertyTypes.filter((t) => test(PROPERTY_TYPES[t])));
}

/** Every property type, in menu order. */
export const propertyTypes: readonly PropertyType[] = Object.freeze(Object.keys(PROPERTY_TYPES) as PropertyType[]);

/** The label of each type, also the default name of a new property. */
export const propertyTypeLabels: Readonly<Record<PropertyType, string>> = Object.freeze(
  Object.fromEntries(propertyTypes.map((t) => [t, PROPERTY_TYPES[t].label])) as Record<PropertyType, string>,
);

/** Types whose values are never stored in a row: they come from the computer or the page record. */
export const computedTypes: ReadonlySet<PropertyType> = typesWhere((f) => f.computed);

/** The option family: types whose values name options. */
export const optionTypes: ReadonlySet<PropertyType> = typesWhere((f) => f.options);
