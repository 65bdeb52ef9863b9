import { describe, expect, it } from 'vitest';
import type { DateValue, Property, Row } from '../model/types';
import { avatarLetter, checkboxLabel, editorWidth, isEditable, toggledCheckbox } from './cells';
import { monthGrid, pickDay, setEndDate, setIncludeTime, setReminder, typeDatePart, typeTimePart, weekStartDay } from './dateEditor';
import { localTime } from './dates';
import { numberFeedback, numberValueOnClose, readNumberInput } from './numberEditor';
import { moveHighlight, optionRows, pickOption, withoutLastOption } from './optionEditor';
import { exactTitleMatch, fileFromLink, personChoices, relationChoices, removeFileAt, stepHighlight, toggleRelation } from './pickers';
import { textValueOnClose, textWarning, typedText } from './textEditor';

describe('number editor', () => {
  it.each([
    ['1,200', 'number', { kind: 'number', value: 1200 }],
    ['15%', 'percent', { kind: 'number', value: 0.15 }],
    ['15%', 'number', { kind: 'number', value: 15 }],
    ['  ', 'number', { kind: 'empty' }],
    ['12abc', 'number', { kind: 'invalid' }],
    ['1 000.5', 'number_commas', { kind: 'number', value: 1000.5 }],
    ['-2.5e3', 'number', { kind: 'number', value: -2500 }],
    ['%', 'percent', { kind: 'invalid' }],
    ['5%%', 'percent', { kind: 'invalid' }],
  ] as const)('%j under %s', (text, format, expected) => {
    expect(readNumberInput(text, { format })).toEqual(expected);
  });

  it('warns and writes nothing for unreadable text, and hints the formatted number', () => {
    expect(numberFeedback('12abc')).toEqual({ warning: 'Enter a number', hint: null });
    expect(numberValueOnClose('12abc')).toEqual({ write: false, value: null });
    expect(numberFeedback('1234.5', { format: 'dollar' })).toEqual({ warning: null, hint: '$1,234.50' });
    expect(numberValueOnClose('')).toEqual({ write: true, value: null });
  });
});

describe('text editor', () => {
  it.each([
    ['email', 'ann@example', "That doesn't look like an email address"],
    ['email', 'ann@example.com', null],
    ['url', 'javascript:alert(1)', 'Only web, mail and phone links can be opened'],
    ['url', 'example.com', null],
    ['url', '   ', null],
    ['phone', 'anything', null],
  ] as const)('%s %j warns %j', (type, text, warning) => {
    expect(textWarning(type, text)).toBe(warning);
  });

  it('keeps line breaks only in text and trims all but title and text on close', () => {
    expect(typedText('text', 'a\nb')).toBe('a\nb');
    expect(typedText('url', 'a\nb')).toBe('ab');
    expect(textValueOnClose('title', ' My page ')).toBe(' My page ');
    expect(textValueOnClose('text', ' x ')).toBe(' x ');
    expect(textValueOnClose('email', ' a@b.co ')).toBe('a@b.co');
    expect(textValueOnClose('phone', '  ')).toBeNull();
  });
});

const prop = (options: string[]): Pick<Property, 'options'> => ({ options: options.map((name, i) => ({ id: `o${i}`, name, color: 'gray' })) });

describe('option editor', () => {
  it('lists matching options and offers to create a new name', () => {
    const p = prop(['Red', 'Dark red', 'Blue']);
    expect(optionRows(p, 'red').map((r) => (r.kind === 'option' ? r.option.name : `+${r.name}`))).toEqual(['Red', 'Dark red']);
    expect(optionRows(p, ' Green ').at(-1)).toEqual({ kind: 'create', name: 'Green', color: 'yellow' });
    expect(optionRows(p, '')).toHaveLength(3);
  });

  it.each([
    ['multi_select', ['o1'], 'o2', ['o1', 'o2'], false],
    ['multi_select', ['o1'], 'o1', null, false],
    ['select', 'o1', 'o2', 'o2', true],
    ['status', 'o1', 'o1', null, true],
  ] as const)('picking in a %s with %j and %s', (type, current, id, value, close) => {
    expect(pickOption(type, current, id)).toEqual({ value, close });
  });

  it('removes the last chosen option and wraps the highlight', () => {
    expect(withoutLastOption(['a', 'b'])).toEqual(['a']);
    expect(withoutLastOption(['a'])).toBeNull();
    expect([moveHighlight(-1, 3, 1), moveHighlight(2, 3, 1), moveHighlight(0, 3, -1), moveHighlight(0, 0, 1)]).toEqual([0, 0, 2, -1]);
  });
});

describe('date editor', () => {
  it.each<[string, DateValue | null, boolean, string, DateValue, boolean]>([
    ['a first pick makes a whole day', null, false, '2026-03-05', { start: '2026-03-05' }, false],
    ['without an end a pick sets the start, keeping its time', { start: '2026-03-01T14:00' }, false, '2026-03-05', { start: '2026-03-05T14:00' }, false],
    ['the start pick moves a passed end', { start: '2026-03-01', end: '2026-03-03' }, false, '2026-03-09', { start: '2026-03-09', end: '2026-03-09' }, true],
    ['the start pick keeps a later end', { start: '2026-03-01', end: '2026-03-10' }, false, '2026-03-04', { start: '2026-03-04', end: '2026-03-10' }, true],
    ['the end pick sets the end', { start: '2026-03-01T08:00', end: '2026-03-02T17:00' }, true, '2026-03-06', { start: '2026-03-01T08:00', end: '2026-03-06T17:00' }, false],
    ['an end before the start swaps', { start: '2026-03-10', end: '2026-03-12' }, true, '2026-03-02', { start: '2026-03-02', end: '2026-03-10' }, false],
  ])('%s', (_label, value, pickingEnd, day, expected, next) => {
    expect(pickDay(value, pickingEnd, day)).toEqual({ value: expected, pickingEnd: next });
  });

  it('switches the end and the time, and sets the reminder', () => {
    const v: DateValue = { start: '2026-03-01', reminder: '1_day' };
    expect(setEndDate(v, true)).toEqual({ start: '2026-03-01', end: '2026-03-01', reminder: '1_day' });
    expect(setEndDate(setEndDate(v, true), false)).toEqual(v);
    expect(setIncludeTime({ start: '2026-03-01', end: '2026-03-02' }, true)).toEqual({ start: '2026-03-01T09:00', end: '2026-03-02T09:00' });
    expect(setIncludeTime({ start: '2026-03-01T10:30' }, false)).toEqual({ start: '2026-03-01' });
    expect(setReminder(v, 'none')).toEqual({ start: '2026-03-01' });
    expect(setReminder({ start: '2026-03-01' }, 'at_time')).toEqual({ start: '2026-03-01', reminder: 'at_time' });
  });

  it('changes only the typed part', () => {
    const v: DateValue = { start: '2026-03-01T10:30', end: '2026-03-02T11:00' };
    expect(typeDatePart(v, 'end', '2026-04-09')).toEqual({ ...v, end: '2026-04-09T11:00' });
    expect(typeDatePart(v, 'start', '2026-02-31')).toEqual({ ...v, start: '2026-03-03T10:30' });
    expect(typeDatePart(v, 'start', 'soon')).toBeNull();
    expect(typeTimePart(v, 'start', '7:05')).toEqual({ ...v, start: '2026-03-01T07:05' });
    expect(typeTimePart(v, 'start', '25:00')).toBeNull();
  });

  it('lays out six weeks from the week start, marking today, the chosen days and those between', () => {
    const grid = monthGrid(2026, 3, 1, localTime(2026, 3, 10, 12), { start: '2026-03-05', end: '2026-03-08' });
    expect(grid).toHaveLength(42);
    expect(grid[0].day).toBe('2026-02-23');
    expect(grid.filter((d) => d.inMonth)).toHaveLength(31);
    expect(grid.find((d) => d.today)!.day).toBe('2026-03-10');
    expect(grid.filter((d) => d.chosen).map((d) => d.day)).toEqual(['2026-03-05', '2026-03-08']);
    expect(grid.filter((d) => d.between).map((d) => d.day)).toEqual(['2026-03-06', '2026-03-07']);
    expect(monthGrid(2026, 3, 0, 0, null)[0].day).toBe('2026-03-01');
  });

  it.each([
    ['sunday', 'de-DE', 0],
    ['monday', 'en-US', 1],
    ['locale', 'en-US', 0],
    ['locale', 'de-DE', 1],
    [undefined, 'not a locale!', 0],
  ] as const)('week start %s in %s', (pref, locale, day) => {
    expect(weekStartDay(pref, locale)).toBe(day);
  });
});

describe('people, files and relations', () => {
  it('lists the acting user first and names unknown people', () => {
    const lookup = (id: string) => (id === 'me' ? { id, name: 'Ann' } : id === 'u2' ? { id, name: 'Bo' } : null);
    expect(personChoices('me', ['u2', 'me', 'u3'], lookup)).toEqual([
      { id: 'me', name: 'Ann' },
      { id: 'u2', name: 'Bo' },
      { id: 'u3', name: 'Unknown person' },
    ]);
    expect(personChoices('x', null, () => null)).toEqual([{ id: 'x', name: 'You' }]);
  });

  it.each([
    ['example.com/docs/Plan%20B.pdf', { src: 'https://example.com/docs/Plan%20B.pdf', name: 'Plan B.pdf', size: 0 }],
    ['https://example.com/bad%zz.png', { src: 'https://example.com/bad%zz.png', name: 'bad%zz.png', size: 0 }],
    ['https://example.com', { src: 'https://example.com/', name: 'example.com', size: 0 }],
    ['javascript:alert(1)', null],
    ['mailto:a@b.co', null],
  ])('a file from the link %s', (link, expected) => {
    expect(fileFromLink(link)).toEqual(expected);
  });

  it('removes a file and drops elements that are not files', () => {
    expect(removeFileAt([{ src: 'a', name: 'a', size: 1 }, 'junk', { src: 'b', name: 'b', size: 2 }], 0)).toEqual([{ src: 'b', name: 'b', size: 2 }]);
    expect(removeFileAt([{ src: 'a', name: 'a', size: 1 }], 0)).toBeNull();
  });

  it('lists linked rows first, then at most 50 unlinked matches', () => {
    const row = (id: string, title: string): Row => ({ id, databaseId: 'd', title, icon: null, cover: null, createdAt: 0, updatedAt: 0, createdBy: null, editedBy: null, values: {} });
    const target = [row('a', 'Apple'), row('b', ''), ...Array.from({ length: 80 }, (_, i) => row(`n${i}`, `Note ${i}`))];
    const find = (id: string) => target.find((r) => r.id === id) ?? null;
    const all = relationChoices(['b', 'gone'], target, '', find);
    expect(all.linked.map((r) => r.id)).toEqual(['b']);
    expect(all.unlinked).toHaveLength(50);
    expect(relationChoices(['b'], target, 'untitled', find).linked.map((r) => r.id)).toEqual(['b']);
    expect(relationChoices([], target, 'APP', find).unlinked.map((r) => r.id)).toEqual(['a']);
    expect(toggleRelation(['a'], 'b', 'one')).toEqual({ value: ['b'], close: true });
    expect(toggleRelation(['a'], 'b', 'none')).toEqual({ value: ['a', 'b'], close: false });
    expect(toggleRelation(['a'], 'a', 'none')).toEqual({ value: null, close: false });
  });
});

describe('cells', () => {
  it('knows which cells edit and how they are labelled', () => {
    expect(['title', 'relation', 'files'].every((t) => isEditable(t as Property['type']))).toBe(true);
    expect(['checkbox', 'formula', 'unique_id', 'button', 'created_time'].some((t) => isEditable(t as Property['type']))).toBe(false);
    expect(checkboxLabel('Done', '')).toBe('Done: Untitled');
    expect([toggledCheckbox(true), toggledCheckbox(undefined)]).toEqual([null, true]);
    expect([avatarLetter('  ann'), avatarLetter(''), avatarLetter('émile')]).toEqual(['A', '?', 'É']);
    expect([editorWidth(100), editorWidth(300)]).toEqual([220, 300]);
    expect([editorWidth(100, 'date'), editorWidth(320, 'date'), editorWidth(100, 'text')]).toEqual([280, 320, 220]);
  });

  it.each([
    ['Acme', 'b'],
    ['  acme ', 'b'],
    ['Acm', null],
    ['', null],
  ])('highlights the row titled exactly %j first', (search, want) => {
    const rows = [{ id: 'a', title: 'Acme Inc' }, { id: 'b', title: 'Acme' }, { id: 'c', title: 'acme' }];
    expect(exactTitleMatch(rows, search)).toBe(want);
  });

  it.each([
    [-1, 1, 3, 0],
    [-1, -1, 3, 2],
    [2, 1, 3, 0],
    [0, -1, 3, 2],
    [1, 1, 3, 2],
    [-1, 1, 0, -1],
  ] as const)('moves a highlight at %i by %i over %i lines to %i', (from, delta, count, want) => {
    expect(stepHighlight(from, delta, count)).toBe(want);
  });
});
