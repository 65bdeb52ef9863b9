// A workspace on a fresh document with a hand-moved clock, for the store's tests and benchmarks.
import * as Y from 'yjs';
import { WorkspaceStore } from '../../core/workspace/store';
import type { StoreEffects } from './effects';
import { DatabaseStore } from './store';
import type { AutomationAction, AutomationEvent, Database } from './types';
import type { AutomationRunner } from './store';

export interface TestWorkspace {
  doc: Y.Doc;
  ws: WorkspaceStore;
  dbs: DatabaseStore;
  clock: { t: number };
  /** Number of transactions on the document that changed something since the last reset. */
  updates(): number;
  resetUpdates(): void;
}

export function testWorkspace(effects: StoreEffects = {}, start = Date.UTC(2026, 2, 1, 12)): TestWorkspace {
  const clock = { t: start };
  const doc = new Y.Doc();
  const ws = new WorkspaceStore(doc, { now: () => clock.t });
  const dbs = new DatabaseStore(ws, effects);
  let count = 0;
  doc.on('update', () => {
    count++;
  });
  return { doc, ws, dbs, clock, updates: () => count, resetUpdates: () => (count = 0) };
}

/** A runner that only records what it is asked to do. */
export class RecordingRunner implements AutomationRunner {
  readonly events: { databaseId: string; event: AutomationEvent }[] = [];
  readonly performed: { databaseId: string; rowId: string; actions: readonly AutomationAction[]; fromAutomation: boolean }[] = [];

  run(_store: DatabaseStore, database: Database, event: AutomationEvent): void {
    this.events.push({ databaseId: database.id, event });
  }

  perform(_store: DatabaseStore, database: Database, rowId: string, actions: readonly AutomationAction[], fromAutomation: boolean): void {
    this.performed.push({ databaseId: database.id, rowId, actions, fromAutomation });
  }
}
