import { describe, expect, it } from 'vitest';
import { RecordingRunner, testWorkspace } from './testWorkspace';
import type { AutomationAction } from './types';

function recorded(toasts: string[] = []) {
  const t = testWorkspace({ toast: (m) => void toasts.push(m) });
  const id = t.dbs.create({ inline: false, blankRows: 0 }).id;
  const runner = new RecordingRunner();
  t.dbs.setAutomationRunner(runner);
  const note = t.dbs.addProperty(id, { type: 'text', name: 'Note' });
  return { ...t, id, runner, note: note.id, toasts };
}

describe('automation trigger points', () => {
  it('runs on an added row unless it is added silently', () => {
    const t = recorded();
    const row = t.dbs.addRow(t.id, { title: 'A' });
    t.dbs.addRow(t.id, { silent: true });
    expect(t.runner.events).toEqual([{ databaseId: t.id, event: { kind: 'added', row: t.dbs.row(row) } }]);
  });

  it('runs on a changed value with the value before, after the change is stored', () => {
    const t = recorded();
    const row = t.dbs.addRow(t.id, { silent: true });
    t.dbs.setValue(row, t.note, 'one');
    t.dbs.setValue(row, t.note, 'two');
    expect(t.runner.events.map((e) => e.event)).toEqual([
      { kind: 'changed', row: expect.objectContaining({ id: row, values: { [t.note]: 'one' } }), propertyId: t.note, before: null },
      { kind: 'changed', row: expect.objectContaining({ id: row, values: { [t.note]: 'two' } }), propertyId: t.note, before: 'one' },
    ]);
  });

  it.each([
    ['an equal value', (t: ReturnType<typeof recorded>, row: string) => t.dbs.setValue(row, t.note, 'same')],
    ['the title', (t: ReturnType<typeof recorded>, row: string) => t.dbs.setValue(row, 'title', 'New title')],
    ['a change made by an automation', (t: ReturnType<typeof recorded>, row: string) => t.dbs.setValue(row, t.note, 'auto', { fromAutomation: true })],
    ['a template value', (t: ReturnType<typeof recorded>) => t.dbs.setValue(t.dbs.createTemplate(t.id), t.note, 'tpl')],
  ])('does not run for %s', (_label, act) => {
    const t = recorded();
    const row = t.dbs.addRow(t.id, { silent: true, values: { [t.note]: 'same' } });
    act(t, row);
    expect(t.runner.events).toEqual([]);
  });

  it('reports a failing runner without losing the change', () => {
    const t = recorded();
    t.dbs.setAutomationRunner({
      run: () => {
        throw new Error('Webhook failed');
      },
      perform: () => undefined,
    });
    const row = t.dbs.addRow(t.id, { silent: true });
    const errors: unknown[] = [];
    const original = console.error;
    console.error = (...args: unknown[]) => void errors.push(args);
    try {
      t.dbs.setValue(row, t.note, 'kept');
    } finally {
      console.error = original;
    }
    expect(t.dbs.row(row)!.values[t.note]).toBe('kept');
    expect(t.toasts).toEqual(['Webhook failed']);
    expect(errors).toHaveLength(1);
  });

  it('stores and deletes automations', () => {
    const t = recorded();
    const automation = { id: 'a1', name: 'New automation', enabled: true, trigger: { type: 'row_added' as const }, actions: [] };
    t.dbs.saveAutomation(t.id, automation);
    expect(t.dbs.database(t.id)!.automations).toEqual([automation]);
    t.dbs.saveAutomation(t.id, { ...automation, enabled: false });
    expect(t.dbs.database(t.id)!.automations[0].enabled).toBe(false);
    t.dbs.deleteAutomation(t.id, 'a1');
    expect(t.dbs.database(t.id)!.automations).toEqual([]);
  });
});

describe('buttons', () => {
  it('performs the button actions on its row, as a change not made by an automation', () => {
    const t = recorded();
    const actions: AutomationAction[] = [{ type: 'notify', message: '{{Name}} pressed' }];
    const button = t.dbs.addProperty(t.id, { type: 'button', config: { button: { label: 'Go', actions } } });
    const row = t.dbs.addRow(t.id, { silent: true });
    t.dbs.pressButton(row, button.id);
    expect(t.runner.performed).toEqual([{ databaseId: t.id, rowId: row, actions, fromAutomation: false }]);
  });

  it('says so when a button has no actions, and ignores what is not a button', () => {
    const t = recorded();
    const empty = t.dbs.addProperty(t.id, { type: 'button' });
    const row = t.dbs.addRow(t.id, { silent: true });
    t.dbs.pressButton(row, empty.id);
    t.dbs.pressButton(row, t.note);
    t.dbs.pressButton('nope', empty.id);
    expect(t.toasts).toEqual(['This button has no actions yet. Edit the property to add some.']);
    expect(t.runner.performed).toEqual([]);
  });
});
