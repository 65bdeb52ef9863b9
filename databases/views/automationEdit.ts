// What the automation list, its editor and the action list offer, and the edits
// of the editor's working copy. Stored automations may be damaged (a trigger on a
// deleted property, actions of an unknown type, missing fields), so everything
// here reads them defensively and never throws.
import { newId, ID_LENGTH } from '../../core/shared/newId';
import {
  typeFacts, type ActionValue, type Automation, type AutomationAction, type AutomationActionType, type AutomationTrigger, type Database,
  type Property, type TriggerCondition,
} from '../model/types';
import { filterKind } from '../query/operators';
import { writeStoredDate } from '../values/dates';

export const AUTOMATIONS_HINT = 'Automations run on this device when a page is added or a property changes.';
export const ROW_ADDED_LABEL = 'A page is added';
export const NOTIFY_HINT = 'Goes to your Inbox. Use {{Property}} to include a value.';
export const WEBHOOK_HINT = 'We POST the page\u2019s properties as JSON to this address.';
export const NUMBER_PLACEHOLDER = '5, or +1 to add';
export const TITLE_PLACEHOLDER = 'Title, e.g. Follow up on {{Name}}';

/** Where an action list is edited: buttons may open links, automations may not. */
export type ActionListFor = 'automation' | 'button';

export const ACTION_LABELS: Readonly<Record<AutomationActionType, string>> = Object.freeze({
  set_property: 'Set a property',
  notify: 'Send a notification',
  webhook: 'Send a webhook',
  open_url: 'Open a link',
  add_row: 'Add a page to a database',
});

const ACTION_ORDER: readonly AutomationActionType[] = ['set_property', 'notify', 'webhook', 'open_url', 'add_row'];

/** The action types "Add action" offers, in order. */
export function actionTypesFor(place: ActionListFor): AutomationActionType[] {
  return ACTION_ORDER.filter((type) => place === 'button' || type !== 'open_url');
}

/** The heading of an action's block; a type this version does not know is named as such. */
export function actionLabel(action: { type?: unknown }): string {
  return typeof action.type === 'string' && action.type in ACTION_LABELS ? ACTION_LABELS[action.type as AutomationActionType] : 'Unknown action';
}

// ---- The list ----

/** The name a line shows; a nameless automation still needs something to click. */
export function automationName(automation: Automation): string {
  return typeof automation.name === 'string' && automation.name.trim() ? automation.name : 'Untitled automation';
}

/** The labels of one line's switch and buttons. */
export function lineLabels(automation: Automation): { enabled: string; edit: string; remove: string } {
  const name = automationName(automation);
  return { enabled: `${name} enabled`, edit: `Edit ${name}`, remove: `Delete ${name}` };
}

/** A new automation record. */
export function newAutomation(id: string = newId(ID_LENGTH.automation)): Automation {
  return { id, name: 'New automation', enabled: true, trigger: { type: 'row_added' }, actions: [] };
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const text = (v: unknown): string => (typeof v === 'string' ? v : '');

function tidyTrigger(trigger: unknown): AutomationTrigger {
  if (!isObject(trigger) || trigger.type !== 'property_changed' || typeof trigger.propertyId !== 'string') return { type: 'row_added' };
  const to = isObject(trigger.to) && typeof trigger.to.operator === 'string' ? (trigger.to as unknown as TriggerCondition) : null;
  return { type: 'property_changed', propertyId: trigger.propertyId, to };
}

/** A known action with its missing fields filled in; an unknown one is kept as it stands, so saving does not lose it. */
function tidyAction(action: Record<string, unknown>): AutomationAction {
  switch (action.type) {
    case 'set_property':
      return { type: 'set_property', propertyId: text(action.propertyId), value: (action.value ?? null) as ActionValue };
    case 'notify':
      return { type: 'notify', message: text(action.message) };
    case 'webhook':
    case 'open_url':
      return { type: action.type, url: text(action.url) };
    case 'add_row':
      return { type: 'add_row', databaseId: text(action.databaseId), title: text(action.title) };
    default:
      return action as unknown as AutomationAction;
  }
}

/** The action list of a stored record, readable by the editors. */
export function editableActions(actions: unknown): AutomationAction[] {
  return Array.isArray(actions) ? actions.filter(isObject).map(tidyAction) : [];
}

/** The editor's working copy of a stored automation. */
export function workingCopy(automation: Automation): Automation {
  return {
    id: automation.id,
    name: text(automation.name),
    enabled: automation.enabled !== false,
    trigger: tidyTrigger(automation.trigger),
    actions: editableActions(automation.actions),
  };
}

/** "Save" needs at least one action: an automation without actions never runs. */
export function canSave(copy: Automation): boolean {
  return copy.actions.length > 0;
}

// ---- "When" ----

/**
 * Properties a trigger may watch. The title is left out as well: the store runs
 * automations after value changes only, so a title trigger would never fire.
 */
export function triggerProperties(database: Database): Property[] {
  return database.properties.filter((p) => typeFacts(p.type).trigger);
}

/** The "When" selector's [value, label] pairs; "" is "A page is added". A watched property no longer offered stays listed. */
export function triggerChoices(database: Database, trigger: AutomationTrigger): [string, string][] {
  const choices: [string, string][] = [['', ROW_ADDED_LABEL], ...triggerProperties(database).map((p): [string, string] => [p.id, `${p.name} changes`])];
  if (trigger.type === 'property_changed' && !choices.some(([id]) => id === trigger.propertyId)) {
    const property = database.properties.find((p) => p.id === trigger.propertyId);
    choices.push([trigger.propertyId, `${property ? property.name : 'A deleted property'} changes`]);
  }
  return choices;
}

export function triggerValue(trigger: AutomationTrigger): string {
  return trigger.type === 'property_changed' ? trigger.propertyId : '';
}

/** Choosing in "When": "" is a page added, a property id watches that property to anything. */
export function setTrigger(copy: Automation, value: string): Automation {
  const trigger: AutomationTrigger = value === '' ? { type: 'row_added' } : { type: 'property_changed', propertyId: value, to: null };
  return { ...copy, trigger };
}

export interface ConditionChoice {
  readonly label: string;
  readonly to: TriggerCondition | null;
}

/** The conditions a property trigger offers; none for a property that cannot be filtered. */
export function conditionChoices(database: Database, property: Property): ConditionChoice[] {
  const kind = filterKind(database, property);
  if (kind === 'none') return [];
  const anything: ConditionChoice = { label: 'to anything', to: null };
  const options = property.options ?? [];
  if (kind === 'select' || kind === 'status') {
    return [anything, ...options.map((o) => ({ label: `to ${o.name}`, to: { operator: 'is', value: [o.id] } }))];
  }
  // Person and relation filter like multi-select but have no options to name.
  if (property.type === 'multi_select') {
    return [anything, ...options.map((o) => ({ label: `to include ${o.name}`, to: { operator: 'contains', value: [o.id] } }))];
  }
  if (kind === 'checkbox') return [anything, { label: 'to checked', to: { operator: 'is_checked' } }, { label: 'to unchecked', to: { operator: 'is_not_checked' } }];
  return [anything, { label: 'to a value', to: { operator: 'is_not_empty' } }, { label: 'to empty', to: { operator: 'is_empty' } }];
}

/** The selector value of a condition. */
export function conditionKey(to: TriggerCondition | null): string {
  return JSON.stringify(to ?? null);
}

/** The condition choices with the current one kept when it is none of them (a damaged or older record). */
export function conditionChoicesWith(database: Database, property: Property, to: TriggerCondition | null): ConditionChoice[] {
  const choices = conditionChoices(database, property);
  if (choices.length > 0 && !choices.some((c) => conditionKey(c.to) === conditionKey(to))) choices.push({ label: 'to another condition', to });
  return choices;
}

export function setCondition(copy: Automation, to: TriggerCondition | null): Automation {
  if (copy.trigger.type !== 'property_changed') return copy;
  return { ...copy, trigger: { ...copy.trigger, to } };
}

// ---- "Do" ----

/** Properties a set_property action may write. */
export function settableProperties(database: Database): Property[] {
  return database.properties.filter((p) => typeFacts(p.type).actionSettable);
}

/** The value a set_property action starts with on a property of this type. */
export function startingValue(property: Property): ActionValue {
  const first = property.options?.[0]?.id;
  switch (property.type) {
    case 'checkbox':
      return true;
    case 'date':
      return { start: '@today' };
    case 'person':
      return ['@me'];
    case 'select':
    case 'status':
      return first ?? null;
    case 'multi_select':
      return first ? [first] : [];
    case 'number':
      return 0;
    default:
      return '';
  }
}

/** A new action of a type, with its starting values. */
export function newAction(type: AutomationActionType, database: Database): AutomationAction {
  switch (type) {
    case 'set_property': {
      const property = settableProperties(database)[0];
      return { type, propertyId: property?.id ?? '', value: property ? startingValue(property) : null };
    }
    case 'notify':
      return { type, message: '{{Name}} was updated' };
    case 'webhook':
    case 'open_url':
      return { type, url: '' };
    case 'add_row':
      return { type, databaseId: database.id, title: '' };
  }
}

export function addAction(actions: readonly AutomationAction[], type: AutomationActionType, database: Database): AutomationAction[] {
  return [...actions, newAction(type, database)];
}

export function removeAction(actions: readonly AutomationAction[], index: number): AutomationAction[] {
  return actions.filter((_, i) => i !== index);
}

export function replaceAction(actions: readonly AutomationAction[], index: number, action: AutomationAction): AutomationAction[] {
  return actions.map((a, i) => (i === index ? action : a));
}

/** Choosing another property to set resets the value to that type's starting value. */
export function setActionProperty(database: Database, propertyId: string): AutomationAction {
  const property = database.properties.find((p) => p.id === propertyId);
  return { type: 'set_property', propertyId, value: property ? startingValue(property) : null };
}

export interface ValueChoice {
  readonly key: string;
  readonly label: string;
  readonly value: ActionValue;
}

/** The "Value for {name}" selector of a choosing type, or null when the value is typed into a field. */
export function valueChoices(property: Property, now: number): ValueChoice[] | null {
  const options = property.options ?? [];
  switch (property.type) {
    case 'checkbox':
      return [
        { key: 'true', label: 'Checked', value: true },
        { key: 'false', label: 'Unchecked', value: false },
        { key: 'toggle', label: 'Toggle', value: 'toggle' },
      ];
    case 'select':
    case 'status':
      return [{ key: '', label: 'Empty', value: null }, ...options.map((o) => ({ key: o.id, label: o.name, value: o.id }))];
    case 'multi_select':
      return [{ key: '', label: 'Empty', value: [] }, ...options.map((o) => ({ key: o.id, label: o.name, value: [o.id] }))];
    case 'date':
      return [
        { key: '@today', label: 'Today (when it runs)', value: { start: '@today' } },
        { key: '@now', label: 'Now, with time', value: { start: '@now' } },
        { key: 'date', label: 'A specific date', value: { start: writeStoredDate(now) } },
        { key: '', label: 'Empty', value: null },
      ];
    case 'person':
      return [
        { key: '@me', label: 'The person who triggered it', value: ['@me'] },
        { key: '', label: 'Empty', value: null },
      ];
    default:
      return null;
  }
}

/** Which choice a stored value is; "" (empty) for what none of them names. */
export function valueKey(property: Property, value: ActionValue): string {
  switch (property.type) {
    case 'checkbox':
      return value === 'toggle' ? 'toggle' : value === false ? 'false' : 'true';
    case 'select':
    case 'status':
      return typeof value === 'string' ? value : '';
    case 'multi_select':
      return Array.isArray(value) && typeof value[0] === 'string' ? value[0] : '';
    case 'date': {
      const start = isObject(value) ? value.start : undefined;
      if (start === '@today' || start === '@now') return start;
      return typeof start === 'string' && start ? 'date' : '';
    }
    case 'person':
      return Array.isArray(value) && value.length > 0 ? '@me' : '';
    default:
      return '';
  }
}

/** The specific date a date value holds, for the date field. */
export function specificDate(value: ActionValue): string {
  const start = isObject(value) ? value.start : undefined;
  return typeof start === 'string' && !start.startsWith('@') ? start.slice(0, 10) : '';
}

/** What the number field reads: an increment stays text, empty is no value, anything else a number. */
export function readNumberField(input: string): ActionValue {
  const t = input.trim();
  if (t === '') return null;
  if (t.startsWith('+') || t.startsWith('-')) return t;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

/** The number field's text for a stored value. */
export function numberFieldText(value: ActionValue): string {
  return typeof value === 'number' || typeof value === 'string' ? String(value) : '';
}

/** The text field's text for a stored value of another type. */
export function textFieldText(value: ActionValue): string {
  return typeof value === 'string' ? value : '';
}

/** The "Database" selector of an add_row action: the listed databases, and the chosen one even when it is gone. */
export function databaseChoices(databases: readonly Database[], chosen: string): [string, string][] {
  const choices = databases.map((d): [string, string] => [d.id, d.name || 'Untitled']);
  if (!choices.some(([id]) => id === chosen)) choices.unshift([chosen, chosen ? 'A deleted database' : 'Choose…']);
  return choices;
}
