// Personal templates built on databases: the journal, the reading list and the habit tracker.
import type { ChartSpec } from '../../databases/model/types';
import { addDays } from '../../databases/values/dates';
import { bullets, heading, paragraph, todos } from './blocks';
import {
  addRowTemplate,
  addSampleRow,
  addViewWith,
  databaseWith,
  dateText,
  propId,
  propIds,
  renameOption,
  updateFirstView,
  writeContent,
  type Clock,
  type TemplateApp,
} from './recipe';

/** "Journal": daily entries in a list and a calendar, each starting from the prompts of "Daily entry". */
export async function buildJournal(app: TemplateApp, parentId: string | null, now: Clock): Promise<string> {
  const db = databaseWith(app, {
    parentId,
    name: 'Journal',
    icon: '📓',
    layout: 'list',
    properties: [
      { name: 'Date', type: 'date' },
      { name: 'Mood', type: 'select', options: ['😀 Great', '🙂 Good', '😐 Okay', '😞 Low'] },
      { name: 'Tags', type: 'multi_select', options: ['Work', 'Family', 'Health', 'Ideas'] },
    ],
  });
  const date = propId(db, 'Date');
  updateFirstView(app, db, { visible: propIds(db, 'Date', 'Mood'), sorts: [{ propertyId: date, direction: 'desc' }] });
  addViewWith(app, db, 'calendar', 'Calendar', { dateProperty: date });
  await addRowTemplate(app, db, {
    title: 'Daily entry',
    values: { Date: { start: '@today' } },
    icon: '✍️',
    content: [
      heading(3, 'Three good things'),
      bullets('', '', ''),
      heading(3, 'What’s on my mind'),
      paragraph(),
      heading(3, 'Tomorrow I want to'),
      todos(''),
    ],
    isDefault: true,
  });
  const entry = addSampleRow(app, db, 'First entry', { Date: { start: dateText(now(), 0) }, Mood: '🙂 Good', Tags: ['Ideas'] }, '✍️');
  await writeContent(app, entry, [paragraph('Started a journal. New entries get the daily prompts automatically.')]);
  return db.hostPageId;
}

/** "Reading list": a gallery of covers, a board by status and a table, with three things to read. */
export async function buildReadingList(app: TemplateApp, parentId: string | null): Promise<string> {
  const db = databaseWith(app, {
    parentId,
    name: 'Reading list',
    icon: '📖',
    layout: 'gallery',
    properties: [
      { name: 'Status', type: 'status' },
      { name: 'Author', type: 'text' },
      { name: 'Type', type: 'select', options: ['Book', 'Article', 'Podcast', 'Video'] },
      { name: 'Rating', type: 'number', config: { number: { format: 'number', decimals: null, showAs: 'ring', divideBy: 5 } } },
      { name: 'Link', type: 'url' },
    ],
  });
  renameOption(app, db, 'Status', 'Not started', 'To read');
  renameOption(app, db, 'Status', 'In progress', 'Reading');
  renameOption(app, db, 'Status', 'Done', 'Finished');
  updateFirstView(app, db, { visible: propIds(db, 'Author', 'Type', 'Rating'), cardPreview: 'cover' });
  addViewWith(app, db, 'board', 'By status', {
    groupBy: { propertyId: propId(db, 'Status'), hidden: [], order: [] },
    visible: propIds(db, 'Author', 'Type'),
  });
  addViewWith(app, db, 'table', 'Table', { visible: propIds(db, 'Status', 'Author', 'Type', 'Rating', 'Link') });
  const books: { title: string; values: Record<string, unknown>; icon: string; cover?: string }[] = [
    {
      title: 'The Design of Everyday Things',
      values: { Status: 'Finished', Author: 'Don Norman', Type: 'Book', Rating: 5 },
      icon: '📕',
      cover: 'gradient:1',
    },
    { title: 'Thinking, Fast and Slow', values: { Status: 'Reading', Author: 'Daniel Kahneman', Type: 'Book' }, icon: '📗', cover: 'gradient:3' },
    { title: 'An article to read', values: { Status: 'To read', Type: 'Article' }, icon: '📰' },
  ];
  for (const book of books) {
    const row = addSampleRow(app, db, book.title, book.values, book.icon);
    if (book.cover) app.store.updatePage(row, { cover: book.cover }, { touch: false });
  }
  return db.hostPageId;
}

export const SCORE = '[prop("Exercise"), prop("Read"), prop("Meditate")].filter(current).length()';

/** Which habits are ticked on the sample day `d` days ago: a pattern of the offset, not of the weekday. */
export function sampleTicks(d: number): { Exercise: boolean; Read: boolean; Meditate: boolean } {
  return { Exercise: d % 2 === 0, Read: d % 3 !== 0, Meditate: d < 3 };
}

/** "Habit tracker": a row a day with habit checkboxes, a score formula and a chart of the score. */
export async function buildHabitTracker(app: TemplateApp, parentId: string | null, now: Clock): Promise<string> {
  const db = databaseWith(app, {
    parentId,
    name: 'Habits',
    icon: '🌱',
    layout: 'table',
    properties: [
      { name: 'Date', type: 'date' },
      { name: 'Exercise', type: 'checkbox' },
      { name: 'Read', type: 'checkbox' },
      { name: 'Meditate', type: 'checkbox' },
      { name: 'Score', type: 'formula', config: { formula: { expression: SCORE } } },
    ],
  });
  const [date, exercise, read, meditate, score] = propIds(db, 'Date', 'Exercise', 'Read', 'Meditate', 'Score');
  updateFirstView(app, db, {
    sorts: [{ propertyId: date, direction: 'desc' }],
    calcs: { [exercise]: 'percent_checked', [read]: 'percent_checked', [meditate]: 'percent_checked', [score]: 'average' },
  });
  await addRowTemplate(app, db, { title: 'Today', values: { Date: { start: '@today' } }, isDefault: true });
  const chart: ChartSpec = {
    kind: 'line',
    xProperty: date,
    y: { fn: 'sum', propertyId: score },
    groupProperty: null,
    sort: 'x_asc',
    cumulative: false,
    showLegend: false,
    showLabels: true,
    // The chart layout draws a named colour in place of "auto"; the record's type names only "auto" so far.
    color: 'green' as ChartSpec['color'],
  };
  const view = addViewWith(app, db, 'chart', 'Score', { chart });
  const today = now();
  for (let d = 6; d >= 0; d--) {
    const weekday = new Date(addDays(today, -d)).toLocaleDateString('en-US', { weekday: 'long' });
    addSampleRow(app, db, weekday, { Date: { start: dateText(today, -d) }, ...sampleTicks(d) });
  }
  app.dbs.updateView(db.databaseId, view.id, { chart: { ...chart, xProperty: date } });
  return db.hostPageId;
}
