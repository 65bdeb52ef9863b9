// Work templates built on databases: meeting notes and the task tracker.
import { bullets, heading, paragraph, todos } from './blocks';
import {
  addRowTemplate,
  addSampleRow,
  addViewWith,
  databaseWith,
  dateText,
  propId,
  propIds,
  updateFirstView,
  writeContent,
  type Clock,
  type TemplateApp,
} from './recipe';

/** "Meeting notes": a Meetings database with a calendar, and a "Meeting" template that New uses. */
export async function buildMeetingNotes(app: TemplateApp, parentId: string | null, now: Clock): Promise<string> {
  const db = databaseWith(app, {
    parentId,
    name: 'Meetings',
    icon: '🗓️',
    layout: 'table',
    properties: [
      { name: 'Date', type: 'date' },
      { name: 'Type', type: 'select', options: ['Standup', '1:1', 'Planning', 'Retro', 'Customer'] },
      { name: 'Attendees', type: 'person' },
    ],
  });
  const date = propId(db, 'Date');
  updateFirstView(app, db, { sorts: [{ propertyId: date, direction: 'desc' }] });
  addViewWith(app, db, 'calendar', 'Calendar', { dateProperty: date });
  await addRowTemplate(app, db, {
    title: 'Meeting',
    values: { Date: { start: '@now' }, Attendees: ['@me'] },
    icon: '📝',
    content: [heading(2, 'Agenda'), bullets('', ''), heading(2, 'Notes'), paragraph(), heading(2, 'Action items'), todos('')],
    isDefault: true,
  });
  const row = addSampleRow(
    app,
    db,
    'Weekly planning',
    { Date: { start: dateText(now(), 0, '10:00') }, Type: 'Planning', Attendees: [app.store.actor] },
    '📝',
  );
  await writeContent(app, row, [
    heading(2, 'Agenda'),
    bullets('Review last week', 'Priorities for this week'),
    heading(2, 'Notes'),
    paragraph('Decisions and context go here.'),
    heading(2, 'Action items'),
    todos('Share the plan with the team'),
  ]);
  return db.hostPageId;
}

/** The filter of "My tasks": the tasks assigned to whoever is looking. */
export function myTasksFilter(assigneeId: string) {
  return {
    kind: 'group',
    id: 'r',
    op: 'and',
    items: [{ kind: 'rule', id: 'me', propertyId: assigneeId, operator: 'contains', value: ['me'] }],
  } as const;
}

/** "Task tracker": a board by status with a table, a calendar and the viewer's own tasks. */
export async function buildTaskTracker(app: TemplateApp, parentId: string | null, now: Clock): Promise<string> {
  const db = databaseWith(app, {
    parentId,
    name: 'Tasks',
    icon: '✅',
    layout: 'board',
    properties: [
      { name: 'Status', type: 'status' },
      { name: 'Priority', type: 'select', options: ['High', 'Medium', 'Low'] },
      { name: 'Assignee', type: 'person' },
      { name: 'Due', type: 'date' },
    ],
  });
  const [assignee, due] = propIds(db, 'Assignee', 'Due');
  updateFirstView(app, db, { visible: propIds(db, 'Priority', 'Assignee', 'Due') });
  addViewWith(app, db, 'table', 'All tasks', { visible: propIds(db, 'Status', 'Priority', 'Assignee', 'Due') });
  addViewWith(app, db, 'calendar', 'Calendar', { dateProperty: due });
  addViewWith(app, db, 'table', 'My tasks', {
    visible: propIds(db, 'Status', 'Priority', 'Due'),
    filter: myTasksFilter(assignee),
    sorts: [{ propertyId: due, direction: 'asc' }],
  });
  const today = now();
  const me = app.store.actor;
  addSampleRow(app, db, 'Write the project brief', { Status: 'Done', Priority: 'High', Assignee: [me], Due: { start: dateText(today, -2) } });
  addSampleRow(app, db, 'Design review', { Status: 'In progress', Priority: 'Medium', Assignee: [me], Due: { start: dateText(today, 1) } });
  addSampleRow(app, db, 'Plan the launch', { Status: 'Not started', Priority: 'Low', Due: { start: dateText(today, 7) } });
  return db.hostPageId;
}
