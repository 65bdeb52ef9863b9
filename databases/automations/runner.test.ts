import { describe, expect, it, vi } from 'vitest';
import { testWorkspace } from '../model/testWorkspace';
import type { Automation, AutomationAction, Property } from '../model/types';
import { automationRunner, fillTemplate } from './runner';

/** A tracker with Status, Done date, Done, Count and a button, its runner plugged in. */
function tracker(effects: Parameters<typeof testWorkspace>[0] = {}) {
  const toasts: string[] = [];
  const opened: string[] = [];
  const t = testWorkspace({ toast: (m) => toasts.push(m), openUrl: (u) => opened.push(u), ...effects });
  t.dbs.setAutomationRunner(automationRunner());
  const id = t.dbs.create({ inline: false, name: 'Tasks', blankRows: 0 }).id;
  const add = (type: Property['type'], name: string) => t.dbs.addProperty(id, { type, name });
  const status = add('status', 'Status');
  const doneDate = add('date', 'Done date');
  const done = add('checkbox', 'Done');
  const count = add('number', 'Count');
  const button = add('button', 'Press');
  const option = (name: string) => t.dbs.prop(id, status.id).options!.find((o) => o.name === name)!.id;
  const automate = (automation: Partial<Automation> & Pick<Automation, 'trigger' | 'actions'>) =>
    t.dbs.saveAutomation(id, { id: `auto${Math.random().toString(36).slice(2, 6)}`, name: 'A', enabled: true, ...automation });
  const setButton = (actions: AutomationAction[]) => t.dbs.updateProperty(id, button.id, { button: { label: 'Go', actions } } as never);
  return { t, id, status, doneDate, done, count, button, option, automate, setButton, toasts, opened };
}

describe('automations', () => {
  it('Status changes to Done sets Done date to today, once per real change, and its own write wakes nothing', () => {
    const s = tracker();
    s.automate({ trigger: { type: 'property_changed', propertyId: s.status.id, to: { operator: 'is', value: [s.option('Done')] } }, actions: [{ type: 'set_property', propertyId: s.doneDate.id, value: { start: '@today' } }] });
    // An automation on "Done date" that would show itself if the first one cascaded.
    s.automate({ trigger: { type: 'property_changed', propertyId: s.doneDate.id, to: null }, actions: [{ type: 'notify', message: 'cascade' }] });
    const row = s.t.dbs.addRow(s.id, { title: 'Plan' });
    s.t.dbs.setValue(row, s.status.id, s.option('In progress'));
    expect(s.t.dbs.row(row)!.values[s.doneDate.id]).toBeUndefined();
    s.t.dbs.setValue(row, s.status.id, s.option('Done'));
    expect(s.t.dbs.row(row)!.values[s.doneDate.id]).toEqual({ start: '2026-03-01' });
    // Setting Done again is no change; clearing the date by hand proves nothing re-ran.
    s.t.dbs.setValue(row, s.doneDate.id, null);
    s.t.dbs.setValue(row, s.status.id, s.option('Done'));
    expect(s.t.dbs.row(row)!.values[s.doneDate.id]).toBeUndefined();
    expect(s.toasts).toEqual(['cascade']); // only the hand-made clear above
  });

  it('"A page is added" adding a page to its own database adds one page and stops', () => {
    const s = tracker();
    s.automate({ trigger: { type: 'row_added' }, actions: [{ type: 'add_row', databaseId: s.id, title: 'Follow up on {{Name}}' }] });
    s.t.dbs.addRow(s.id, { title: 'Call Ana' });
    expect(s.t.dbs.rows(s.id).map((r) => r.title).sort()).toEqual(['Call Ana', 'Follow up on Call Ana']);
  });

  it('skips disabled automations and those without actions', () => {
    const s = tracker();
    s.automate({ enabled: false, trigger: { type: 'row_added' }, actions: [{ type: 'notify', message: 'off' }] });
    s.automate({ trigger: { type: 'row_added' }, actions: [] });
    s.t.dbs.addRow(s.id, { title: 'x' });
    expect(s.toasts).toEqual([]);
  });
});

describe('buttons and actions', () => {
  it('"+1" counts up from empty, and "toggle" flips a checkbox each press, each press able to wake an automation', () => {
    const s = tracker();
    s.automate({ trigger: { type: 'property_changed', propertyId: s.done.id, to: { operator: 'is_checked' } }, actions: [{ type: 'notify', message: '{{Name}} done' }] });
    s.setButton([
      { type: 'set_property', propertyId: s.count.id, value: '+1' },
      { type: 'set_property', propertyId: s.done.id, value: 'toggle' },
    ]);
    const row = s.t.dbs.addRow(s.id, { title: 'Plan' });
    s.t.dbs.pressButton(row, s.button.id);
    const state = () => [s.t.dbs.row(row)!.values[s.count.id], s.t.dbs.row(row)!.values[s.done.id] === true];
    expect(state()).toEqual([1, true]);
    s.t.dbs.pressButton(row, s.button.id);
    expect(state()).toEqual([2, false]);
    expect(s.toasts).toEqual(['Plan done']);
    expect(s.t.ws.inboxItems().map((i) => [i.kind, i.title, i.pageId])).toEqual([['automation', 'Plan done', row]]);
  });

  it('notifies with the title when the message is empty, fills {{Property}} and keeps unknown names', () => {
    const s = tracker();
    s.setButton([{ type: 'notify', message: '' }, { type: 'notify', message: '{{ status }} now' }, { type: 'notify', message: '{{Nope}}' }]);
    const row = s.t.dbs.addRow(s.id, { title: 'Plan', values: { [s.status.id]: s.option('In progress') } });
    s.t.dbs.pressButton(row, s.button.id);
    expect(s.toasts).toEqual(['Plan changed', 'In progress now', '{{Nope}}']);
  });

  it('opens links with values written as URI components, from buttons only', () => {
    const s = tracker();
    s.setButton([{ type: 'open_url', url: 'https://example.com/?q={{Name}}' }]);
    const row = s.t.dbs.addRow(s.id, { title: 'a b&c' });
    s.t.dbs.pressButton(row, s.button.id);
    expect(s.opened).toEqual(['https://example.com/?q=a%20b%26c']);
    s.t.dbs.perform(s.t.dbs.database(s.id)!, row, [{ type: 'open_url', url: 'https://example.com' }], true);
    expect(s.opened).toHaveLength(1);
  });

  it('tells which host a failed webhook went to, and later actions still run', async () => {
    const webhook = vi.fn(() => Promise.reject(new Error('needs a server')));
    const s = tracker({ webhook });
    s.setButton([{ type: 'webhook', url: 'https://hooks.example.com/x' }, { type: 'webhook', url: '' }, { type: 'notify', message: 'after' }]);
    const row = s.t.dbs.addRow(s.id, { title: 'Plan' });
    s.t.dbs.pressButton(row, s.button.id);
    await Promise.resolve();
    await Promise.resolve();
    expect(s.toasts).toEqual(['after', 'Webhook to hooks.example.com failed', 'Webhook to the URL failed']);
    const payload = (webhook.mock.calls[0] as unknown as [string, { event: string; properties: Record<string, string>; page: { title: string } }])[1];
    expect(payload).toMatchObject({ event: 'button', page: { title: 'Plan' } });
    expect(payload.properties.Name).toBe('Plan');
  });

  it('stops when the row is gone, and skips actions on a deleted property', () => {
    const s = tracker();
    const row = s.t.dbs.addRow(s.id, { title: 'Plan' });
    s.t.dbs.deleteProperty(s.id, s.count.id);
    s.t.dbs.perform(s.t.dbs.database(s.id)!, row, [{ type: 'set_property', propertyId: s.count.id, value: 3 }, { type: 'notify', message: 'still here' }], false);
    expect(s.toasts).toEqual(['still here']);
    s.t.dbs.deleteRows([row]);
    s.t.ws.purgePages([row]);
    s.t.dbs.perform(s.t.dbs.database(s.id)!, row, [{ type: 'notify', message: 'gone' }], false);
    expect(s.toasts).toEqual(['still here']);
  });
});

describe('templates', () => {
  it('leaves text without braces alone', () => {
    const s = tracker();
    const row = s.t.dbs.row(s.t.dbs.addRow(s.id, { title: 'Plan' }))!;
    expect(fillTemplate('plain {text}', s.t.dbs.database(s.id)!, row, s.t.dbs.computer())).toBe('plain {text}');
  });
});
