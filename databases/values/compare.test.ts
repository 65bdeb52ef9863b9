import { describe, expect, it } from 'vitest';
import type { Property, Row } from '../model/types';
import { compareValues, isBlank, valuesEqual, valueText } from './compare';
import { localTime } from './dates';
import { exportText, typedValue, uniqueIdText, type ValueSource } from './typedValue';
import { dateTyped, type TypedValue } from './typed';

const page = (id: string, title: string): TypedValue => ({ kind: 'page', id, title });
const person = (id: string, name: string): TypedValue => ({ kind: 'person', id, name });
const day = (y: number, m: number, d: number, h?: number, mi?: number): TypedValue =>
  dateTyped(localTime(y, m, d, h ?? 0, mi ?? 0), null, h !== undefined);

describe('valueText', () => {
  it.each([
    [null, ''],
    [0.1 + 0.2, '0.3'],
    ['text', 'text'],
    [false, 'false'],
    [['a', 2, true], 'a, 2, true'],
    [day(2026, 3, 1), 'March 1, 2026'],
    [day(2026, 3, 1, 14, 5), 'March 1, 2026 2:05 PM'],
    [dateTyped(localTime(2026, 3, 1), localTime(2026, 3, 4)), 'March 1, 2026 → March 4, 2026'],
    [page('p1', 'Plan'), 'Plan'],
    [person('me', 'You'), 'You'],
    [[page('p1', 'A'), person('u', 'Bo')], 'A, Bo'],
  ])('%j → %j', (value, text) => {
    expect(valueText(value as TypedValue)).toBe(text);
  });
});

describe('isBlank', () => {
  it.each([
    [null, true],
    ['', true],
    [0, true],
    [false, true],
    [[], true],
    [' ', false],
    [1, false],
    [true, false],
    [[null], false],
    [day(2026, 1, 1), false],
  ])('%j → %s', (value, blank) => {
    expect(isBlank(value as TypedValue)).toBe(blank);
  });
});

describe('valuesEqual', () => {
  it.each([
    [null, '', true],
    [[], null, true],
    [null, null, true],
    [null, 0, false],
    [null, false, false],
    [1, '1', false],
    [1, 1, true],
    [NaN, NaN, true],
    ['a', 'A', false],
    [['a', 'b'], ['a', 'b'], true],
    [['a', 'b'], ['b', 'a'], false],
    [['a'], ['a', 'a'], false],
    [[page('x', 'A')], [page('x', 'renamed')], true],
    [day(2026, 3, 1), day(2026, 3, 1), true],
    [day(2026, 3, 1), day(2026, 3, 2), false],
    [dateTyped(1, 2), dateTyped(1, null), false],
    [page('x', 'A'), person('x', 'A'), false],
    [person('u', 'A'), person('u', 'B'), true],
  ])('%j = %j is %s', (a, b, equal) => {
    expect(valuesEqual(a as TypedValue, b as TypedValue)).toBe(equal);
    expect(valuesEqual(b as TypedValue, a as TypedValue)).toBe(equal);
  });
});

describe('compareValues', () => {
  const sign = (n: number | null): number | null => (n === null ? null : Math.sign(n));
  it.each([
    ['item 10', 'item 9', 1],
    ['item 9', 'item 10', -1],
    ['apple', 'Banana', -1],
    [2, 10, -1],
    [3, 3, 0],
    [false, true, -1],
    [day(2026, 3, 2), day(2026, 3, 1), 1],
    [page('a', 'Zed'), page('b', 'Amy'), 1],
    [person('a', 'amy'), person('b', 'Bob'), -1],
    [1, '1', null],
    [null, 1, null],
    [['a'], ['a'], null],
    [page('a', 'x'), person('a', 'x'), null],
  ])('%j vs %j', (a, b, expected) => {
    expect(sign(compareValues(a as TypedValue, b as TypedValue))).toBe(expected);
  });
});

// ---- typed values and export text ----

const prop = (p: Partial<Property> & Pick<Property, 'id' | 'type'>): Property => ({ name: p.id, order: 'a1', ...p });
const options = [
  { id: 'o1', name: 'Red', color: 'red' as const },
  { id: 'o2', name: 'Blue', color: 'blue' as const },
];
const rowWith = (values: Record<string, unknown>, extra: Partial<Row> = {}): Row => ({
  id: 'r1',
  databaseId: 'db',
  title: 'Row one',
  icon: null,
  cover: null,
  createdAt: localTime(2026, 3, 1, 8, 5),
  updatedAt: localTime(2026, 3, 2, 17, 45),
  createdBy: 'me',
  editedBy: 'u2',
  values,
  ...extra,
});
const source: ValueSource = {
  row: (id) => (id === 'p1' ? rowWith({}, { id: 'p1', title: 'Linked' }) : null),
  person: (id) => (id === 'me' ? { id, name: 'You' } : null),
};
const reader = { value: (row: Row, property: Property) => typedValue(row, property, source) };

describe('typedValue and exportText by type', () => {
  it.each<[Partial<Property> & Pick<Property, 'id' | 'type'>, unknown, TypedValue, string]>([
    [{ id: 'title', type: 'title' }, undefined, 'Row one', 'Row one'],
    [{ id: 't', type: 'text' }, 'line 1\nline 2', 'line 1\nline 2', 'line 1\nline 2'],
    [{ id: 't', type: 'text' }, '', null, ''],
    [{ id: 't', type: 'url' }, 42, null, ''],
    [{ id: 'n', type: 'number', number: { format: 'dollar', decimals: null, showAs: 'number', divideBy: 100 } }, 1234.5, 1234.5, '$1,234.50'],
    [{ id: 'n', type: 'number' }, 'NaN', null, ''],
    [{ id: 'c', type: 'checkbox' }, true, true, 'Yes'],
    [{ id: 'c', type: 'checkbox' }, 'true', false, 'No'],
    [{ id: 's', type: 'select', options }, 'o2', 'Blue', 'Blue'],
    [{ id: 's', type: 'select', options }, 'gone', null, ''],
    [{ id: 'm', type: 'multi_select', options }, ['o1', 'gone', 'o2'], ['Red', 'Blue'], 'Red, Blue'],
    [{ id: 'd', type: 'date' }, { start: '2026-03-01' }, day(2026, 3, 1), '2026-03-01'],
    [
      { id: 'd', type: 'date' },
      { start: '2026-03-01T09:30', end: '2026-03-02T10:00' },
      dateTyped(localTime(2026, 3, 1, 9, 30), localTime(2026, 3, 2, 10, 0), true),
      '2026-03-01 09:30 → 2026-03-02 10:00',
    ],
    [{ id: 'd', type: 'date' }, { start: 'soon' }, null, ''],
    [{ id: 'd', type: 'date' }, '2026-03-01', null, ''],
    [
      { id: 'f', type: 'files' },
      [{ src: 'local:abc', name: 'a.png', size: 3 }, 'junk', { src: 'https://x.org/b.pdf', name: 'b.pdf', size: 0 }],
      ['a.png', 'b.pdf'],
      'a.png, https://x.org/b.pdf',
    ],
    [{ id: 'pe', type: 'person' }, ['me', 'u9'], [person('me', 'You'), person('u9', 'Unknown')], 'You, Unknown'],
    [{ id: 'rel', type: 'relation' }, ['p1', 'missing'], [page('p1', 'Linked')], 'Linked'],
    [{ id: 'u', type: 'unique_id', uniqueId: { prefix: 'TASK' } }, 12, 'TASK-12', 'TASK-12'],
    [{ id: 'u', type: 'unique_id', uniqueId: { prefix: '  ' } }, 12, 12, '12'],
    [{ id: 'u', type: 'unique_id' }, 'x', null, ''],
    [{ id: 'ct', type: 'created_time' }, undefined, dateTyped(localTime(2026, 3, 1, 8, 5), null, true), '2026-03-01 08:05'],
    [{ id: 'et', type: 'last_edited_time' }, undefined, dateTyped(localTime(2026, 3, 2, 17, 45), null, true), '2026-03-02 17:45'],
    [{ id: 'cb', type: 'created_by' }, undefined, person('me', 'You'), 'You'],
    [{ id: 'eb', type: 'last_edited_by' }, undefined, person('u2', 'Unknown'), 'Unknown'],
    [{ id: 'b', type: 'button' }, undefined, null, ''],
  ])('%j with %j', (p, stored, typed, exported) => {
    const property = prop(p);
    const row = rowWith(stored === undefined ? {} : { [property.id]: stored });
    expect(typedValue(row, property, source)).toEqual(typed);
    expect(exportText(reader, row, property)).toBe(exported);
  });

  it('exports a computed date by its own time flag', () => {
    const formula = prop({ id: 'fx', type: 'formula' });
    const computer = { value: () => dateTyped(localTime(2026, 5, 6, 7, 8), null, true) };
    expect(exportText(computer, rowWith({}), formula)).toBe('2026-05-06 07:08');
  });

  it('writes unique ids with their prefix', () => {
    expect(uniqueIdText({ uniqueId: { prefix: 'BUG' } }, 3)).toBe('BUG-3');
    expect(uniqueIdText({}, 3)).toBe(3);
    expect(uniqueIdText({}, null)).toBeNull();
  });
});
