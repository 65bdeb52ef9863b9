// Records of the database model. Properties, views and automations are stored as
// whole JSON values under their ids in the database entry; rows are pages.
import type { OrderKey } from '../../core/shared/orderKey';
import { COLOUR_LABELS, COLOUR_NAMES, type ColourName } from '../../core/shared/colours';
import type { PropertyType } from './propertyTypes';

export type { PropertyType, PropertyTypeFacts, TypeIconName, CellEditorKind } from './propertyTypes';
export { PROPERTY_TYPES, typeFacts, propertyTypes, propertyTypeLabels, computedTypes, optionTypes } from './propertyTypes';

// ---- Colours and options ----

export type OptionColour = ColourName;

export const optionColours: readonly OptionColour[] = COLOUR_NAMES;

export const optionColourLabels: Readonly<Record<OptionColour, string>> = COLOUR_LABELS;

/** The (|n| mod 9)-th colour without "default": 0 gives gray, 8 red, 9 gray again. */
export function autoColour(n: number): OptionColour {
  const i = Math.abs(Math.trunc(Number.isFinite(n) ? n : 0)) % 9;
  return optionColours[i + 1];
}

export interface PropertyOption {
  readonly id: string;
  readonly name: string;
  readonly color: OptionColour;
}

/** Ids of the three status groups; they never change. */
export type StatusGroupId = 'todo' | 'in_progress' | 'complete';

export interface StatusGroup {
  /** One of `StatusGroupId` for the default groups. */
  readonly id: string;
  readonly name: string;
  readonly color: OptionColour;
  readonly optionIds: readonly string[];
}

// ---- Type-specific settings ----

export type NumberFormat =
  | 'number'
  | 'number_commas'
  | 'percent'
  | 'dollar'
  | 'euro'
  | 'pound'
  | 'yen'
  | 'rupee'
  | 'won'
  | 'yuan'
  | 'franc'
  | 'real';

export interface NumberSettings {
  readonly format: NumberFormat;
  /** null is "Default"; otherwise 0 to 5. */
  readonly decimals: number | null;
  readonly showAs: 'number' | 'bar' | 'ring';
  /** The 100 % mark of a bar or ring; greater than 0. */
  readonly divideBy: number;
}

export type DateFormat = 'short' | 'long' | 'relative' | 'us' | 'eu' | 'iso';
export type TimeFormat = '12h' | '24h';

export interface DateSettings {
  readonly format: DateFormat;
  readonly time: TimeFormat;
}

export interface FormulaConfig {
  readonly expression: string;
}

export interface RelationConfig {
  readonly databaseId: string;
  /** The reverse property in the target database of a two-way relation, else null. */
  readonly relatedPropertyId: string | null;
  readonly limit: 'none' | 'one';
}

/** Aggregations shared by rollups, table footers and charts. */
export type AggregationId =
  | 'none'
  | 'count_all'
  | 'count_values'
  | 'count_unique'
  | 'count_empty'
  | 'count_not_empty'
  | 'percent_empty'
  | 'percent_not_empty'
  | 'sum'
  | 'average'
  | 'median'
  | 'min'
  | 'max'
  | 'range'
  | 'earliest'
  | 'latest'
  | 'date_range'
  | 'checked'
  | 'unchecked'
  | 'percent_checked'
  | 'percent_unchecked';

/** Rollup calculations: the aggregations (without "none") plus the two showing ones. */
export type RollupFn = Exclude<AggregationId, 'none'> | 'show_original' | 'show_unique';

export interface RollupConfig {
  readonly relationPropertyId: string;
  readonly targetPropertyId: string;
  readonly fn: RollupFn;
}

export interface UniqueIdConfig {
  /** An upper-case word without white space, at most 12 characters. */
  readonly prefix: string;
}

export interface ButtonConfig {
  readonly label: string;
  readonly actions: readonly AutomationAction[];
}

/**
 * A property of a database. Only the fields of its own type are set; a type
 * change drops the others.
 */
export interface Property {
  /** 8 characters, or "title" for the title property. */
  readonly id: string;
  /** Unique within the database, ignoring case. */
  readonly name: string;
  readonly type: PropertyType;
  readonly order: OrderKey;
  readonly description?: string;
  readonly number?: NumberSettings;
  readonly options?: readonly PropertyOption[];
  readonly statusGroups?: readonly StatusGroup[];
  readonly date?: DateSettings;
  readonly formula?: FormulaConfig;
  readonly relation?: RelationConfig;
  readonly rollup?: RollupConfig;
  readonly uniqueId?: UniqueIdConfig;
  readonly button?: ButtonConfig;
}

/** Type-specific fields a caller may give when adding or updating a property. */
export type PropertyConfig = Partial<
  Pick<Property, 'description' | 'number' | 'options' | 'statusGroups' | 'date' | 'formula' | 'relation' | 'rollup' | 'uniqueId' | 'button'>
>;

/** A patch of a property record: merged shallowly into the stored one. */
export type PropertyPatch = PropertyConfig & { readonly name?: string };

// ---- Stored row values ----

export type ReminderChoice = 'none' | 'at_time' | 'day_of_9am' | '1_day' | '2_days' | '1_week';

/** A stored date value: "YYYY-MM-DD" or "YYYY-MM-DDTHH:mm", local time, no zone. */
export interface DateValue {
  readonly start: string;
  readonly end?: string | null;
  readonly reminder?: ReminderChoice;
}

/** A file of a files property: "local:" attachment or a web link; size in bytes (0 for links). */
export interface FileRecord {
  readonly src: string;
  readonly name: string;
  readonly size: number;
}

/**
 * A value as stored in a row page's props. Other devices and imports may
 * write anything, so readers treat it as unknown and check its shape.
 */
export type StoredValue = string | number | boolean | readonly string[] | DateValue | readonly FileRecord[];

// ---- Filters, sorts, groups ----

export type FilterOperator =
  | 'is'
  | 'is_not'
  | 'contains'
  | 'does_not_contain'
  | 'starts_with'
  | 'ends_with'
  | 'is_empty'
  | 'is_not_empty'
  | 'eq'
  | 'neq'
  | 'gt'
  | 'lt'
  | 'gte'
  | 'lte'
  | 'status_group_is'
  | 'is_checked'
  | 'is_not_checked'
  | 'is_before'
  | 'is_after'
  | 'is_on_or_before'
  | 'is_on_or_after'
  | 'is_within';

/** A relative date a date rule compares with. */
export type RelativeDateId =
  | 'today'
  | 'tomorrow'
  | 'yesterday'
  | 'one_week_ago'
  | 'one_week_from_now'
  | 'one_month_ago'
  | 'one_month_from_now';

export type WithinRangeId =
  | 'past_week'
  | 'past_month'
  | 'past_year'
  | 'this_week'
  | 'this_month'
  | 'next_week'
  | 'next_month'
  | 'next_year';

/**
 * The value of a filter rule: a text, a number, a list of ids, a status group id,
 * a range id, or a date ({relative} or {date "YYYY-MM-DD"}, a bare date text is accepted).
 */
export type FilterValue =
  | string
  | number
  | readonly string[]
  | { readonly relative: RelativeDateId | string }
  | { readonly date: string }
  | null;

export interface FilterRule {
  readonly kind: 'rule';
  readonly id: string;
  readonly propertyId: string;
  readonly operator: FilterOperator | string;
  readonly value?: FilterValue;
}

export interface FilterGroup {
  readonly kind: 'group';
  /** "root" for the top group. */
  readonly id: string;
  readonly op: 'and' | 'or';
  readonly items: readonly FilterItem[];
}

export type FilterItem = FilterRule | FilterGroup;

export interface SortRule {
  readonly propertyId: string;
  readonly direction: 'asc' | 'desc';
}

export type GroupGranularity = 'relative' | 'day' | 'week' | 'month' | 'year';

export interface GroupSpec {
  readonly propertyId: string;
  readonly hidden: readonly string[];
  readonly order: readonly string[];
  readonly granularity?: GroupGranularity;
  /** Number bucket size; 0 means none. */
  readonly bucket?: number;
  readonly sort?: 'manual' | 'asc' | 'desc';
  readonly hideEmptyGroups?: boolean;
}

// ---- Views ----

export type ViewType = 'table' | 'board' | 'list' | 'gallery' | 'calendar' | 'timeline' | 'chart';

export const viewTypes: readonly ViewType[] = Object.freeze(['table', 'board', 'list', 'gallery', 'calendar', 'timeline', 'chart']);

export const viewTypeLabels: Readonly<Record<ViewType, string>> = Object.freeze({
  table: 'Table',
  board: 'Board',
  list: 'List',
  gallery: 'Gallery',
  calendar: 'Calendar',
  timeline: 'Timeline',
  chart: 'Chart',
});

export type ChartKind = 'bar' | 'horizontal_bar' | 'line' | 'donut';

export type ChartY =
  | { readonly fn: 'count' }
  | { readonly fn: 'sum' | 'average' | 'median' | 'min' | 'max'; readonly propertyId: string };

export interface ChartSpec {
  readonly kind: ChartKind;
  readonly xProperty: string | null;
  readonly y: ChartY;
  readonly groupProperty?: string | null;
  readonly sort: 'manual' | 'x_asc' | 'x_desc' | 'y_desc' | 'y_asc';
  readonly cumulative?: boolean;
  readonly showLegend: boolean;
  readonly showLabels: boolean;
  readonly color: 'auto';
}

export type TimelineScale = 'day' | 'week' | 'month' | 'quarter' | 'year';

/** A saved way of showing the rows. */
export interface View {
  readonly id: string;
  readonly name: string;
  readonly type: ViewType;
  /** The view set: "main", or "link:" and 10 id characters for a linked view block. */
  readonly set: string;
  readonly order: OrderKey;
  readonly filter: FilterGroup | null;
  readonly sorts: readonly SortRule[];
  readonly groupBy: GroupSpec | null;
  readonly subGroupBy: GroupSpec | null;
  /** Shown properties in display order; never "title". */
  readonly visible: readonly string[];
  readonly widths: Readonly<Record<string, number>>;
  readonly calcs: Readonly<Record<string, AggregationId>>;
  readonly freezeFirst: boolean;
  readonly wrap: boolean;
  readonly cardPreview: 'none' | 'cover' | 'files';
  readonly cardFilesProperty: string | null;
  readonly cardSize: 'small' | 'medium' | 'large';
  readonly showWeekends: boolean;
  readonly timelineScale: TimelineScale;
  readonly showTable: boolean;
  /** Absent means true. */
  readonly showIcons?: boolean;
  readonly defaultTemplateId: string | null;
  readonly dateProperty?: string;
  readonly endDateProperty?: string | null;
  readonly chart?: ChartSpec;
}

/** A patch of a view record: merged shallowly into the stored one. */
export type ViewPatch = Partial<Omit<View, 'id'>>;

/** The view set shown where the database itself is shown. */
export const MAIN_SET = 'main';

/** Prefix of the view sets of linked view blocks. */
export const LINK_SET_PREFIX = 'link:';

// ---- Automations ----

export interface TriggerCondition {
  readonly operator: FilterOperator | string;
  readonly value?: FilterValue;
}

export type AutomationTrigger =
  | { readonly type: 'row_added' }
  | { readonly type: 'property_changed'; readonly propertyId: string; readonly to: TriggerCondition | null };

/**
 * A value of a set_property action: a stored value or a dynamic form
 * ("toggle", "+1", {start "@today"}, ["@me"]).
 */
export type ActionValue = StoredValue | null;

export type AutomationAction =
  | { readonly type: 'set_property'; readonly propertyId: string; readonly value: ActionValue }
  | { readonly type: 'notify'; readonly message: string }
  | { readonly type: 'webhook'; readonly url: string }
  | { readonly type: 'open_url'; readonly url: string }
  | { readonly type: 'add_row'; readonly databaseId: string; readonly title: string };

export type AutomationActionType = AutomationAction['type'];

export interface Automation {
  readonly id: string;
  readonly name: string;
  readonly enabled: boolean;
  readonly trigger: AutomationTrigger;
  readonly actions: readonly AutomationAction[];
}

/** What happened to a row, handed to the automations of its database. */
export type AutomationEvent =
  | { readonly kind: 'added'; readonly row: Row }
  | { readonly kind: 'changed'; readonly row: Row; readonly propertyId: string; readonly before: unknown };

// ---- Read-only summaries ----

/** A row or row template, built from its page record. */
export interface Row {
  readonly id: string;
  /** The page's rowOf, else its templateOf, else "". */
  readonly databaseId: string;
  readonly title: string;
  readonly icon: string | null;
  readonly cover: string | null;
  readonly createdAt: number;
  readonly updatedAt: number;
  readonly createdBy: string | null;
  readonly editedBy: string | null;
  /** Property id to stored value (plain JSON, possibly of the wrong shape). */
  readonly values: Readonly<Record<string, unknown>>;
}

/** The summary of one database, rebuilt when its entry or host page changes. */
export interface Database {
  readonly id: string;
  readonly name: string;
  readonly hostPageId: string;
  readonly inline: boolean;
  readonly detached: boolean;
  readonly icon: string | null;
  /** All properties, by order then id. */
  readonly properties: readonly Property[];
  /** All views of all sets, by order then id. */
  readonly views: readonly View[];
  readonly automations: readonly Automation[];
}

export type { Person } from '../../core/workspace/person';
