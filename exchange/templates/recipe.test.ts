import { afterEach, describe, expect, it } from 'vitest';
import type * as Y from 'yjs';
import { addSampleRow, addViewWith, databaseWith, dateText, optionId, propId, valuesById, writeContent } from './recipe';
import { paragraph } from './blocks';
import { buildTeamWiki } from './pages';
import { templateTestApp, type TemplateTestApp } from './testApp';

let app: TemplateTestApp | null = null;
afterEach(() => app?.dispose());
const open = async () => (app = await templateTestApp(new Date(2026, 2, 5, 9).getTime()));

describe('dateText', () => {
  const at = (y: number, m: number, d: number, h = 12) => new Date(y, m - 1, d, h).getTime();
  it.each([
    [at(2026, 3, 5), 0, undefined, '2026-03-05'],
    [at(2026, 3, 1, 0), -2, undefined, '2026-02-27'],
    [at(2028, 2, 28, 23), 1, undefined, '2028-02-29'],
    [at(2026, 12, 31), 1, '10:00', '2027-01-01T10:00'],
    [at(2026, 3, 5), -10, '08:30', '2026-02-23T08:30'],
  ])('from %d moved %d days (time %s) is %s', (now, days, time, expected) => {
    expect(dateText(now, days, time)).toBe(expected);
  });
});

describe('a database with properties', () => {
  it.each([
    ['table', [['Name', 'title'], ['Tags', 'multi_select'], ['Score', 'number']]],
    ['board', [['Name', 'title'], ['Score', 'number'], ['Tags', 'multi_select']]],
    ['calendar', [['Name', 'title'], ['Score', 'number'], ['Tags', 'multi_select']]],
  ] as const)('on a %s keeps only the listed properties, a kept default where it was and the rest added after it', async (layout, expected) => {
    const a = await open();
    const db = databaseWith(a, {
      parentId: null,
      name: 'Things',
      icon: '🧪',
      layout,
      properties: [
        { name: 'Score', type: 'number' },
        { name: 'Tags', type: 'multi_select', options: ['One', 'Two'] },
      ],
    });
    const summary = a.dbs.database(db.databaseId)!;
    expect(summary.properties.map((p) => [p.name, p.type])).toEqual(expected.map((r) => [...r]));
    expect(summary.name).toBe('Things');
    expect(a.store.getPage(db.hostPageId)).toMatchObject({ icon: '🧪', databaseId: db.databaseId, parentId: null });
    expect(a.dbs.rows(db.databaseId)).toEqual([]);
    expect([...db.props.keys()]).toEqual(['Score', 'Tags']);
    expect(db.options.get('Tags')).toEqual(new Map([['One', optionId(db, 'Tags', 'One')], ['Two', optionId(db, 'Tags', 'Two')]]));
    if (layout === 'table') expect(a.dbs.views(db.databaseId)[0].visible).toEqual([propId(db, 'Score'), propId(db, 'Tags')]);
  });

  it('reuses a default of the same name and type, applying the config, and replaces one of another type', async () => {
    const a = await open();
    const board = a.dbs.create({ inline: false, parentId: null, name: 'x', view: 'board', blankRows: 0 });
    const defaultStatus = board.properties.find((p) => p.name === 'Status')!;
    const db = databaseWith(a, {
      parentId: null,
      name: 'Tracker',
      icon: '✅',
      layout: 'board',
      properties: [
        { name: 'Status', type: 'status', options: ['Blocked'] },
        { name: 'Tags', type: 'text', config: { description: 'free text' } },
      ],
    });
    const summary = a.dbs.database(db.databaseId)!;
    const status = summary.properties.find((p) => p.name === 'Status')!;
    expect(status.id).toBe(propId(db, 'Status'));
    expect(status.id).not.toBe(defaultStatus.id);
    expect(status.options!.map((o) => o.name)).toEqual(['Not started', 'In progress', 'Done', 'Blocked']);
    expect([...db.options.get('Status')!.keys()]).toEqual(['Not started', 'In progress', 'Done', 'Blocked']);
    expect(a.dbs.views(db.databaseId)[0].groupBy?.propertyId).toBe(status.id);
    expect(summary.properties.find((p) => p.name === 'Tags')).toMatchObject({ type: 'text', description: 'free text' });
  });

  it('reuses the layout default with the config given', async () => {
    const a = await open();
    const db = databaseWith(a, {
      parentId: null,
      name: 'Timeline',
      icon: '🗺️',
      layout: 'timeline',
      properties: [{ name: 'Dates', type: 'date', config: { date: { format: 'iso', time: '24h' } } }],
    });
    const [dates, ...others] = a.dbs.database(db.databaseId)!.properties.filter((p) => p.id !== 'title');
    expect(others).toEqual([]);
    expect(dates).toMatchObject({ id: propId(db, 'Dates'), date: { format: 'iso', time: '24h' } });
    expect(a.dbs.views(db.databaseId)[0].dateProperty).toBe(dates.id);
  });
});

describe('rows and views', () => {
  it('turns option names into ids for their own property only, and leaves every other value as given', async () => {
    const a = await open();
    const db = databaseWith(a, {
      parentId: null,
      name: 'Mixed',
      icon: '🧪',
      layout: 'table',
      properties: [
        { name: 'Kind', type: 'select', options: ['Book', 'Film'] },
        { name: 'Labels', type: 'multi_select', options: ['Red', 'Blue'] },
        { name: 'Note', type: 'text' },
        { name: 'Score', type: 'number' },
      ],
    });
    expect(valuesById(db, { Kind: 'Film', Labels: ['Blue', 'Green'], Note: 'Book', Score: 3 })).toEqual({
      [propId(db, 'Kind')]: optionId(db, 'Kind', 'Film'),
      [propId(db, 'Labels')]: [optionId(db, 'Labels', 'Blue'), 'Green'],
      [propId(db, 'Note')]: 'Book',
      [propId(db, 'Score')]: 3,
    });
    expect(() => valuesById(db, { Missing: 1 })).toThrow('Unknown property Missing');
  });

  it('adds a sample row quietly: no template, no automations, the icon not counted as an edit', async () => {
    const a = await open();
    const db = databaseWith(a, { parentId: null, name: 'Quiet', icon: '🤫', layout: 'table', properties: [{ name: 'Kind', type: 'select', options: ['A'] }] });
    const template = a.dbs.createTemplate(db.databaseId, 'Should not apply');
    a.dbs.setDefaultTemplate(db.databaseId, template);
    const events: string[] = [];
    a.dbs.setAutomationRunner({ run: (_s, _d, e) => events.push(e.kind), perform: () => undefined });
    a.clock.t += 60_000;
    const id = addSampleRow(a, db, 'Row', { Kind: 'A' }, '⭐');
    const row = a.dbs.row(id)!;
    expect([row.title, row.icon, row.values]).toEqual(['Row', '⭐', { [propId(db, 'Kind')]: optionId(db, 'Kind', 'A') }]);
    expect(row.updatedAt).toBe(row.createdAt);
    expect(events).toEqual([]);
  });

  it('adds a named view to the main set with the patch applied', async () => {
    const a = await open();
    const db = databaseWith(a, { parentId: null, name: 'V', icon: '👀', layout: 'table', properties: [{ name: 'When', type: 'date' }] });
    const view = addViewWith(a, db, 'calendar', 'Agenda', { showWeekends: false });
    expect(view).toMatchObject({ set: 'main', type: 'calendar', name: 'Agenda', showWeekends: false, dateProperty: propId(db, 'When') });
    expect(a.dbs.views(db.databaseId).map((v) => v.name)).toEqual(['Table', 'Agenda']);
  });
});

describe('a recipe that fails part-way', () => {
  it('leaves what it made so far and rejects with the error', async () => {
    const a = await open();
    let writes = 0;
    const failing = {
      ...a,
      registry: {
        with: async <T>(name: string, op: (doc: Y.Doc) => T | Promise<T>): Promise<T> => {
          if (++writes > 1) throw new Error('The disk is full');
          return a.registry.with(name, op);
        },
      },
    };
    await expect(buildTeamWiki(failing, null)).rejects.toThrow('The disk is full');
    const home = a.store.children(null).find((p) => p.title === 'Team wiki')!;
    expect(a.store.children(home.id).map((p) => p.title)).toEqual(['Getting started', 'How we work', 'Tools & access', 'FAQ']);
    expect((await a.blocksOf(home.id)).length).toBeGreaterThan(0);
  });
});

describe('content', () => {
  it('writes content and stores the page links it finds', async () => {
    const a = await open();
    const page = a.store.createPage({ title: 'P' }).id;
    const other = a.store.createPage({ title: 'Q' }).id;
    await writeContent(a, page, [paragraph('Hello'), { type: 'pageBlock', attrs: { pageId: other, kind: 'child' } }]);
    expect(a.store.getPage(page)!.links).toEqual([other]);
  });
});
