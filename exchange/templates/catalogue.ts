// The built-in templates offered by the templates dialog, in the order it lists them.
import type { Clock, TemplateApp } from './recipe';
import { buildTeamWiki, buildWeeklyPlan } from './pages';
import { buildHabitTracker, buildJournal, buildReadingList } from './personal';
import { buildProjectsAndTasks, buildRoadmap } from './planning';
import { buildMeetingNotes, buildTaskTracker } from './work';

export type TemplateCategory = 'Work' | 'Planning' | 'Personal';

/** A template that ships with the product, built fresh each time it is used. */
export interface BuiltInTemplate {
  readonly id: string;
  readonly name: string;
  readonly icon: string;
  readonly category: TemplateCategory;
  readonly description: string;
  /** The lines under "What you get". */
  readonly includes: readonly string[];
  /** Makes the pages under the parent (null: the top level); returns the page to open. */
  build(app: TemplateApp, parentId: string | null, now?: Clock): Promise<string>;
}

const clockOf = (app: TemplateApp, now: Clock | undefined): Clock => now ?? (() => app.store.now());

export const BUILT_IN_TEMPLATES: readonly BuiltInTemplate[] = Object.freeze([
  {
    id: 'meeting-notes',
    name: 'Meeting notes',
    icon: '🗓️',
    category: 'Work',
    description: 'One page per meeting with agenda, notes and action items, in a database you can browse by date or type.',
    includes: ['Meetings database (table and calendar)', 'A “Meeting” page template used by New', 'Date, type and attendee properties'],
    build: (app, parentId, now) => buildMeetingNotes(app, parentId, clockOf(app, now)),
  },
  {
    id: 'wiki',
    name: 'Team wiki',
    icon: '📚',
    category: 'Work',
    description: 'A home for how your team works: onboarding, processes, tools and answers to common questions.',
    includes: ['Wiki home with table of contents', 'Getting started, How we work, Tools & access and FAQ pages'],
    build: (app, parentId) => buildTeamWiki(app, parentId),
  },
  {
    id: 'tasks',
    name: 'Task tracker',
    icon: '✅',
    category: 'Work',
    description: 'Track tasks from idea to done on a board, with priorities, owners and due dates.',
    includes: ['Board by status', 'Table, calendar and “My tasks” views', 'Priority, assignee and due date'],
    build: (app, parentId, now) => buildTaskTracker(app, parentId, clockOf(app, now)),
  },
  {
    id: 'roadmap',
    name: 'Product roadmap',
    icon: '🗺️',
    category: 'Planning',
    description: 'Plan initiatives on a timeline and see what ships each quarter.',
    includes: ['Timeline of initiatives', 'Board by quarter', 'Status, team and date range'],
    build: (app, parentId, now) => buildRoadmap(app, parentId, clockOf(app, now)),
  },
  {
    id: 'projects',
    name: 'Projects & tasks',
    icon: '🚀',
    category: 'Planning',
    description: 'Projects linked to their tasks, with progress rolled up automatically.',
    includes: [
      'Projects and Tasks databases linked by a two-way relation',
      'Progress rollup (percent of tasks done)',
      'Automation: finishing all tasks notifies you',
    ],
    build: (app, parentId, now) => buildProjectsAndTasks(app, parentId, clockOf(app, now)),
  },
  {
    id: 'journal',
    name: 'Journal',
    icon: '📓',
    category: 'Personal',
    description: 'A private daily journal with prompts, moods and a calendar of entries.',
    includes: ['Journal database (list and calendar)', '“Daily entry” template with prompts', 'Mood and tags'],
    build: (app, parentId, now) => buildJournal(app, parentId, clockOf(app, now)),
  },
  {
    id: 'reading',
    name: 'Reading list',
    icon: '📖',
    category: 'Personal',
    description: 'Books, articles and podcasts to get to, with ratings and notes for each.',
    includes: ['Gallery and board by status', 'Author, type, rating and link'],
    build: (app, parentId) => buildReadingList(app, parentId),
  },
  {
    id: 'habits',
    name: 'Habit tracker',
    icon: '🌱',
    category: 'Personal',
    description: 'Tick off daily habits and watch your score add up.',
    includes: ['Daily rows with habit checkboxes', 'Score formula', 'Chart of your score by week'],
    build: (app, parentId, now) => buildHabitTracker(app, parentId, clockOf(app, now)),
  },
  {
    id: 'weekly',
    name: 'Weekly plan',
    icon: '🗒️',
    category: 'Planning',
    description: 'A simple page to plan your week: priorities, day by day to-dos and a short review.',
    includes: ['Priorities', 'A to-do list for each weekday', 'End-of-week review'],
    build: (app, parentId, now) => buildWeeklyPlan(app, parentId, clockOf(app, now)),
  },
]);

/** A built-in template by id. */
export function builtInTemplate(id: string): BuiltInTemplate | undefined {
  return BUILT_IN_TEMPLATES.find((t) => t.id === id);
}
