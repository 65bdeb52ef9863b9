// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { automationRunner } from '../automations/runner';
import { installFormulaComputer } from '../compute/install';
import { testWorkspace } from '../model/testWorkspace';
import type { Automation } from '../model/types';
import { ViewKitContext } from './kit';
import { PropertyMenu } from './PropertyMenu';
import { testKit } from './testKit';
import { ViewSettings } from './ViewSettings';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let stop: (() => void) | null = null;
afterEach(() => {
  stop?.();
  stop = null;
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

/** A tracker with Status, Done date and Count, the real runner plugged in. */
function setup() {
  const shown: string[] = [];
  const t = testWorkspace({ toast: (m) => shown.push(m) }, new Date(2026, 2, 4, 10).getTime());
  installFormulaComputer(t.dbs);
  t.dbs.setAutomationRunner(automationRunner());
  const id = t.dbs.create({ inline: false, name: 'Tasks', blankRows: 0 }).id;
  const status = t.dbs.addProperty(id, { type: 'status', name: 'Status' });
  const doneDate = t.dbs.addProperty(id, { type: 'date', name: 'Done date' });
  const count = t.dbs.addProperty(id, { type: 'number', name: 'Count' });
  const option = (name: string) => t.dbs.prop(id, status.id).options!.find((o) => o.name === name)!.id;
  return { ...t, id, status, doneDate, count, option, shown, viewId: t.dbs.views(id)[0].id, automations: () => t.dbs.database(id)!.automations };
}
type Setup = ReturnType<typeof setup>;

function render(node: () => React.ReactNode, t: Setup): void {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  const mine = root;
  const draw = () => act(() => mine.render(<ViewKitContext.Provider value={testKit}>{node()}</ViewKitContext.Provider>));
  draw();
  stop = t.dbs.subscribe(() => queueMicrotask(() => root === mine && draw()));
}

const settings = (t: Setup) => render(() => <ViewSettings store={t.dbs} database={t.dbs.database(t.id)!} view={t.dbs.view(t.id, t.viewId)!} editable openPage={() => {}} />, t);

const $ = <E extends Element = HTMLElement>(selector: string) => document.querySelector<E>(selector);
const byText = (text: string) => [...document.querySelectorAll<HTMLElement>('button, [role="tab"], [role="switch"]')].find((b) => b.textContent?.trim() === text || b.getAttribute('aria-label') === text);
const click = (el: Element | null | undefined) => {
  if (!el) throw new Error('nothing to click');
  act(() => (el as HTMLElement).click());
};
const field = (label: string) => [...document.querySelectorAll('label.db-field')].find((l) => l.querySelector('span')?.textContent === label)?.querySelector<HTMLInputElement | HTMLSelectElement>('input, select');
const typeInto = (label: string, text: string) => {
  const input = field(label) as HTMLInputElement | undefined;
  if (!input) throw new Error(`no field ${label}`);
  const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), 'value')?.set;
  act(() => {
    setter?.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
};
const choose = (label: string, value: string) => {
  const select = field(label) as HTMLSelectElement | undefined;
  if (!select) throw new Error(`no selector ${label}`);
  act(() => {
    select.value = value;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  });
};
const optionLabels = (label: string) => [...(field(label) as HTMLSelectElement).options].map((o) => o.textContent);
const flush = () => act(async () => void (await Promise.resolve()));

describe('the automations tab', () => {
  it('makes "Status changes to Done → set Done date to today", stores it, and it runs', async () => {
    const t = setup();
    settings(t);
    click(byText('Automations'));
    expect($('[role="tabpanel"]')?.textContent).toContain('Automations run on this device when a page is added or a property changes.');
    click(byText('New automation'));
    expect($('[role="dialog"][aria-label="Edit automation"]')).not.toBeNull();
    typeInto('Name', 'Stamp done');
    choose('When', t.status.id);
    expect(optionLabels('Condition')).toEqual(['to anything', 'to Not started', 'to In progress', 'to Done']);
    choose('Condition', JSON.stringify({ operator: 'is', value: [t.option('Done')] }));
    expect((byText('Save') as HTMLButtonElement).disabled).toBe(true);
    expect(optionLabels('Add action')).not.toContain('Open a link');
    choose('Add action', 'set_property');
    choose('Property to set', t.doneDate.id);
    expect((field('Value for Done date') as HTMLSelectElement).value).toBe('@today');
    click(byText('Save'));
    await flush();

    const [saved] = t.automations();
    expect(saved).toEqual({
      id: saved.id,
      name: 'Stamp done',
      enabled: true,
      trigger: { type: 'property_changed', propertyId: t.status.id, to: { operator: 'is', value: [t.option('Done')] } },
      actions: [{ type: 'set_property', propertyId: t.doneDate.id, value: { start: '@today' } }],
    });
    expect(byText('Edit Stamp done')).toBeDefined();

    const row = t.dbs.addRow(t.id, { title: 'Plan' });
    t.dbs.setValue(row, t.status.id, t.option('In progress'));
    expect(t.dbs.row(row)!.values[t.doneDate.id]).toBeUndefined();
    t.dbs.setValue(row, t.status.id, t.option('Done'));
    expect(t.dbs.row(row)!.values[t.doneDate.id]).toEqual({ start: '2026-03-04' });
  });

  it('switches an automation off at once, edits without storing on Cancel, and deletes it', async () => {
    const t = setup();
    const stored: Automation = { id: 'auto0001', name: 'Ping', enabled: true, trigger: { type: 'row_added' }, actions: [{ type: 'notify', message: 'hi' }] };
    t.dbs.saveAutomation(t.id, stored);
    settings(t);
    click(byText('Automations'));
    click(byText('Ping enabled'));
    await flush();
    expect(t.automations()[0].enabled).toBe(false);
    t.dbs.addRow(t.id, { title: 'x' });
    expect(t.shown).toEqual([]);

    click(byText('Edit Ping'));
    typeInto('Notification message', 'changed');
    click(byText('Remove action'));
    expect((byText('Save') as HTMLButtonElement).disabled).toBe(true);
    click(byText('Cancel'));
    await flush();
    expect(t.automations()[0].actions).toEqual(stored.actions);
    click(byText('Delete Ping'));
    await flush();
    expect(t.automations()).toEqual([]);
  });

  it('lists and opens damaged automations without throwing', async () => {
    const t = setup();
    t.dbs.saveAutomation(t.id, { id: 'bad00001', trigger: { type: 'property_changed', propertyId: 'gone' }, actions: [{ type: 'teleport' }, { type: 'set_property' }] } as unknown as Automation);
    settings(t);
    click(byText('Automations'));
    click(byText('Edit Untitled automation'));
    expect(optionLabels('When').at(-1)).toBe('A deleted property changes');
    expect([...document.querySelectorAll('.db-action')].map((s) => s.getAttribute('aria-label'))).toEqual(['Unknown action', 'Set a property']);
    expect(optionLabels('Property to set')[0]).toBe('Choose…');
  });
});

describe('the button settings', () => {
  it('adds a "+1" action that counts up on each press, and offers "Open a link"', async () => {
    const t = setup();
    const button = t.dbs.addProperty(t.id, { type: 'button', name: 'Bump' });
    const anchor = document.createElement('button');
    document.body.append(anchor);
    render(() => <PropertyMenu store={t.dbs} database={t.dbs.database(t.id)!} propertyId={button.id} anchor={anchor} editable onClose={() => {}} />, t);
    expect(optionLabels('Add action')).toContain('Open a link');
    choose('Add action', 'set_property');
    await flush();
    choose('Property to set', t.count.id);
    await flush();
    typeInto('Value for Count', '+1');
    await flush();
    expect(t.dbs.prop(t.id, button.id).button?.actions).toEqual([{ type: 'set_property', propertyId: t.count.id, value: '+1' }]);

    const row = t.dbs.addRow(t.id, { title: 'Row' });
    t.dbs.pressButton(row, button.id);
    expect(t.dbs.row(row)!.values[t.count.id]).toBe(1);
    t.dbs.pressButton(row, button.id);
    expect(t.dbs.row(row)!.values[t.count.id]).toBe(2);
  });

  it('shows the remaining action’s own number after an earlier one is removed', async () => {
    const t = setup();
    const set = (value: string) => ({ type: 'set_property' as const, propertyId: t.count.id, value });
    const button = t.dbs.addProperty(t.id, { type: 'button', name: 'Bump', config: { button: { label: 'Go', actions: [set('+1'), set('-3')] } } });
    const anchor = document.createElement('button');
    document.body.append(anchor);
    render(() => <PropertyMenu store={t.dbs} database={t.dbs.database(t.id)!} propertyId={button.id} anchor={anchor} editable onClose={() => {}} />, t);
    expect((field('Value for Count') as HTMLInputElement).value).toBe('+1');
    click(byText('Remove action'));
    await flush();
    expect(t.dbs.prop(t.id, button.id).button?.actions).toEqual([set('-3')]);
    expect((field('Value for Count') as HTMLInputElement).value).toBe('-3');
  });
});
