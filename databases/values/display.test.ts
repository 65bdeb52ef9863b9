import { describe, expect, it } from 'vitest';
import type { Property, Row } from '../model/types';
import { localTime } from './dates';
import { cellDisplay, genericDisplay, type CellDisplay, type DisplayComputer } from './display';
import { dateTyped, type TypedValue } from './typed';
import { typedValue } from './typedValue';

const row = (values: Record<string, unknown>, extra: Partial<Row> = {}): Row => ({
  id: 'r1',
  databaseId: 'db',
  title: '',
  icon: null,
  cover: null,
  createdAt: localTime(2026, 3, 1, 8, 5),
  updatedAt: localTime(2026, 3, 1, 8, 5),
  createdBy: 'me',
  editedBy: null,
  values,
  ...extra,
});
const source = {
  person: (id: string) => (id === 'me' ? { id, name: 'ann' } : null),
  row: (id: string) => (id === 'p1' ? row({}, { id: 'p1', title: 'Linked' }) : id === 'p2' ? row({}, { id: 'p2' }) : null),
};
const computer: DisplayComputer = { now: localTime(2026, 3, 10, 12), value: (r, p) => typedValue(r, p, source) };
const options = [
  { id: 'o1', name: 'Todo', color: 'gray' as const },
  { id: 'o2', name: 'Done', color: 'green' as const },
];
const groups = [
  { id: 'todo', name: 'To-do', color: 'gray' as const, optionIds: [] },
  { id: 'complete', name: 'Complete', color: 'green' as const, optionIds: ['o2'] },
];
const p = (type: Property['type'], extra: Partial<Property> = {}): Property => ({ id: 'x', name: 'X', type, order: 'a1', ...extra });

describe('cell display', () => {
  it.each<[string, Property, unknown, CellDisplay]>([
    ['an empty title', p('title'), undefined, { kind: 'title', text: 'Untitled', muted: true }],
    ['a number as a bar', p('number', { number: { format: 'percent', decimals: null, showAs: 'bar', divideBy: 0 } }), 0.25, { kind: 'number', text: '25%', showAs: 'bar', fraction: 0.25 }],
    ['a deleted option', p('select', { options }), 'gone', { kind: 'empty' }],
    ['a status in its group', p('status', { options, statusGroups: groups }), 'o2', { kind: 'tags', tags: [{ ...options[1], group: 'complete' }] }],
    ['a status without a group', p('status', { options, statusGroups: groups }), 'o1', { kind: 'tags', tags: [{ ...options[0], group: 'todo' }] }],
    ['existing options only', p('multi_select', { options }), ['o2', 'zz', 'o1'], { kind: 'tags', tags: [options[1], options[0]] }],
    ['a date with a reminder', p('date'), { start: '2026-03-01T14:30', reminder: 'at_time' }, { kind: 'date', text: 'Mar 1, 2026 2:30 PM', reminder: true }],
    ['an unreadable date', p('date'), { start: 'soon' }, { kind: 'empty' }],
    ['an unreadable end', p('date'), { start: '2026-03-01', end: 'later' }, { kind: 'date', text: 'Mar 1, 2026 → ', reminder: false }],
    ['people', p('person'), ['me', 'u9'], { kind: 'people', people: [{ id: 'me', name: 'ann', letter: 'A' }, { id: 'u9', name: 'Unknown', letter: 'U' }] }],
    ['files, skipping junk', p('files'), [{ src: 'local:1', name: 'a.PNG', size: 1 }, 7], { kind: 'files', files: [{ src: 'local:1', name: 'a.PNG', image: true }] }],
    ['a web link', p('url'), 'example.com/a', { kind: 'link', href: 'https://example.com/a', text: 'example.com/a', external: true }],
    ['a script link as text', p('url'), 'javascript:alert(1)', { kind: 'text', text: 'javascript:alert(1)' }],
    ['an address', p('email'), 'a@b.co', { kind: 'link', href: 'mailto:a@b.co', text: 'a@b.co', external: false }],
    ['a phone number', p('phone'), '+1 (555) 010', { kind: 'link', href: 'tel:+1555010', text: '+1 (555) 010', external: false }],
    ['existing linked rows', p('relation'), ['p2', 'gone', 'p1'], { kind: 'pages', pages: [{ id: 'p2', title: 'Untitled' }, { id: 'p1', title: 'Linked' }] }],
    ['a checkbox', p('checkbox'), 'yes', { kind: 'checkbox', checked: false }],
    ['a unique id', p('unique_id', { uniqueId: { prefix: 'T' } }), 4, { kind: 'text', text: 'T-4' }],
    ['a button without a label', p('button', { button: { label: '', actions: [] } }), undefined, { kind: 'button', label: 'X' }],
    ['the creator', p('created_by'), undefined, { kind: 'people', people: [{ id: 'me', name: 'ann', letter: 'A' }] }],
    ['the creation time', p('created_time', { date: { format: 'iso', time: '24h' } }), undefined, { kind: 'date', text: '2026-03-01 08:05', reminder: false }],
  ])('%s', (_label, property, raw, expected) => {
    expect(cellDisplay(property, row(raw === undefined ? {} : { x: raw }), computer, source)).toEqual(expected);
  });

  it('shows a formula error, and a date result with the property settings', () => {
    const f = p('formula', { date: { format: 'iso', time: '24h' } });
    const failing: DisplayComputer = { ...computer, value: () => null, error: () => ({ message: 'No property named "Y"' }) };
    expect(cellDisplay(f, row({}), failing, source)).toEqual({ kind: 'error', message: 'No property named "Y"' });
    const dated: DisplayComputer = { ...computer, value: () => dateTyped(localTime(2026, 3, 2), null, false), error: () => null };
    expect(cellDisplay(f, row({}), dated, source)).toEqual({ kind: 'date', text: '2026-03-02', reminder: false });
  });

  it.each<[TypedValue, CellDisplay]>([
    [null, { kind: 'empty' }],
    [true, { kind: 'parts', parts: [{ kind: 'check', checked: true }] }],
    [0.1 + 0.2, { kind: 'number', text: '0.3', showAs: 'number', fraction: 0 }],
    [['a', 'b'], { kind: 'text', text: 'a, b' }],
    [[{ kind: 'page', id: 'p', title: 'P' }, 'x'], { kind: 'parts', parts: [{ kind: 'page', id: 'p', title: 'P' }, { kind: 'text', text: 'x' }] }],
    [{ kind: 'person', id: 'u', name: '' }, { kind: 'people', people: [{ id: 'u', name: '', letter: '?' }] }],
  ])('generic display of %j', (value, expected) => {
    expect(genericDisplay(value)).toEqual(expected);
  });
});
