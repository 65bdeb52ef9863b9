// What the store's operation modules see of the store. They take this part
// rather than the class, so the store can import them without a cycle.
import type * as Y from 'yjs';
import type { Page } from '../../core/workspace/page';
import type { WorkspaceStore } from '../../core/workspace/store';
import type { RowComputer } from './computer';
import type { StoreEffects } from './effects';
import type { AutomationAction, AutomationEvent, Database, Person, Property, PropertyConfig, PropertyType, Row, View, ViewPatch, ViewType } from './types';

export interface CreateDatabaseOptions {
  hostPageId?: string;
  inline: boolean;
  name?: string;
  parentId?: string | null;
  view?: ViewType;
  blankRows?: number;
}

export interface AddPropertyOptions {
  type: PropertyType;
  name?: string;
  afterId?: string | null;
  viewId?: string | null;
  config?: PropertyConfig;
  twoWay?: boolean;
}

export interface AddRowOptions {
  viewId?: string | null;
  /** null means no template, even when the view has a default one. */
  templateId?: string | null;
  values?: Record<string, unknown>;
  title?: string;
  afterId?: string | null;
  beforeId?: string | null;
  /** Adds the row without running "added" automations. */
  silent?: boolean;
}

/** Runs the automations of a database and the actions of buttons, on the store `S` that hands them over. */
export interface AutomationRunnerOf<S> {
  /** Runs the automations matching an event, each action with `fromAutomation` set. */
  run(store: S, database: Database, event: AutomationEvent): void;
  /** Performs actions on one row, one after another. */
  perform(store: S, database: Database, rowId: string, actions: readonly AutomationAction[], fromAutomation: boolean): void;
}

/** The store as its operations use it: the workspace, the raw entry maps, the cached records and a few operations. */
export interface StoreCore {
  readonly workspace: WorkspaceStore;
  readonly effects: StoreEffects;
  readonly runner: AutomationRunnerOf<this> | null;
  now: () => number;
  transact<T>(fn: () => T): T;
  dbMap(id: string): Y.Map<unknown>;
  propMap(id: string): Y.Map<unknown>;
  viewMap(id: string): Y.Map<unknown>;
  automationMap(id: string): Y.Map<unknown>;
  counterMap(id: string): Y.Map<unknown>;
  hasDatabase(id: string | null | undefined): boolean;
  prop(databaseId: string, propertyId: string): Property;
  database(id: string | null | undefined): Database | null;
  databases(): readonly Database[];
  view(databaseId: string, viewId: string | null | undefined): View | null;
  toRow(page: Page): Row;
  rows(databaseId: string): readonly Row[];
  row(pageId: string | null | undefined): Row | null;
  person(id: string): Person | null;
  templates(databaseId: string): Page[];
  computer(): RowComputer;
  addProperty(databaseId: string, options: AddPropertyOptions): Property;
  addView(databaseId: string, set: string, type: ViewType, options?: { afterId?: string | null; name?: string; propertyId?: string | null }): View;
  updateView(databaseId: string, viewId: string, patch: ViewPatch): void;
  addRow(databaseId: string, options?: AddRowOptions): string;
  runAutomations(databaseId: string, event: AutomationEvent, fromAutomation?: boolean): void;
}
