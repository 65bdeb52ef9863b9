import type { AutomationRunner } from '../model/store';
import type { DatabaseStore } from '../model/store';
import type { Automation, AutomationAction, AutomationEvent, Database, Property, Row } from '../model/types';
import { ruleMatches } from '../query/filter';
import type { ValueComputer } from '../query/computerLike';
import { valueText } from '../values/compare';

// What automations and buttons do: which automations an event wakes, the
// "{{Property}}" templates, and each action against the store.

const sameJson = (a: unknown, b: unknown) => JSON.stringify(a ?? null) === JSON.stringify(b ?? null);

/** The enabled automations with actions whose trigger this event meets, in stored order. */
export function matchingAutomations(database: Database, event: AutomationEvent, computer: ValueComputer): Automation[] {
  return database.automations.filter((automation) => {
    if (!automation.enabled || automation.actions.length === 0) return false;
    const trigger = automation.trigger;
    if (trigger.type === 'row_added') return event.kind === 'added';
    if (event.kind !== 'changed' || event.propertyId !== trigger.propertyId) return false;
    // A write of the same value is no change.
    if (sameJson(event.before, event.row.values[trigger.propertyId])) return false;
    if (trigger.to === null) return true;
    const rule = { kind: 'rule' as const, id: automation.id, propertyId: trigger.propertyId, operator: trigger.to.operator, value: trigger.to.value };
    return ruleMatches(database, event.row, rule, { computer });
  });
}

const TEMPLATE = /\{\{\s*([^}]*?)\s*\}\}/g;

/** Replaces "{{Name}}" by that property's value as text (names ignore case); unknown names stay as written. */
export function fillTemplate(text: string, database: Database, row: Row, computer: ValueComputer, encode: (text: string) => string = (t) => t): string {
  return text.replace(TEMPLATE, (whole, name: string) => {
    const property = database.properties.find((p) => p.name.toLowerCase() === name.toLowerCase());
    return property ? encode(valueText(computer.value(row, property))) : whole;
  });
}

/** The payload a webhook action sends. */
export function webhookPayload(store: DatabaseStore, database: Database, row: Row, event: 'automation' | 'button', computer: ValueComputer, now: number) {
  const properties: Record<string, string> = {};
  for (const property of database.properties) properties[property.name] = valueText(computer.value(row, property));
  return {
    event,
    database: { id: database.id, name: database.name },
    page: { id: row.id, title: row.title, url: store.effects.pageUrl?.(row.id) ?? '' },
    properties,
    sentAt: new Date(now).toISOString(),
  };
}

function hostOf(url: string): string {
  try {
    return new URL(url).host || 'the URL';
  } catch {
    return 'the URL';
  }
}

const INCREMENT = /^[+-]\d/;

/** The value a set_property action writes, its dynamic forms resolved against the row now. */
function valueFor(store: DatabaseStore, database: Database, property: Property, row: Row, value: unknown): unknown {
  const current = row.values[property.id];
  if (property.type === 'checkbox' && value === 'toggle') return current !== true;
  if (property.type === 'number' && typeof value === 'string' && INCREMENT.test(value)) {
    const step = Number(value);
    const base = typeof current === 'number' && Number.isFinite(current) ? current : 0;
    return Number.isFinite(step) ? base + step : current;
  }
  return store.resolveDynamic(database, property.id, value);
}

function performOne(store: DatabaseStore, database: Database, rowId: string, action: AutomationAction, fromAutomation: boolean): void {
  const row = store.row(rowId);
  if (!row) return;
  const computer = store.computer();
  switch (action.type) {
    case 'set_property': {
      const fresh = store.database(database.id) ?? database;
      const property = fresh.properties.find((p) => p.id === action.propertyId);
      if (!property) return;
      store.setValue(rowId, property.id, valueFor(store, fresh, property, row, action.value), { fromAutomation });
      return;
    }
    case 'notify': {
      const text = action.message ? fillTemplate(action.message, database, row, computer) : `${row.title || 'Untitled'} changed`;
      store.workspace.notify(rowId, text, 'automation');
      store.effects.toast?.(text);
      return;
    }
    case 'webhook': {
      const payload = webhookPayload(store, database, row, fromAutomation ? 'automation' : 'button', computer, store.now());
      const failed = () => store.effects.toast?.(`Webhook to ${hostOf(action.url)} failed`);
      try {
        const sent = store.effects.webhook ? store.effects.webhook(action.url, payload) : Promise.reject(new Error('no sender'));
        sent.catch(failed);
      } catch {
        failed();
      }
      return;
    }
    case 'open_url': {
      // Links open from buttons only: an automation opening windows on its own would be a surprise.
      if (fromAutomation) return;
      store.effects.openUrl?.(fillTemplate(action.url, database, row, computer, encodeURIComponent));
      return;
    }
    case 'add_row': {
      if (!store.database(action.databaseId)) return;
      store.addRow(action.databaseId, { title: fillTemplate(action.title, database, row, computer), silent: fromAutomation });
      return;
    }
  }
}

/** The runner the application plugs into its database store. */
export function automationRunner(): AutomationRunner {
  const runner: AutomationRunner = {
    run(store, database, event) {
      for (const automation of matchingAutomations(database, event, store.computer())) {
        runner.perform(store, database, event.row.id, automation.actions, true);
      }
    },
    perform(store, database, rowId, actions, fromAutomation) {
      for (const action of actions) {
        // The row may be gone after an earlier action (or a peer): the run stops there.
        if (!store.row(rowId)) return;
        performOne(store, database, rowId, action, fromAutomation);
      }
    },
  };
  return runner;
}
