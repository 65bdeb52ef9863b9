import { afterEach, describe, expect, it } from 'vitest';
import { runView } from '../../databases/query/runView';
import type { Database } from '../../databases/model/types';
import { dateText } from './recipe';
import { outline, templateTestApp, type TemplateTestApp } from './testApp';
import { buildMeetingNotes, buildTaskTracker } from './work';

let app: TemplateTestApp | null = null;
afterEach(() => app?.dispose());
const open = async (when: Date) => (app = await templateTestApp(when.getTime()));
const settle = async () => {
  for (let i = 0; i < 20; i++) await new Promise((r) => setTimeout(r, 0));
};

/** The database a template page shows, and a reader of its properties by name. */
function databaseOf(a: TemplateTestApp, hostPageId: string) {
  const db = a.dbs.database(a.store.getPage(hostPageId)!.databaseId)!;
  const prop = (name: string) => db.properties.find((p) => p.name === name)!;
  const option = (property: string, name: string) => prop(property).options!.find((o) => o.name === name)!.id;
  return { db, prop, option };
}
const shape = (db: Database) => db.properties.map((p) => [p.name, p.type]);

describe('Meeting notes', () => {
  const when = new Date(2026, 3, 14, 16, 45);

  it('makes the Meetings database with its properties, a table by date and a calendar', async () => {
    const a = await open(when);
    const host = await buildMeetingNotes(a, null, () => when.getTime());
    expect(a.store.getPage(host)).toMatchObject({ title: 'Meetings', icon: '🗓️' });
    const { db, prop } = databaseOf(a, host);
    expect(shape(db)).toEqual([
      ['Name', 'title'],
      ['Date', 'date'],
      ['Type', 'select'],
      ['Attendees', 'person'],
    ]);
    expect(prop('Type').options!.map((o) => o.name)).toEqual(['Standup', '1:1', 'Planning', 'Retro', 'Customer']);
    const [table, calendar, ...more] = a.dbs.views(db.id);
    expect(more).toEqual([]);
    expect(table).toMatchObject({ type: 'table', visible: [prop('Date').id, prop('Type').id, prop('Attendees').id], sorts: [{ propertyId: prop('Date').id, direction: 'desc' }] });
    expect(calendar).toMatchObject({ type: 'calendar', name: 'Calendar', dateProperty: prop('Date').id });
  });

  it('has a "Weekly planning" meeting today at 10:00 with its agenda', async () => {
    const a = await open(when);
    const host = await buildMeetingNotes(a, null, () => when.getTime());
    const { db, prop, option } = databaseOf(a, host);
    const rows = a.dbs.rows(db.id);
    expect(rows.map((r) => [r.title, r.icon])).toEqual([['Weekly planning', '📝']]);
    expect(rows[0].values).toEqual({ [prop('Date').id]: { start: '2026-04-14T10:00' }, [prop('Type').id]: option('Type', 'Planning'), [prop('Attendees').id]: ['me'] });
    expect(outline(await a.blocksOf(rows[0].id))).toEqual([
      'heading:Agenda',
      ['bulletList', ['listItem', 'paragraph:Review last week'], ['listItem', 'paragraph:Priorities for this week']],
      'heading:Notes',
      'paragraph:Decisions and context go here.',
      'heading:Action items',
      ['taskList', ['taskItem', 'paragraph:Share the plan with the team']],
    ]);
  });

  it('gives New the "Meeting" template: now, you attending, and the empty agenda', async () => {
    const a = await open(when);
    const host = await buildMeetingNotes(a, null, () => when.getTime());
    const { db, prop } = databaseOf(a, host);
    const [template] = a.dbs.templates(db.id);
    expect([template.title, template.icon]).toEqual(['Meeting', '📝']);
    expect(a.dbs.views(db.id).map((v) => v.defaultTemplateId)).toEqual([template.id, template.id]);
    expect(outline(await a.blocksOf(template.id))).toEqual([
      'heading:Agenda',
      ['bulletList', ['listItem', 'paragraph:'], ['listItem', 'paragraph:']],
      'heading:Notes',
      'paragraph:',
      'heading:Action items',
      ['taskList', ['taskItem', 'paragraph:']],
    ]);

    a.clock.t = new Date(2026, 3, 20, 9, 5).getTime();
    const made = a.dbs.addRow(db.id, { viewId: a.dbs.views(db.id)[0].id });
    await settle();
    const row = a.dbs.row(made)!;
    expect([row.title, row.icon]).toEqual(['Meeting', '📝']);
    expect(row.values[prop('Date').id]).toEqual({ start: '2026-04-20T09:05' });
    expect(row.values[prop('Attendees').id]).toEqual(['me']);
    expect(outline(await a.blocksOf(made))[0]).toBe('heading:Agenda');
  });
});

describe('Task tracker', () => {
  it('makes a board by status showing priority, assignee and due, with the other three views', async () => {
    const when = new Date(2026, 5, 10, 8);
    const a = await open(when);
    const host = await buildTaskTracker(a, null, () => when.getTime());
    expect(a.store.getPage(host)).toMatchObject({ title: 'Tasks', icon: '✅' });
    const { db, prop } = databaseOf(a, host);
    expect(shape(db)).toEqual([
      ['Name', 'title'],
      ['Status', 'status'],
      ['Priority', 'select'],
      ['Assignee', 'person'],
      ['Due', 'date'],
    ]);
    expect(prop('Status').options!.map((o) => o.name)).toEqual(['Not started', 'In progress', 'Done']);
    expect(prop('Priority').options!.map((o) => o.name)).toEqual(['High', 'Medium', 'Low']);
    const ids = (...names: string[]) => names.map((n) => prop(n).id);
    const views = a.dbs.views(db.id);
    expect(views.map((v) => [v.name, v.type])).toEqual([
      ['Board', 'board'],
      ['All tasks', 'table'],
      ['Calendar', 'calendar'],
      ['My tasks', 'table'],
    ]);
    expect(views[0]).toMatchObject({ groupBy: { propertyId: prop('Status').id }, visible: ids('Priority', 'Assignee', 'Due') });
    expect(views[1].visible).toEqual(ids('Status', 'Priority', 'Assignee', 'Due'));
    expect(views[2].dateProperty).toBe(prop('Due').id);
    expect(views[3]).toMatchObject({
      visible: ids('Status', 'Priority', 'Due'),
      filter: { kind: 'group', id: 'r', op: 'and', items: [{ kind: 'rule', id: 'me', propertyId: prop('Assignee').id, operator: 'contains', value: ['me'] }] },
      sorts: [{ propertyId: prop('Due').id, direction: 'asc' }],
    });
    // The board's columns are the three statuses, one task in each.
    const board = runView(db, views[0], a.dbs.rows(db.id), a.dbs.computer(), { me: a.store.actor });
    expect(board.groups!.map((g) => [g.label, g.rows.map((r) => r.title)])).toEqual([
      ['Not started', ['Plan the launch']],
      ['In progress', ['Design review']],
      ['Done', ['Write the project brief']],
    ]);
  });

  it.each([new Date(2026, 2, 1, 0, 5), new Date(2026, 0, 1, 23, 50), new Date(2028, 1, 29, 12)])(
    'added on %s, has the brief due two days earlier and done, and "My tasks" shows your tasks soonest first',
    async (when) => {
      const a = await open(when);
      a.store.actor = 'user-7';
      const host = await buildTaskTracker(a, null, () => when.getTime());
      const { db, prop, option } = databaseOf(a, host);
      const earlier = new Date(when);
      earlier.setDate(earlier.getDate() - 2);
      const brief = a.dbs.rows(db.id).find((r) => r.title === 'Write the project brief')!;
      expect(brief.values[prop('Due').id]).toEqual({ start: dateText(earlier.getTime(), 0) });
      expect(brief.values[prop('Status').id]).toBe(option('Status', 'Done'));
      expect(new Date(`${(brief.values[prop('Due').id] as { start: string }).start}T00:00`).getDate()).toBe(earlier.getDate());

      // Someone else's task due even sooner stays out.
      a.dbs.addRow(db.id, { title: 'Not mine', values: { [prop('Assignee').id]: ['user-9'], [prop('Due').id]: { start: dateText(when.getTime(), -5) } } });
      const mine = a.dbs.views(db.id).find((v) => v.name === 'My tasks')!;
      const shown = runView(a.dbs.database(db.id)!, mine, a.dbs.rows(db.id), a.dbs.computer(), { me: 'user-7' });
      expect(shown.rows.map((r) => r.title)).toEqual(['Write the project brief', 'Design review']);
      const other = runView(a.dbs.database(db.id)!, mine, a.dbs.rows(db.id), a.dbs.computer(), { me: 'user-9' });
      expect(other.rows.map((r) => r.title)).toEqual(['Not mine']);
    },
  );
});
