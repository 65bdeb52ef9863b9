// Where automations and buttons start. What their actions do is the runner's
// business, plugged into the store; the store decides when they run.
import { plain } from './entry';
import type { StoreCore as DatabaseStore } from './storeCore';
import type { Automation, AutomationAction, AutomationEvent, Database } from './types';

export function saveAutomation(store: DatabaseStore, databaseId: string, automation: Automation): void {
  store.transact(() => store.automationMap(databaseId).set(automation.id, plain(automation)));
}

export function deleteAutomation(store: DatabaseStore, databaseId: string, automationId: string): void {
  const map = store.automationMap(databaseId);
  if (map.has(automationId)) store.transact(() => map.delete(automationId));
}

/** Hands an event to the runner, unless the change came from an automation: they never cascade. */
export function runAutomations(store: DatabaseStore, databaseId: string, event: AutomationEvent, fromAutomation: boolean): void {
  if (fromAutomation || !store.runner) return;
  const database = store.database(databaseId);
  if (!database) return;
  try {
    store.runner.run(store, database, event);
  } catch (error) {
    // The change itself is saved; a failing automation must not undo or hide that.
    console.error('[databases] an automation failed:', error);
    store.effects.toast?.(error instanceof Error && error.message ? error.message : 'An automation failed');
  }
}

export function pressButton(store: DatabaseStore, rowId: string, propertyId: string): void {
  const row = store.row(rowId);
  const database = row ? store.database(row.databaseId) : null;
  const property = database?.properties.find((p) => p.id === propertyId);
  if (!row || !database || property?.type !== 'button') return;
  const actions = property.button?.actions ?? [];
  if (actions.length === 0) {
    store.effects.toast?.('This button has no actions yet. Edit the property to add some.');
    return;
  }
  perform(store, database, rowId, actions, false);
}

export function perform(
  store: DatabaseStore,
  database: Database,
  rowId: string,
  actions: readonly AutomationAction[],
  fromAutomation: boolean,
): void {
  if (!store.runner) return;
  try {
    store.runner.perform(store, database, rowId, actions, fromAutomation);
  } catch (error) {
    console.error('[databases] an action failed:', error);
    store.effects.toast?.(error instanceof Error && error.message ? error.message : 'An action failed');
  }
}
