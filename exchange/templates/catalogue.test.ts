import { afterEach, describe, expect, it } from 'vitest';
import { BUILT_IN_TEMPLATES, builtInTemplate } from './catalogue';
import { templateTestApp, type TemplateTestApp } from './testApp';

// The catalogue as the product describes it, in its order.
const CATALOGUE = [
  ['meeting-notes', 'Meeting notes', '🗓️', 'Work', 'One page per meeting with agenda, notes and action items, in a database you can browse by date or type.', ['Meetings database (table and calendar)', 'A “Meeting” page template used by New', 'Date, type and attendee properties']],
  ['wiki', 'Team wiki', '📚', 'Work', 'A home for how your team works: onboarding, processes, tools and answers to common questions.', ['Wiki home with table of contents', 'Getting started, How we work, Tools & access and FAQ pages']],
  ['tasks', 'Task tracker', '✅', 'Work', 'Track tasks from idea to done on a board, with priorities, owners and due dates.', ['Board by status', 'Table, calendar and “My tasks” views', 'Priority, assignee and due date']],
  ['roadmap', 'Product roadmap', '🗺️', 'Planning', 'Plan initiatives on a timeline and see what ships each quarter.', ['Timeline of initiatives', 'Board by quarter', 'Status, team and date range']],
  ['projects', 'Projects & tasks', '🚀', 'Planning', 'Projects linked to their tasks, with progress rolled up automatically.', ['Projects and Tasks databases linked by a two-way relation', 'Progress rollup (percent of tasks done)', 'Automation: finishing all tasks notifies you']],
  ['journal', 'Journal', '📓', 'Personal', 'A private daily journal with prompts, moods and a calendar of entries.', ['Journal database (list and calendar)', '“Daily entry” template with prompts', 'Mood and tags']],
  ['reading', 'Reading list', '📖', 'Personal', 'Books, articles and podcasts to get to, with ratings and notes for each.', ['Gallery and board by status', 'Author, type, rating and link']],
  ['habits', 'Habit tracker', '🌱', 'Personal', 'Tick off daily habits and watch your score add up.', ['Daily rows with habit checkboxes', 'Score formula', 'Chart of your score by week']],
  ['weekly', 'Weekly plan', '🗒️', 'Planning', 'A simple page to plan your week: priorities, day by day to-dos and a short review.', ['Priorities', 'A to-do list for each weekday', 'End-of-week review']],
] as const;

let app: TemplateTestApp | null = null;
afterEach(() => app?.dispose());

describe('the built-in catalogue', () => {
  it('holds the nine templates in order, each described as the product describes it', () => {
    expect(BUILT_IN_TEMPLATES.map((t) => [t.id, t.name, t.icon, t.category, t.description, t.includes])).toEqual(CATALOGUE.map((row) => [...row]));
    expect(builtInTemplate('weekly')?.name).toBe('Weekly plan');
    expect(builtInTemplate('nope')).toBeUndefined();
  });

  it.each(BUILT_IN_TEMPLATES.map((t) => [t.name, t] as const))('builds "%s" under a parent and returns a live page there', async (_name, template) => {
    const a = (app = await templateTestApp(new Date(2026, 2, 5, 9).getTime()));
    const parent = a.store.createPage({ title: 'Parent' }).id;
    const opened = await template.build(a, parent);
    const page = a.store.getPage(opened)!;
    expect(page.deletedAt).toBeNull();
    expect(page.templateOf).toBeNull();
    expect(page.parentId).toBe(parent);
    expect(a.store.children(parent).map((p) => p.id)).toEqual([opened]);
    expect([page.title, page.icon]).toEqual([template.id === 'weekly' ? 'Week of March 5' : expect.any(String), template.icon]);
  });
});
