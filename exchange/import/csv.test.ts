// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { convertCell, guessColumn, parseCsv, readDateOrRange } from './csv';
import { runImport } from './importers';
import { files, importTestApp } from './testApp';

describe('parseCsv', () => {
  it.each([
    ['a,b\n1,2', [['a', 'b'], ['1', '2']]],
    ['a,b\r\n1,2\r\n', [['a', 'b'], ['1', '2']]],
    ['a\r1\r', [['a'], ['1']]],
    ['\uFEFFname\nx', [['name'], ['x']]],
    ['"a, b","say ""hi""",c\n', [['a, b', 'say "hi"', 'c']]],
    ['"line\nbreak",x', [['line\nbreak', 'x']]],
    ['a,b\n,\n  , \n1,', [['a', 'b'], ['1', '']]],
    ['a,"b"c', [['a', 'bc']]],
    ['x,y"z', [['x', 'y"z']]],
    ['', []],
  ])('reads %j', (text, rows) => {
    expect(parseCsv(text)).toEqual(rows);
  });
});

describe('guessColumn', () => {
  it.each([
    [['1,234', '5'], { type: 'number', format: 'number_commas' }],
    [['1', '0'], { type: 'number', format: 'number' }],
    [['10%', '5'], { type: 'number', format: 'percent' }],
    [['$3.50', '-$2'], { type: 'number', format: 'dollar' }],
    [['€ 4', '5'], { type: 'number', format: 'euro' }],
    [['£1', '2'], { type: 'number', format: 'pound' }],
    [['yes', 'no', ''], { type: 'checkbox' }],
    [['✓', undefined, 'unchecked'], { type: 'checkbox' }],
    [['no', 'false'], { type: 'text' }],
    [['2026-03-01', 'March 5, 2026', '2026-03-01 → 2026-03-04'], { type: 'date' }],
    [['https://a.com', 'HTTP://b.org/x'], { type: 'url' }],
    [['a@b.co', 'c@d.org'], { type: 'email' }],
    [['a, b', 'b', 'c, a'], { type: 'multi_select', options: ['a', 'b', 'c'] }],
    [['red', 'blue', 'red'], { type: 'select', options: ['red', 'blue'] }],
    [['red', 'blue', 'green'], { type: 'text' }],
    [['red', 'red'], { type: 'text' }],
    [['', ' '], { type: 'text' }],
  ])('guesses %j', (cells, guess) => {
    expect(guessColumn(cells)).toEqual(guess);
  });
});

describe('convertCell', () => {
  it.each([
    [{ type: 'number', format: 'number_commas' } as const, '1,234.5', { kind: 'value', value: 1234.5 }],
    [{ type: 'number', format: 'percent' } as const, '15%', { kind: 'value', value: 0.15 }],
    [{ type: 'number', format: 'percent' } as const, '15', { kind: 'value', value: 15 }],
    [{ type: 'number', format: 'dollar' } as const, '$ 2', { kind: 'value', value: 2 }],
    [{ type: 'checkbox' } as const, 'Yes', { kind: 'value', value: true }],
    [{ type: 'checkbox' } as const, 'no', null],
    [{ type: 'date' } as const, '2026-03-01 -> 2026-03-04', { kind: 'value', value: { start: '2026-03-01', end: '2026-03-04' } }],
    [{ type: 'select', options: [] } as const, ' red ', { kind: 'options', names: ['red'] }],
    [{ type: 'multi_select', options: [] } as const, 'a, b ,a', { kind: 'options', names: ['a', 'b'] }],
    [{ type: 'text' } as const, '  hi  ', { kind: 'value', value: 'hi' }],
    [{ type: 'text' } as const, '   ', null],
    [{ type: 'url' } as const, undefined, null],
  ])('reads %j %j', (guess, cell, value) => {
    expect(convertCell(guess, cell)).toEqual(value);
  });

  it('reads a date range only when its first end is a date', () => {
    expect(readDateOrRange('someday → 2026-01-01')).toBeNull();
    expect(readDateOrRange('2026-01-01 → someday')).toEqual({ start: '2026-01-01' });
  });
});

describe('CSV import', () => {
  it('makes a database per file with guessed properties, options and rows', async () => {
    const app = await importTestApp();
    const csv = 'Task,Done,Points,Tags,Due,Notes\nWrite,yes,"1,234",a,2026-03-01,first\nTest,,5,"a, b",2026-03-02,\nShip,no,7,c,,third';
    const stats = await runImport(app, files({ 'Plan 0123456789abcdef0123456789abcdef.csv': csv }), 'csv', null, app.saveFile);
    expect(stats).toMatchObject({ pages: 3, databases: 1, files: 0 });
    const host = app.store.getPage(stats.rootIds[0])!;
    expect(host.title).toBe('Plan');
    const db = app.dbs.database(host.databaseId)!;
    expect(db.properties.map((p) => [p.name, p.type])).toEqual([
      ['Task', 'title'],
      ['Done', 'checkbox'],
      ['Points', 'number'],
      ['Tags', 'multi_select'],
      ['Due', 'date'],
      ['Notes', 'text'],
    ]);
    const [, , points, tags, due, notes] = db.properties;
    expect(points.number).toEqual({ format: 'number_commas', decimals: null, showAs: 'number', divideBy: 100 });
    expect(tags.options?.map((o) => o.name)).toEqual(['a', 'b', 'c']);
    const rows = app.dbs.rows(db.id);
    expect(rows.map((r) => r.title)).toEqual(['Write', 'Test', 'Ship']);
    const optionId = (name: string) => tags.options!.find((o) => o.name === name)!.id;
    expect(rows[0].values).toEqual({ [db.properties[1].id]: true, [points.id]: 1234, [tags.id]: [optionId('a')], [due.id]: { start: '2026-03-01' }, [notes.id]: 'first' });
    expect(rows[1].values[tags.id]).toEqual([optionId('a'), optionId('b')]);
    expect(rows[2].values).not.toHaveProperty(db.properties[1].id);
    expect(app.dbs.views(db.id).map((v) => v.type)).toEqual(['table']);
  });

  it('makes a database with no rows from a header alone, and names blank headers', async () => {
    const app = await importTestApp();
    const stats = await runImport(app, files({ 'only.csv': ' ,,Size\n' }), 'csv', null, app.saveFile);
    const db = app.dbs.database(app.store.getPage(stats.rootIds[0])!.databaseId)!;
    expect(db.properties.map((p) => p.name)).toEqual(['Name', 'Column 2', 'Size']);
    expect(app.dbs.rows(db.id)).toEqual([]);
    expect(stats.pages).toBe(0);
  });

  it('reads ragged rows: missing cells are empty, extra cells get a column of their own', async () => {
    const app = await importTestApp();
    const stats = await runImport(app, files({ 'r.csv': 'Name,A\nx\ny,1,extra\n' }), 'csv', null, app.saveFile);
    const db = app.dbs.database(app.store.getPage(stats.rootIds[0])!.databaseId)!;
    expect(db.properties.map((p) => [p.name, p.type])).toEqual([
      ['Name', 'title'],
      ['A', 'number'],
      ['Column 3', 'text'],
    ]);
    expect(app.dbs.rows(db.id).map((r) => Object.values(r.values))).toEqual([[], [1, 'extra']]);
  });

  it('notes an empty file and fails when nothing else was given', async () => {
    const app = await importTestApp();
    const stats = await runImport(app, files({ 'empty.csv': '', 'ok.csv': 'N\na' }), 'csv', null, app.saveFile);
    expect(stats.warnings).toEqual(['empty.csv is empty']);
    await expect(runImport(app, files({ 'empty.csv': '\n\n' }), 'csv', null, app.saveFile)).rejects.toThrow('Nothing in those files could be imported.');
  });
});
