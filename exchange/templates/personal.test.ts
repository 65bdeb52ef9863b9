import { afterEach, describe, expect, it } from 'vitest';
import { buildHabitTracker, buildJournal, buildReadingList, SCORE } from './personal';
import { outline, templateTestApp, type TemplateTestApp } from './testApp';

let app: TemplateTestApp | null = null;
afterEach(() => app?.dispose());
const open = async (when: Date) => (app = await templateTestApp(when.getTime()));
const settle = async () => {
  for (let i = 0; i < 20; i++) await new Promise((r) => setTimeout(r, 0));
};
const ymd = (d: Date) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
const daysBefore = (when: Date, n: number) => {
  const d = new Date(when);
  d.setDate(d.getDate() - n);
  return d;
};

function databaseNamed(a: TemplateTestApp, name: string) {
  const db = a.dbs.databases().find((d) => d.name === name)!;
  const prop = (n: string) => db.properties.find((p) => p.name === n)!;
  const option = (p: string, o: string) => prop(p).options!.find((x) => x.name === o)!.id;
  return { db, prop, option, ids: (...names: string[]) => names.map((n) => prop(n).id) };
}

describe('Journal', () => {
  const when = new Date(2026, 6, 9, 21, 15);

  it('makes a list by date with mood and tags, a calendar, and the first entry', async () => {
    const a = await open(when);
    const host = await buildJournal(a, null, () => when.getTime());
    expect(a.store.getPage(host)).toMatchObject({ title: 'Journal', icon: '📓' });
    const { db, prop, option, ids } = databaseNamed(a, 'Journal');
    expect(db.properties.map((p) => [p.name, p.type])).toEqual([
      ['Name', 'title'],
      ['Tags', 'multi_select'],
      ['Date', 'date'],
      ['Mood', 'select'],
    ]);
    expect(prop('Mood').options!.map((o) => o.name)).toEqual(['😀 Great', '🙂 Good', '😐 Okay', '😞 Low']);
    expect(prop('Tags').options!.map((o) => o.name)).toEqual(['Work', 'Family', 'Health', 'Ideas']);
    const [list, calendar, ...more] = a.dbs.views(db.id);
    expect(more).toEqual([]);
    expect(list).toMatchObject({ type: 'list', visible: ids('Date', 'Mood'), sorts: [{ propertyId: prop('Date').id, direction: 'desc' }] });
    expect(calendar).toMatchObject({ type: 'calendar', name: 'Calendar', dateProperty: prop('Date').id });
    const [entry, ...others] = a.dbs.rows(db.id);
    expect(others).toEqual([]);
    expect([entry.title, entry.icon]).toEqual(['First entry', '✍️']);
    expect(entry.values).toEqual({ [prop('Date').id]: { start: '2026-07-09' }, [prop('Mood').id]: option('Mood', '🙂 Good'), [prop('Tags').id]: [option('Tags', 'Ideas')] });
    expect(outline(await a.blocksOf(entry.id))).toEqual(['paragraph:Started a journal. New entries get the daily prompts automatically.']);
  });

  it('starts each new entry from "Daily entry": today and the prompts', async () => {
    const a = await open(when);
    const host = await buildJournal(a, null, () => when.getTime());
    const { db, prop } = databaseNamed(a, 'Journal');
    const [template] = a.dbs.templates(db.id);
    expect([template.title, template.icon, template.props[prop('Date').id]]).toEqual(['Daily entry', '✍️', { start: '@today' }]);
    expect(a.dbs.views(db.id).every((v) => v.defaultTemplateId === template.id)).toBe(true);
    a.clock.t = new Date(2026, 6, 12, 8).getTime();
    const made = a.dbs.addRow(db.id, { viewId: a.dbs.views(db.id)[0].id });
    await settle();
    expect(a.dbs.row(made)!.values[prop('Date').id]).toEqual({ start: '2026-07-12' });
    expect(outline(await a.blocksOf(made))).toEqual([
      'heading:Three good things',
      ['bulletList', ['listItem', 'paragraph:'], ['listItem', 'paragraph:'], ['listItem', 'paragraph:']],
      'heading:What’s on my mind',
      'paragraph:',
      'heading:Tomorrow I want to',
      ['taskList', ['taskItem', 'paragraph:']],
    ]);
    expect(host).toBe(db.hostPageId);
  });
});

describe('Reading list', () => {
  it('makes a gallery with covers, a board by status and a table, with statuses renamed for reading', async () => {
    const a = await open(new Date(2026, 1, 2, 10));
    const host = await buildReadingList(a, null);
    expect(a.store.getPage(host)).toMatchObject({ title: 'Reading list', icon: '📖' });
    const { db, prop, ids } = databaseNamed(a, 'Reading list');
    expect(db.properties.map((p) => [p.name, p.type])).toEqual([
      ['Name', 'title'],
      ['Status', 'status'],
      ['Author', 'text'],
      ['Type', 'select'],
      ['Rating', 'number'],
      ['Link', 'url'],
    ]);
    expect(prop('Status').options!.map((o) => o.name)).toEqual(['To read', 'Reading', 'Finished']);
    expect(prop('Status').statusGroups!.map((g) => g.optionIds)).toEqual(prop('Status').options!.map((o) => [o.id]));
    expect(prop('Type').options!.map((o) => o.name)).toEqual(['Book', 'Article', 'Podcast', 'Video']);
    expect(prop('Rating').number).toEqual({ format: 'number', decimals: null, showAs: 'ring', divideBy: 5 });
    const [gallery, board, table, ...more] = a.dbs.views(db.id);
    expect(more).toEqual([]);
    expect(gallery).toMatchObject({ type: 'gallery', visible: ids('Author', 'Type', 'Rating'), cardPreview: 'cover' });
    expect(board).toMatchObject({ type: 'board', name: 'By status', groupBy: { propertyId: prop('Status').id }, visible: ids('Author', 'Type') });
    expect(table).toMatchObject({ type: 'table', name: 'Table', visible: ids('Status', 'Author', 'Type', 'Rating', 'Link') });
  });

  it('holds a finished book, a book being read and an article, covers set without counting as edits', async () => {
    const a = await open(new Date(2026, 1, 2, 10));
    await buildReadingList(a, null);
    const { db, prop, option } = databaseNamed(a, 'Reading list');
    const rows = a.dbs.rows(db.id);
    const pick = (r: (typeof rows)[number]) => [
      r.icon,
      r.cover,
      r.values[prop('Status').id],
      r.values[prop('Type').id],
      r.values[prop('Rating').id] ?? null,
      typeof r.values[prop('Author').id],
    ];
    expect(rows.map(pick)).toEqual([
      ['📕', 'gradient:1', option('Status', 'Finished'), option('Type', 'Book'), 5, 'string'],
      ['📗', 'gradient:3', option('Status', 'Reading'), option('Type', 'Book'), null, 'string'],
      ['📰', null, option('Status', 'To read'), option('Type', 'Article'), null, 'undefined'],
    ]);
    expect(rows[2].title).toBe('An article to read');
    expect(rows.every((r) => r.updatedAt === r.createdAt)).toBe(true);
  });
});

describe('Habit tracker', () => {
  it.each([new Date(2026, 2, 5, 9), new Date(2026, 2, 2, 0, 1), new Date(2026, 0, 3, 23, 59)])(
    'added on %s gives the last seven weekdays ending today, scoring 2, 2, 3, 0, 2, 1, 1 from today back',
    async (when) => {
      const a = await open(when);
      await buildHabitTracker(a, null, () => when.getTime());
      const { db, prop } = databaseNamed(a, 'Habits');
      const table = a.dbs.views(db.id)[0];
      const rows = a.dbs.rows(db.id);
      const expected = [0, 1, 2, 3, 4, 5, 6].map((d) => daysBefore(when, d));
      const byDate = [...rows].sort((x, y) => ((y.values[prop('Date').id] as { start: string }).start < (x.values[prop('Date').id] as { start: string }).start ? -1 : 1));
      expect(byDate.map((r) => [r.title, (r.values[prop('Date').id] as { start: string }).start])).toEqual(
        expected.map((d) => [d.toLocaleDateString('en-US', { weekday: 'long' }), ymd(d)]),
      );
      expect(new Set(rows.map((r) => r.title)).size).toBe(7);
      const computer = a.dbs.computer();
      expect(byDate.map((r) => computer.value(r, prop('Score')))).toEqual([2, 2, 3, 0, 2, 1, 1]);
      expect(table.sorts).toEqual([{ propertyId: prop('Date').id, direction: 'desc' }]);
    },
  );

  it('shows the habits and score with their column calculations, a "Today" template and a green line chart of the score', async () => {
    const when = new Date(2026, 2, 5, 9);
    const a = await open(when);
    const host = await buildHabitTracker(a, null, () => when.getTime());
    expect(a.store.getPage(host)).toMatchObject({ title: 'Habits', icon: '🌱' });
    const { db, prop, ids } = databaseNamed(a, 'Habits');
    expect(db.properties.map((p) => [p.name, p.type])).toEqual([
      ['Name', 'title'],
      ['Date', 'date'],
      ['Exercise', 'checkbox'],
      ['Read', 'checkbox'],
      ['Meditate', 'checkbox'],
      ['Score', 'formula'],
    ]);
    expect(prop('Score').formula).toEqual({ expression: SCORE });
    const [table, chart, ...more] = a.dbs.views(db.id);
    expect(more).toEqual([]);
    expect(table.visible).toEqual(ids('Date', 'Exercise', 'Read', 'Meditate', 'Score'));
    const [exercise, read, meditate, score] = ids('Exercise', 'Read', 'Meditate', 'Score');
    expect(table.calcs).toEqual({ [exercise]: 'percent_checked', [read]: 'percent_checked', [meditate]: 'percent_checked', [score]: 'average' });
    expect(chart).toMatchObject({ type: 'chart', name: 'Score' });
    expect(chart.chart).toEqual({
      kind: 'line',
      xProperty: prop('Date').id,
      y: { fn: 'sum', propertyId: score },
      groupProperty: null,
      sort: 'x_asc',
      cumulative: false,
      showLegend: false,
      showLabels: true,
      color: 'green',
    });
    const [template] = a.dbs.templates(db.id);
    expect([template.title, template.props[prop('Date').id]]).toEqual(['Today', { start: '@today' }]);
    expect(table.defaultTemplateId).toBe(template.id);
  });
});
