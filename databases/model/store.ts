// The database store: the one object through which every part reads and changes
// databases. Schema, views, automations and counters live in the workspace
// document's "databases" map; rows and templates are pages of the WorkspaceStore.
import * as Y from 'yjs';
import type { Page } from '../../core/workspace/page';
import { WORKSPACE_TEMPLATES } from '../../core/workspace/page';
import type { WorkspaceStore } from '../../core/workspace/store';
import { StoredValueComputer, type ComputerFactory, type RowComputer } from './computer';
import type { StoreEffects } from './effects';
import { buildSummary, deepFreeze, nested, readProperty, readView, type EntryMapKey } from './entry';
import * as automations from './automations';
import * as lifecycle from './lifecycle';
import * as optionOps from './optionOps';
import * as properties from './properties';
import * as rows from './rows';
import * as templates from './templates';
import { changeType } from './typeChange';
import * as views from './views';
import type { AddPropertyOptions, AddRowOptions, AutomationRunnerOf, CreateDatabaseOptions, StoreCore } from './storeCore';
import type {
  Automation,
  AutomationAction,
  AutomationEvent,
  Database,
  OptionColour,
  Person,
  Property,
  PropertyOption,
  PropertyPatch,
  PropertyType,
  Row,
  View,
  ViewPatch,
  ViewType,
} from './types';
import { MAIN_SET } from './types';

/** The origin of the database store's writes. */
export const DATABASE_ORIGIN = 'database-store';

export type { AddPropertyOptions, AddRowOptions, CreateDatabaseOptions } from './storeCore';

/** Runs the automations of a database and the actions of buttons. */
export type AutomationRunner = AutomationRunnerOf<DatabaseStore>;

interface CachedSummary {
  summary: Database;
  host: Page | undefined;
}

/**
 * Databases of one workspace. Summaries are cached per database and dropped
 * when their entry changes; rows are cached by page record identity; the
 * value computer is made once per workspace version.
 */
export class DatabaseStore implements StoreCore {
  private readonly summaries = new Map<string, CachedSummary>();
  private readonly rowCache = new WeakMap<Page, Row>();
  private readonly viewSets = new WeakMap<Database, Map<string, readonly View[]>>();
  private listCache: { version: number; list: readonly Database[] } | null = null;
  private readonly rowsCache = new Map<string, { version: number; pages: readonly Page[]; rows: readonly Row[] }>();
  private computerCache: { version: number; computer: RowComputer } | null = null;
  private computerFactory: ComputerFactory = (source) => new StoredValueComputer(source);
  /** Runs automation actions; none until one is plugged in. */
  runner: AutomationRunner | null = null;
  /** The clock; replaceable for tests and dynamic values. */
  now: () => number;

  constructor(
    readonly workspace: WorkspaceStore,
    readonly effects: StoreEffects = {},
  ) {
    this.now = () => workspace.now();
    workspace.databases.observeDeep(this.onEntryEvents);
  }

  /** Stops following the document; the store must not be used afterwards. */
  dispose(): void {
    this.workspace.databases.unobserveDeep(this.onEntryEvents);
    this.summaries.clear();
    this.rowsCache.clear();
  }

  // A change of a top-level key drops that database's summary; a change inside an entry drops its own.
  private readonly onEntryEvents = (events: Y.YEvent<Y.AbstractType<unknown>>[]): void => {
    for (const event of events) {
      if (event.target === this.workspace.databases) {
        for (const key of (event as Y.YMapEvent<unknown>).keysChanged) this.summaries.delete(key);
      } else if (typeof event.path[0] === 'string') {
        this.summaries.delete(event.path[0]);
      }
    }
  };

  // ---- plumbing shared by the operation modules ----

  /** Runs `fn` as one transaction of the workspace document, joining an open one. */
  transact<T>(fn: () => T): T {
    return this.workspace.transact(fn, DATABASE_ORIGIN);
  }

  /** Plugs in the full value computer (formulas and rollups). */
  useComputer(factory: ComputerFactory): void {
    this.computerFactory = factory;
    this.computerCache = null;
  }

  /** Plugs in the runner of automation actions. */
  setAutomationRunner(runner: AutomationRunner | null): void {
    this.runner = runner;
  }

  /** Whether a transaction of the workspace document is open (the version has not moved yet). */
  inTransaction(): boolean {
    return this.workspace.inTransaction();
  }

  getVersion(): number {
    return this.workspace.getVersion();
  }

  /** The store changes with the workspace document; listeners run after each of its transactions. */
  subscribe(listener: () => void): () => void {
    return this.workspace.subscribe(listener);
  }

  // ---- reading ----

  /** The entry map of a database; fails for an unknown id. */
  dbMap(id: string): Y.Map<unknown> {
    const entry = this.workspace.databases.get(id);
    if (!(entry instanceof Y.Map)) throw new Error(`Unknown database ${id}`);
    return entry as Y.Map<unknown>;
  }

  /** A nested map of an entry, created when an older or damaged entry lacks it. */
  entryMap(id: string, key: EntryMapKey): Y.Map<unknown> {
    const entry = this.dbMap(id);
    const existing = nested(entry, key);
    if (existing) return existing;
    const made = new Y.Map<unknown>();
    this.transact(() => entry.set(key, made));
    return made;
  }

  propMap(id: string): Y.Map<unknown> {
    return this.entryMap(id, 'properties');
  }

  viewMap(id: string): Y.Map<unknown> {
    return this.entryMap(id, 'views');
  }

  automationMap(id: string): Y.Map<unknown> {
    return this.entryMap(id, 'automations');
  }

  counterMap(id: string): Y.Map<unknown> {
    return this.entryMap(id, 'counters');
  }

  hasDatabase(id: string | null | undefined): boolean {
    return !!id && this.workspace.databases.get(id) instanceof Y.Map;
  }

  /** The stored property; fails for an unknown id. */
  prop(databaseId: string, propertyId: string): Property {
    const p = readProperty(propertyId, this.propMap(databaseId).get(propertyId));
    if (!p) throw new Error(`Unknown property ${propertyId}`);
    return p;
  }

  /** The summary of a database, or null. */
  database(id: string | null | undefined): Database | null {
    if (!id) return null;
    const entry = this.workspace.databases.get(id);
    if (!(entry instanceof Y.Map)) {
      this.summaries.delete(id);
      return null;
    }
    const cached = this.inTransaction() ? undefined : this.summaries.get(id);
    if (cached) {
      if (cached.summary.inline) return cached.summary;
      const host = this.workspace.getPage(cached.summary.hostPageId);
      // Unchanged pages keep their record, so identity is the cheap check.
      if (host === cached.host) return cached.summary;
      if ((host?.title ?? '') === cached.summary.name && (host?.icon ?? null) === cached.summary.icon) {
        cached.host = host;
        return cached.summary;
      }
    }
    const map = entry as Y.Map<unknown>;
    const hostId = map.get('hostPageId');
    const host = typeof hostId === 'string' ? this.workspace.getPage(hostId) : undefined;
    const summary = buildSummary(id, map, host);
    // Inside a transaction the observer has not run yet, so a cached summary could go stale.
    if (!this.inTransaction()) this.summaries.set(id, { summary, host });
    return summary;
  }

  /** Databases whose host page is live and not a template, leaving detached ones out. */
  databases(): readonly Database[] {
    const version = this.workspace.getVersion();
    if (this.listCache?.version === version && !this.inTransaction()) return this.listCache.list;
    const list: Database[] = [];
    this.workspace.databases.forEach((_entry, id) => {
      const db = this.database(id);
      if (!db || db.detached) return;
      const host = this.workspace.getPage(db.hostPageId);
      if (!host || host.deletedAt !== null || host.templateOf !== null) return;
      list.push(db);
    });
    if (this.inTransaction()) return list;
    this.listCache = { version, list: Object.freeze(list) };
    return this.listCache.list;
  }

  /** The views of one set, in order. */
  views(databaseId: string, set: string = MAIN_SET): readonly View[] {
    const db = this.database(databaseId);
    if (!db) return [];
    // One list per summary and set, so repeated reads return the same array.
    let sets = this.viewSets.get(db);
    if (!sets) {
      sets = new Map();
      this.viewSets.set(db, sets);
    }
    let list = sets.get(set);
    if (!list) {
      list = Object.freeze(db.views.filter((v) => v.set === set));
      sets.set(set, list);
    }
    return list;
  }

  view(databaseId: string, viewId: string | null | undefined): View | null {
    if (!viewId || !this.hasDatabase(databaseId)) return null;
    return readView(viewId, this.viewMap(databaseId).get(viewId));
  }

  /** A row built from a page; one object per page record. */
  toRow(page: Page): Row {
    let row = this.rowCache.get(page);
    if (!row) {
      row = deepFreeze({
        id: page.id,
        databaseId: page.rowOf ?? page.templateOf ?? '',
        title: page.title,
        icon: page.icon,
        cover: page.cover,
        createdAt: page.createdAt,
        updatedAt: page.updatedAt,
        createdBy: page.createdBy,
        editedBy: page.editedBy,
        values: page.props,
      });
      this.rowCache.set(page, row);
    }
    return row;
  }

  /** The rows of a database, in order. */
  rows(databaseId: string): readonly Row[] {
    if (this.inTransaction()) return this.workspace.rows(databaseId).map((p) => this.toRow(p));
    const version = this.workspace.getVersion();
    const cached = this.rowsCache.get(databaseId);
    if (cached?.version === version) return cached.rows;
    const pages = this.workspace.rows(databaseId);
    // An edit elsewhere leaves every record of this list in place: keep the same array, so views need not redraw.
    if (cached && cached.pages.length === pages.length && pages.every((p, i) => p === cached.pages[i])) {
      cached.version = version;
      return cached.rows;
    }
    const list = Object.freeze(pages.map((p) => this.toRow(p)));
    this.rowsCache.set(databaseId, { version, pages, rows: list });
    return list;
  }

  /** The row of a row or template page that is not in the trash, else null. */
  row(pageId: string | null | undefined): Row | null {
    const page = this.workspace.getPage(pageId);
    if (!page || page.deletedAt !== null) return null;
    if (!page.rowOf && (!page.templateOf || page.templateOf === WORKSPACE_TEMPLATES)) return null;
    return this.toRow(page);
  }

  /** The template pages of a database, in order. */
  templates(databaseId: string): Page[] {
    return this.workspace.templates(databaseId);
  }

  /** A person's name: the effect's answer, else "You" for "me". */
  person(id: string): Person | null {
    const known = this.effects.person?.(id);
    if (known) return known;
    return id === 'me' ? { id: 'me', name: 'You' } : null;
  }

  /** The value computer of the current workspace version. */
  computer(): RowComputer {
    const version = this.workspace.getVersion();
    if (this.computerCache?.version !== version) {
      this.computerCache = { version, computer: this.computerFactory(this) };
    }
    return this.computerCache.computer;
  }

  // ---- databases ----

  /** Creates a database (with its host page unless inline) and returns its summary. */
  create(options: CreateDatabaseOptions): Database {
    return lifecycle.createDatabase(this, options);
  }

  /** Renames: an inline database's entry, a full-page one's host page. */
  setName(id: string, name: string): void {
    lifecycle.setName(this, id, name);
  }

  setIcon(id: string, icon: string | null): void {
    lifecycle.setIcon(this, id, icon);
  }

  /** Removes every database hosted by the given (permanently deleted) pages. */
  purgeHosted(pageIds: readonly string[]): void {
    lifecycle.purgeHosted(this, pageIds);
  }

  /** Marks a page's inline databases detached when their block is gone from its content, attached when back. */
  syncInlinePresence(hostPageId: string, databaseIdsInContent: readonly string[]): void {
    lifecycle.syncInlinePresence(this, hostPageId, databaseIdsInContent);
  }

  /** Writes a copy of a database's schema, views, automations and counters under a new id. */
  duplicateSchema(
    sourceId: string,
    newDatabaseId: string,
    newHostPageId: string,
    idMap: ReadonlyMap<string, string> | Readonly<Record<string, string>>,
  ): void {
    lifecycle.duplicateSchema(this, sourceId, newDatabaseId, newHostPageId, idMap);
  }

  /** Copies every view of one set into another with new ids. */
  copyViewSet(databaseId: string, fromSet: string, toSet: string): View[] {
    return views.copyViewSet(this, databaseId, fromSet, toSet);
  }

  // ---- properties ----

  addProperty(databaseId: string, options: AddPropertyOptions): Property {
    return properties.addProperty(this, databaseId, options);
  }

  updateProperty(databaseId: string, propertyId: string, patch: PropertyPatch): void {
    properties.updateProperty(this, databaseId, propertyId, patch);
  }

  changeType(databaseId: string, propertyId: string, newType: PropertyType): void {
    changeType(this, databaseId, propertyId, newType);
  }

  deleteProperty(databaseId: string, propertyId: string): () => void {
    return properties.deleteProperty(this, databaseId, propertyId);
  }

  duplicateProperty(databaseId: string, propertyId: string): Property {
    return properties.duplicateProperty(this, databaseId, propertyId);
  }

  moveProperty(databaseId: string, propertyId: string, beforeId: string | null): void {
    properties.moveProperty(this, databaseId, propertyId, beforeId);
  }

  uniqueName(databaseId: string, name: string, exceptPropertyId?: string): string {
    return properties.uniqueName(this, databaseId, name, exceptPropertyId);
  }

  numberRows(databaseId: string, propertyId: string): void {
    properties.numberRows(this, databaseId, propertyId);
  }

  linkRelation(databaseId: string, property: Property): void {
    properties.linkRelation(this, databaseId, property);
  }

  /** Makes a two-way relation one-way again: deletes the reverse property. */
  unlinkRelation(databaseId: string, propertyId: string): void {
    properties.unlinkRelation(this, databaseId, propertyId);
  }

  renameInFormulas(databaseId: string, oldName: string, newName: string): void {
    properties.renameInFormulas(this, databaseId, oldName, newName);
  }

  // ---- options ----

  addOption(databaseId: string, propertyId: string, name: string, options: { color?: OptionColour; statusGroup?: string } = {}): PropertyOption {
    return optionOps.addOption(this, databaseId, propertyId, name, options);
  }

  updateOption(databaseId: string, propertyId: string, optionId: string, patch: Partial<Omit<PropertyOption, 'id'>>): void {
    optionOps.updateOption(this, databaseId, propertyId, optionId, patch);
  }

  deleteOption(databaseId: string, propertyId: string, optionId: string): void {
    optionOps.deleteOption(this, databaseId, propertyId, optionId);
  }

  moveOption(databaseId: string, propertyId: string, optionId: string, toIndex: number, statusGroupId?: string): void {
    optionOps.moveOption(this, databaseId, propertyId, optionId, toIndex, statusGroupId);
  }

  // ---- views ----

  addView(databaseId: string, set: string, type: ViewType, options: { afterId?: string | null; name?: string; propertyId?: string | null } = {}): View {
    return views.addView(this, databaseId, set, type, options);
  }

  updateView(databaseId: string, viewId: string, patch: ViewPatch): void {
    views.updateView(this, databaseId, viewId, patch);
  }

  changeViewType(databaseId: string, viewId: string, type: ViewType): void {
    views.changeViewType(this, databaseId, viewId, type);
  }

  deleteView(databaseId: string, viewId: string): boolean {
    return views.deleteView(this, databaseId, viewId);
  }

  duplicateView(databaseId: string, viewId: string): View | null {
    return views.duplicateView(this, databaseId, viewId);
  }

  moveView(databaseId: string, viewId: string, beforeId: string | null): void {
    views.moveView(this, databaseId, viewId, beforeId);
  }

  ensureLinkedViews(databaseId: string, set: string, type: ViewType = 'table'): View[] {
    return views.ensureLinkedViews(this, databaseId, set, type);
  }

  // ---- rows ----

  addRow(databaseId: string, options: AddRowOptions = {}): string {
    return rows.addRow(this, databaseId, options);
  }

  setValue(rowId: string, propertyId: string, value: unknown, options: { fromAutomation?: boolean } = {}): void {
    rows.setValue(this, rowId, propertyId, value, options);
  }

  resolveDynamic(database: Database, propertyId: string, value: unknown): unknown {
    return rows.resolveDynamic(this, database, propertyId, value);
  }

  syncRelation(database: Database, property: Property, rowId: string, beforeIds: readonly string[], afterIds: readonly string[]): void {
    rows.syncRelation(this, database, property, rowId, beforeIds, afterIds);
  }

  syncDateReminders(rowId: string): void {
    rows.syncDateReminders(this, rowId);
  }

  deleteRows(ids: readonly string[]): () => void {
    return rows.deleteRows(this, ids);
  }

  duplicateRow(rowId: string): string {
    return rows.duplicateRow(this, rowId);
  }

  moveRow(rowId: string, position: { afterId?: string | null; beforeId?: string | null }): boolean {
    return this.workspace.moveRow(rowId, position);
  }

  // ---- templates ----

  createTemplate(databaseId: string, title = 'New template'): string {
    return templates.createTemplate(this, databaseId, title);
  }

  duplicateTemplate(templateId: string): string {
    return templates.duplicateTemplate(this, templateId);
  }

  deleteTemplate(templateId: string): void {
    templates.deleteTemplate(this, templateId);
  }

  setDefaultTemplate(databaseId: string, templateId: string | null): void {
    templates.setDefaultTemplate(this, databaseId, templateId);
  }

  // ---- automations and buttons ----

  saveAutomation(databaseId: string, automation: Automation): void {
    automations.saveAutomation(this, databaseId, automation);
  }

  deleteAutomation(databaseId: string, automationId: string): void {
    automations.deleteAutomation(this, databaseId, automationId);
  }

  runAutomations(databaseId: string, event: AutomationEvent, fromAutomation = false): void {
    automations.runAutomations(this, databaseId, event, fromAutomation);
  }

  pressButton(rowId: string, propertyId: string): void {
    automations.pressButton(this, rowId, propertyId);
  }

  perform(database: Database, rowId: string, actions: readonly AutomationAction[], fromAutomation: boolean): void {
    automations.perform(this, database, rowId, actions, fromAutomation);
  }
}
