import { describe, expect, it } from 'vitest';
import { localTime } from '../values/dates';
import { RecordingRunner, testWorkspace } from './testWorkspace';
import type { FilterGroup } from './types';

function board() {
  const t = testWorkspace();
  const id = t.dbs.create({ inline: false, name: 'Work', view: 'board', blankRows: 0 }).id;
  const status = t.dbs.database(id)!.properties.find((p) => p.type === 'status')!;
  const tags = t.dbs.addProperty(id, { type: 'multi_select', name: 'Tags' });
  const urgent = t.dbs.addOption(id, tags.id, 'Urgent');
  const done = status.options!.find((o) => o.name === 'Done')!;
  return { ...t, id, status, tags, urgent, done, view: t.dbs.views(id)[0] };
}

const filter = (op: 'and' | 'or', items: FilterGroup['items']): FilterGroup => ({ kind: 'group', id: 'root', op, items });

describe('adding rows', () => {
  it('starts a row in an "and" view with the values its rules ask for, and with neither under "or"', () => {
    const t = board();
    const rules: FilterGroup['items'] = [
      { kind: 'rule', id: 'a', propertyId: t.status.id, operator: 'is', value: [t.done.id] },
      { kind: 'rule', id: 'b', propertyId: t.tags.id, operator: 'contains', value: [t.urgent.id] },
    ];
    t.dbs.updateView(t.id, t.view.id, { filter: filter('and', rules) });
    const inAnd = t.dbs.row(t.dbs.addRow(t.id, { viewId: t.view.id }))!;
    expect(inAnd.values).toEqual({ [t.status.id]: t.done.id, [t.tags.id]: [t.urgent.id] });
    t.dbs.updateView(t.id, t.view.id, { filter: filter('or', rules) });
    const inOr = t.dbs.row(t.dbs.addRow(t.id, { viewId: t.view.id }))!;
    expect(inOr.values).toEqual({ [t.status.id]: t.status.options![0].id });
  });

  it.each([
    ['checkbox', 'is_checked', undefined, true],
    ['checkbox', 'is_not_checked', undefined, undefined],
    ['text', 'starts_with', 'Re: ', 'Re: '],
    ['text', 'is', '', undefined],
    ['email', 'contains', '@x.org', '@x.org'],
    ['text', 'ends_with', 'x', undefined],
    ['number', 'gte', '5', 5],
    ['number', 'lte', 2.5, 2.5],
    ['number', 'gt', 5, undefined],
    ['number', 'eq', 'abc', undefined],
    ['person', 'contains', ['me'], ['me']],
    ['date', 'is', { relative: 'today' }, undefined],
  ] as const)('a %s rule %s %j gives %j', (type, operator, value, expected) => {
    const t = board();
    const p = t.dbs.addProperty(t.id, { type });
    t.dbs.updateView(t.id, t.view.id, { filter: filter('and', [{ kind: 'rule', id: 'r', propertyId: p.id, operator, value: value as never }]) });
    expect(t.dbs.row(t.dbs.addRow(t.id, { viewId: t.view.id }))!.values[p.id]).toEqual(expected);
  });

  it('layers template values, filter values and given values, resolving "@today" and "@me"', () => {
    const t = board();
    t.ws.actor = 'user-7';
    t.clock.t = localTime(2026, 3, 10, 15, 30);
    const due = t.dbs.addProperty(t.id, { type: 'date', name: 'Due' });
    const owner = t.dbs.addProperty(t.id, { type: 'person', name: 'Owner' });
    const note = t.dbs.addProperty(t.id, { type: 'text', name: 'Note' });
    const template = t.dbs.createTemplate(t.id, 'Bug');
    t.dbs.setValue(template, note.id, 'from template');
    t.dbs.setValue(template, due.id, { start: '@today' });
    t.dbs.setValue(template, owner.id, ['@me']);
    t.dbs.setValue(template, t.status.id, t.status.options![1].id);
    t.ws.updatePage(template, { icon: '🐞', cover: 'gradient:3' });
    t.dbs.updateView(t.id, t.view.id, { filter: filter('and', [{ kind: 'rule', id: 'a', propertyId: t.status.id, operator: 'is', value: [t.done.id] }]) });
    t.dbs.setDefaultTemplate(t.id, template);
    const id = t.dbs.addRow(t.id, { viewId: t.view.id, values: { [note.id]: 'given' } });
    const row = t.dbs.row(id)!;
    expect(row.values).toEqual({
      [note.id]: 'given',
      [due.id]: { start: '2026-03-10' },
      [owner.id]: ['user-7'],
      [t.status.id]: t.done.id,
    });
    expect([row.title, row.icon, row.cover]).toEqual(['Bug', '🐞', 'gradient:3']);
    expect(t.dbs.row(t.dbs.addRow(t.id, { templateId: null, values: { [due.id]: { start: '@now' } } }))!.values[due.id]).toEqual({ start: '2026-03-10T15:30' });
  });

  it('copies a template content after the row exists', async () => {
    const copies: [string, string][] = [];
    const t = testWorkspace({ copyContent: (from, to) => void copies.push([from, to]) });
    const id = t.dbs.create({ inline: false, blankRows: 0 }).id;
    const template = t.dbs.createTemplate(id);
    const row = t.dbs.addRow(id, { templateId: template });
    await Promise.resolve();
    expect(copies).toEqual([[template, row]]);
  });

  it('drops computed values, places rows and fails for an unknown database', () => {
    const t = board();
    const f = t.dbs.addProperty(t.id, { type: 'formula' });
    const first = t.dbs.addRow(t.id, { title: 'first', values: { [f.id]: 'x', nope: 1 } });
    expect(t.dbs.row(first)!.values[f.id]).toBeUndefined();
    const last = t.dbs.addRow(t.id, { title: 'last' });
    t.dbs.addRow(t.id, { title: 'between', afterId: first });
    t.dbs.addRow(t.id, { title: 'top', beforeId: first });
    expect(t.dbs.rows(t.id).map((r) => r.title)).toEqual(['top', 'first', 'between', 'last']);
    t.dbs.moveRow(last, { beforeId: first });
    expect(t.dbs.rows(t.id).map((r) => r.title)).toEqual(['top', 'last', 'first', 'between']);
    expect(() => t.dbs.addRow('nope')).toThrow('Unknown database nope');
  });
});

describe('setting values', () => {
  it.each([
    ['checkbox', false, undefined],
    ['text', '', undefined],
    ['multi_select', [], undefined],
    ['number', NaN, undefined],
    ['number', 0, 0],
    ['text', 'x', 'x'],
  ] as const)('%s %j is stored as %j', (type, value, expected) => {
    const t = board();
    const p = t.dbs.addProperty(t.id, { type });
    const row = t.dbs.addRow(t.id);
    t.dbs.setValue(row, p.id, type === 'checkbox' ? true : 'seed');
    t.dbs.setValue(row, p.id, value);
    expect(t.dbs.row(row)!.values[p.id]).toEqual(expected);
  });

  it('counts as an edit, skips equal values, and ignores computed and unknown properties', () => {
    const t = board();
    const row = t.dbs.addRow(t.id);
    const text = t.dbs.addProperty(t.id, { type: 'text' });
    const f = t.dbs.addProperty(t.id, { type: 'formula' });
    t.clock.t += 1000;
    t.dbs.setValue(row, text.id, 'a');
    expect(t.dbs.row(row)!.updatedAt).toBe(t.clock.t);
    t.resetUpdates();
    t.dbs.setValue(row, text.id, 'a');
    t.dbs.setValue(row, f.id, 3);
    t.dbs.setValue(row, 'missing', 3);
    expect(t.updates()).toBe(0);
    t.dbs.setValue(row, 'title', 42);
    expect(t.dbs.row(row)!.title).toBe('42');
    expect(() => t.dbs.setValue(t.dbs.database(t.id)!.hostPageId, text.id, 'x')).toThrow(' is not a database row');
    expect(() => t.dbs.setValue('ghost', text.id, 'x')).toThrow('ghost is not a database row');
  });
});

describe('date reminders', () => {
  it('hands the row reminders of its date values to the workspace store', () => {
    const t = board();
    const due = t.dbs.addProperty(t.id, { type: 'date', name: 'Due' });
    const start = t.dbs.addProperty(t.id, { type: 'date', name: 'Start' });
    const row = t.dbs.addRow(t.id);
    const stored = (pageId: string) => t.ws.allReminders().filter((r) => r.pageId === pageId).sort((a, b) => a.at - b.at);
    t.dbs.setValue(row, due.id, { start: '2026-03-01', reminder: '1_day' });
    t.dbs.setValue(row, start.id, { start: '2026-03-01T14:30', reminder: 'at_time' });
    expect(stored(row)).toEqual([
      { id: `${row}:${due.id}`, at: localTime(2026, 2, 28, 9), label: 'Due', pageId: row, firedAt: null, source: 'props' },
      { id: `${row}:${start.id}`, at: localTime(2026, 3, 1, 14, 30), label: 'Start', pageId: row, firedAt: null, source: 'props' },
    ]);
    t.dbs.setValue(row, due.id, null);
    expect(stored(row).map((r) => r.label)).toEqual(['Start']);
    // Templates are no rows: their dates remind nobody.
    const template = t.dbs.createTemplate(t.id);
    t.dbs.setValue(template, due.id, { start: '2026-03-01', reminder: 'at_time' });
    expect(stored(template)).toEqual([]);
  });
});

describe('deleting and duplicating rows', () => {
  it('trashes rows with their sub-pages and restores exactly those', () => {
    const t = board();
    const [a, b] = [t.dbs.addRow(t.id, { title: 'A' }), t.dbs.addRow(t.id, { title: 'B' })];
    const child = t.ws.createPage({ parentId: a, title: 'note' }).id;
    const undo = t.dbs.deleteRows([a]);
    expect(t.dbs.rows(t.id).map((r) => r.id)).toEqual([b]);
    expect(t.dbs.row(a)).toBeNull();
    expect(t.ws.getPage(child)!.deletedAt).not.toBeNull();
    undo();
    expect(t.dbs.rows(t.id).map((r) => r.id)).toEqual([a, b]);
    expect(t.ws.getPage(child)!.deletedAt).toBeNull();
  });

  it('duplicates a row after itself with title, values, icon, cover and a fresh unique id', () => {
    const copies: string[][] = [];
    const t = testWorkspace({ copyContent: (from, to) => void copies.push([from, to]) });
    const id = t.dbs.create({ inline: false, blankRows: 0 }).id;
    const uid = t.dbs.addProperty(id, { type: 'unique_id' });
    const note = t.dbs.addProperty(id, { type: 'text' });
    const runner = new RecordingRunner();
    t.dbs.setAutomationRunner(runner);
    const a = t.dbs.addRow(id, { title: 'A', values: { [note.id]: 'n' } });
    const b = t.dbs.addRow(id, { title: 'B' });
    t.ws.updatePage(a, { icon: '⭐', cover: 'color:red' });
    runner.events.length = 0;
    const copy = t.dbs.duplicateRow(a);
    expect(t.dbs.rows(id).map((r) => r.id)).toEqual([a, copy, b]);
    expect(t.dbs.row(copy)).toMatchObject({ title: 'A', icon: '⭐', cover: 'color:red', values: { [note.id]: 'n', [uid.id]: 3 } });
    expect(copies).toEqual([[a, copy]]);
    expect(runner.events.map((e) => e.event.kind)).toEqual(['added']);
    expect(() => t.dbs.duplicateRow('nope')).toThrow('Unknown row nope');
  });
});

describe('templates', () => {
  it('creates, duplicates and deletes templates, clearing the views that used one', () => {
    const t = board();
    const note = t.dbs.addProperty(t.id, { type: 'text' });
    const tpl = t.dbs.createTemplate(t.id);
    t.dbs.setValue(tpl, note.id, 'x');
    t.ws.updatePage(tpl, { icon: '📄' });
    const page = t.ws.getPage(tpl)!;
    expect([page.title, page.templateOf, page.parentId]).toEqual(['New template', t.id, t.dbs.database(t.id)!.hostPageId]);
    const linked = t.dbs.addView(t.id, 'link:abcdefghij', 'table');
    t.dbs.setDefaultTemplate(t.id, tpl);
    expect(t.dbs.database(t.id)!.views.map((v) => v.defaultTemplateId)).toEqual([tpl, tpl]);
    const copy = t.dbs.duplicateTemplate(tpl);
    expect(t.ws.getPage(copy)).toMatchObject({ title: 'New template (copy)', icon: '📄', templateOf: t.id, props: { [note.id]: 'x' } });
    expect(t.dbs.templates(t.id).map((p) => p.id)).toEqual([tpl, copy]);
    t.dbs.deleteTemplate(tpl);
    expect(t.dbs.templates(t.id).map((p) => p.id)).toEqual([copy]);
    expect(t.dbs.view(t.id, linked.id)!.defaultTemplateId).toBeNull();
    expect(() => t.dbs.duplicateTemplate(t.dbs.database(t.id)!.hostPageId)).toThrow('Not a template');
    expect(t.dbs.rows(t.id)).toHaveLength(0);
  });
});
