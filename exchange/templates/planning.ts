// Planning templates built on databases: the product roadmap, and projects linked to their tasks.
import { newId, ID_LENGTH } from '../../core/shared/newId';
import type { Automation } from '../../databases/model/types';
import { pageBlock, paragraph } from './blocks';
import {
  addPropertyTo,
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

/** "Product roadmap": initiatives on a timeline by month, a board by quarter and a table. */
export async function buildRoadmap(app: TemplateApp, parentId: string | null, now: Clock): Promise<string> {
  const db = databaseWith(app, {
    parentId,
    name: 'Roadmap',
    icon: '🗺️',
    layout: 'timeline',
    properties: [
      { name: 'Dates', type: 'date' },
      { name: 'Status', type: 'status' },
      { name: 'Quarter', type: 'select', options: ['Q1', 'Q2', 'Q3', 'Q4'] },
      { name: 'Team', type: 'multi_select', options: ['Design', 'Engineering', 'Marketing'] },
    ],
  });
  updateFirstView(app, db, { dateProperty: propId(db, 'Dates'), timelineScale: 'month', showTable: true, visible: propIds(db, 'Status') });
  addViewWith(app, db, 'board', 'By quarter', {
    groupBy: { propertyId: propId(db, 'Quarter'), hidden: [], order: [] },
    visible: propIds(db, 'Team', 'Status'),
  });
  addViewWith(app, db, 'table', 'Table', { visible: propIds(db, 'Dates', 'Status', 'Quarter', 'Team') });
  const today = now();
  const span = (from: number, to: number) => ({ start: dateText(today, from), end: dateText(today, to) });
  addSampleRow(app, db, 'New onboarding', { Dates: span(-10, 20), Status: 'In progress', Quarter: 'Q1', Team: ['Design', 'Engineering'] });
  addSampleRow(app, db, 'Mobile app', { Dates: span(15, 75), Status: 'Not started', Quarter: 'Q2', Team: ['Engineering'] });
  addSampleRow(app, db, 'Launch campaign', { Dates: span(60, 90), Status: 'Not started', Quarter: 'Q2', Team: ['Marketing'] });
  return db.hostPageId;
}

export const TASKS_LEFT = 'prop("Tasks").filter(not current.prop("Done")).length()';

/**
 * "Projects & tasks": a page holding a Projects and a Project tasks database,
 * related both ways, with progress rolled up and a notification when a project completes.
 */
export async function buildProjectsAndTasks(app: TemplateApp, parentId: string | null, now: Clock): Promise<string> {
  const { dbs, store } = app;
  const page = store.createPage({ parentId, title: 'Projects & tasks', icon: '🚀' });
  const projects = databaseWith(app, {
    parentId: page.id,
    name: 'Projects',
    icon: '🚀',
    layout: 'table',
    properties: [
      { name: 'Status', type: 'status' },
      { name: 'Owner', type: 'person' },
    ],
  });
  const tasks = databaseWith(app, {
    parentId: page.id,
    name: 'Project tasks',
    icon: '☑️',
    layout: 'table',
    properties: [
      { name: 'Done', type: 'checkbox' },
      { name: 'Due', type: 'date' },
    ],
  });
  const relation = addPropertyTo(app, projects, {
    name: 'Tasks',
    type: 'relation',
    config: { relation: { databaseId: tasks.databaseId, relatedPropertyId: null, limit: 'none' } },
    twoWay: true,
  });
  const reverse = dbs.prop(projects.databaseId, relation).relation?.relatedPropertyId;
  if (!reverse) throw new Error("Couldn't link the projects to their tasks");
  dbs.updateProperty(tasks.databaseId, reverse, { name: 'Project' });
  tasks.props.set('Project', reverse);
  addPropertyTo(app, projects, {
    name: 'Progress',
    type: 'rollup',
    config: { rollup: { relationPropertyId: relation, targetPropertyId: propId(tasks, 'Done'), fn: 'percent_checked' } },
  });
  addPropertyTo(app, projects, { name: 'Tasks left', type: 'formula', config: { formula: { expression: TASKS_LEFT } } });
  updateFirstView(app, projects, { visible: propIds(projects, 'Status', 'Owner', 'Tasks', 'Progress', 'Tasks left') });
  updateFirstView(app, tasks, { visible: propIds(tasks, 'Done', 'Project', 'Due') });

  const project = addSampleRow(app, projects, 'Website refresh', { Status: 'In progress', Owner: [store.actor] }, '🌐');
  const today = now();
  addSampleRow(app, tasks, 'Audit current pages', { Done: true, Due: { start: dateText(today, -3) }, Project: [project] });
  addSampleRow(app, tasks, 'New homepage design', { Due: { start: dateText(today, 4) }, Project: [project] });
  addSampleRow(app, tasks, 'Publish', { Due: { start: dateText(today, 10) }, Project: [project] });

  const automation: Automation = {
    id: newId(ID_LENGTH.automation),
    name: 'Tell me when a project is complete',
    enabled: true,
    trigger: { type: 'property_changed', propertyId: propId(projects, 'Status'), to: { operator: 'status_group_is', value: 'complete' } },
    actions: [{ type: 'notify', message: '🎉 {{Name}} is complete' }],
  };
  dbs.saveAutomation(projects.databaseId, automation);

  await writeContent(app, page.id, [
    paragraph('Projects link to their tasks; progress fills in as tasks are checked off.'),
    pageBlock(projects.hostPageId),
    pageBlock(tasks.hostPageId),
  ]);
  return page.id;
}
