// The steps every template build is made of: a database with its properties,
// sample rows, extra views, page content and dates relative to today.
import type * as Y from 'yjs';
import type { WorkspaceStore } from '../../core/workspace/store';
import { appendBlocks, contentFragment, scanContent } from '../../editor/content/blocks';
import type { BlockJson } from '../../editor/content/types';
import type { DatabaseStore } from '../../databases/model/store';
import { TITLE_ID } from '../../databases/model/defaults';
import { optionTypes, MAIN_SET } from '../../databases/model/types';
import type { PropertyConfig, PropertyType, View, ViewPatch, ViewType } from '../../databases/model/types';
import { addDays, writeStoredDate } from '../../databases/values/dates';

/** What a template build needs of the application. */
export interface TemplateApp {
  readonly store: WorkspaceStore;
  readonly dbs: DatabaseStore;
  readonly registry: { with<T>(name: string, operation: (doc: Y.Doc) => T | Promise<T>): Promise<T> };
}

/** The moment a template is added; dates in its content are relative to this day. */
export type Clock = () => number;

/** A property a template's database should have. */
export interface PropertyPlan {
  readonly name: string;
  readonly type: PropertyType;
  readonly config?: PropertyConfig;
  /** Option names, added in this order. */
  readonly options?: readonly string[];
}

/** A database made by `databaseWith`, with its properties and options by name. */
export interface BuiltDatabase {
  readonly databaseId: string;
  readonly hostPageId: string;
  /** Property name to id. */
  readonly props: Map<string, string>;
  /** Property name to its option names and ids. */
  readonly options: Map<string, Map<string, string>>;
}

export interface DatabaseRecipe {
  readonly parentId: string | null;
  readonly name: string;
  readonly icon: string;
  readonly layout: ViewType;
  readonly properties: readonly PropertyPlan[];
}

/**
 * A full-page database with exactly the listed properties (besides the title):
 * defaults that match a listed name and type are kept, the others go, and a
 * first table view shows the listed ones in order.
 */
export function databaseWith(app: TemplateApp, recipe: DatabaseRecipe): BuiltDatabase {
  const { dbs } = app;
  const db = dbs.create({ inline: false, parentId: recipe.parentId, name: recipe.name, view: recipe.layout, blankRows: 0 });
  dbs.setIcon(db.id, recipe.icon);
  const listed = (name: string, type: PropertyType) => recipe.properties.some((p) => p.name === name && p.type === type);
  for (const property of db.properties) {
    if (property.id !== TITLE_ID && !listed(property.name, property.type)) dbs.deleteProperty(db.id, property.id);
  }
  const built: BuiltDatabase = { databaseId: db.id, hostPageId: db.hostPageId, props: new Map(), options: new Map() };
  for (const plan of recipe.properties) {
    const existing = dbs.database(db.id)?.properties.find((p) => p.name === plan.name && p.type === plan.type);
    if (existing && plan.config) dbs.updateProperty(db.id, existing.id, plan.config);
    recordProperty(app, built, plan, existing?.id ?? dbs.addProperty(db.id, { type: plan.type, name: plan.name, config: plan.config }).id);
  }
  const first = dbs.views(db.id)[0];
  if (first?.type === 'table') dbs.updateView(db.id, first.id, { visible: propIds(built, ...recipe.properties.map((p) => p.name)) });
  return built;
}

// Notes a property's id by name, with its options: those it has, then the listed ones added.
function recordProperty(app: TemplateApp, db: BuiltDatabase, plan: PropertyPlan, id: string): void {
  db.props.set(plan.name, id);
  if (!optionTypes.has(plan.type)) return;
  const named = new Map<string, string>();
  for (const option of app.dbs.prop(db.databaseId, id).options ?? []) named.set(option.name, option.id);
  for (const name of plan.options ?? []) named.set(name, app.dbs.addOption(db.databaseId, id, name).id);
  db.options.set(plan.name, named);
}

/** Adds one more property to a built database (a relation may be two-way) and notes it; returns its id. */
export function addPropertyTo(app: TemplateApp, db: BuiltDatabase, plan: PropertyPlan & { readonly twoWay?: boolean }): string {
  const id = app.dbs.addProperty(db.databaseId, { type: plan.type, name: plan.name, config: plan.config, twoWay: plan.twoWay }).id;
  recordProperty(app, db, plan, id);
  return id;
}

/** Renames an option of a built database's property, keeping the note of its id under the new name. */
export function renameOption(app: TemplateApp, db: BuiltDatabase, property: string, from: string, to: string): void {
  const id = optionId(db, property, from);
  app.dbs.updateOption(db.databaseId, propId(db, property), id, { name: to });
  const named = db.options.get(property)!;
  named.delete(from);
  named.set(to, id);
}

/** The id of a property of a built database; a recipe naming a missing one is a mistake. */
export function propId(db: BuiltDatabase, name: string): string {
  const id = db.props.get(name);
  if (id === undefined) throw new Error(`Unknown property ${name}`);
  return id;
}

/** Property names to ids, in order. */
export function propIds(db: BuiltDatabase, ...names: string[]): string[] {
  return names.map((name) => propId(db, name));
}

/** The id of an option of a built database's property. */
export function optionId(db: BuiltDatabase, property: string, option: string): string {
  const id = db.options.get(property)?.get(option);
  if (id === undefined) throw new Error(`Unknown option ${option}`);
  return id;
}

// A text naming one of the property's options stands for that option, and so does a list of them.
function storedValue(db: BuiltDatabase, property: string, value: unknown): unknown {
  const named = db.options.get(property);
  if (!named) return value;
  if (typeof value === 'string') return named.get(value) ?? value;
  if (Array.isArray(value)) return value.map((v) => (typeof v === 'string' ? (named.get(v) ?? v) : v));
  return value;
}

/** Values by property name, as a row or template stores them by property id. */
export function valuesById(db: BuiltDatabase, values: Readonly<Record<string, unknown>>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(values)) out[propId(db, name)] = storedValue(db, name, value);
  return out;
}

/**
 * A sample row: added quietly (no template, no automations), with the icon set
 * without counting as an edit. Returns the row's page id.
 */
export function addSampleRow(
  app: TemplateApp,
  db: BuiltDatabase,
  title: string,
  values: Readonly<Record<string, unknown>> = {},
  icon?: string,
): string {
  const rowId = app.dbs.addRow(db.databaseId, { title, values: valuesById(db, values), templateId: null, silent: true });
  if (icon) app.store.updatePage(rowId, { icon }, { touch: false });
  return rowId;
}

/** Adds a view of a layout to the main set and applies the patch. */
export function addViewWith(app: TemplateApp, db: BuiltDatabase, layout: ViewType, name: string, patch: ViewPatch = {}): View {
  const view = app.dbs.addView(db.databaseId, MAIN_SET, layout, { name });
  app.dbs.updateView(db.databaseId, view.id, patch);
  return app.dbs.view(db.databaseId, view.id) ?? view;
}

/** The first view of the main set, changed by the patch. */
export function updateFirstView(app: TemplateApp, db: BuiltDatabase, patch: ViewPatch): View {
  const first = app.dbs.views(db.databaseId)[0];
  if (!first) throw new Error('The database has no view');
  app.dbs.updateView(db.databaseId, first.id, patch);
  return app.dbs.view(db.databaseId, first.id) ?? first;
}

/** Appends blocks to a page's content and stores the links they make. */
export async function writeContent(app: TemplateApp, pageId: string, blocks: readonly BlockJson[]): Promise<void> {
  await app.registry.with(`page:${pageId}`, (doc) => {
    const fragment = contentFragment(doc);
    appendBlocks(fragment, blocks);
    app.store.setLinks(pageId, scanContent(fragment).links);
  });
}

/** Today's local date moved by some days, "YYYY-MM-DD", with "T" and the time when given ("10:00"). */
export function dateText(now: number, days: number, time?: string): string {
  const day = writeStoredDate(addDays(now, days));
  return time === undefined ? day : `${day}T${time}`;
}

/** A row template with values, icon and content; the default of every view when `isDefault`. */
export async function addRowTemplate(
  app: TemplateApp,
  db: BuiltDatabase,
  template: { title: string; values?: Readonly<Record<string, unknown>>; icon?: string; content?: readonly BlockJson[]; isDefault?: boolean },
): Promise<string> {
  const { dbs } = app;
  const id = dbs.createTemplate(db.databaseId, template.title);
  for (const [propertyId, value] of Object.entries(valuesById(db, template.values ?? {}))) dbs.setValue(id, propertyId, value);
  if (template.icon) app.store.updatePage(id, { icon: template.icon }, { touch: false });
  if (template.isDefault) dbs.setDefaultTemplate(db.databaseId, id);
  if (template.content) await writeContent(app, id, template.content);
  return id;
}
