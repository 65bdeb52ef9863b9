import { afterEach, describe, expect, it } from 'vitest';
import { filterTest } from '../../databases/query/filter';
import { runView } from '../../databases/query/runView';
import type { FilterGroup } from '../../databases/model/types';
import { buildProjectsAndTasks, buildRoadmap, TASKS_LEFT } from './planning';
import { nodesOf, outline, templateTestApp, type TemplateTestApp } from './testApp';

let app: TemplateTestApp | null = null;
afterEach(() => app?.dispose());
const when = new Date(2026, 2, 5, 9);
const open = async () => (app = await templateTestApp(when.getTime()));
const day = (offset: number) => {
  const d = new Date(when);
  d.setDate(d.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

function databaseNamed(a: TemplateTestApp, name: string) {
  const db = a.dbs.databases().find((d) => d.name === name)!;
  const prop = (n: string) => db.properties.find((p) => p.name === n)!;
  const option = (p: string, o: string) => prop(p).options!.find((x) => x.name === o)!.id;
  return { db, prop, option, ids: (...names: string[]) => names.map((n) => prop(n).id) };
}

describe('Product roadmap', () => {
  it('makes a monthly timeline with its table, a board by quarter and a table', async () => {
    const a = await open();
    const host = await buildRoadmap(a, null, () => when.getTime());
    expect(a.store.getPage(host)).toMatchObject({ title: 'Roadmap', icon: '🗺️' });
    const { db, prop, ids } = databaseNamed(a, 'Roadmap');
    expect(db.properties.map((p) => [p.name, p.type])).toEqual([
      ['Name', 'title'],
      ['Dates', 'date'],
      ['Status', 'status'],
      ['Quarter', 'select'],
      ['Team', 'multi_select'],
    ]);
    expect(prop('Quarter').options!.map((o) => o.name)).toEqual(['Q1', 'Q2', 'Q3', 'Q4']);
    expect(prop('Team').options!.map((o) => o.name)).toEqual(['Design', 'Engineering', 'Marketing']);
    const [timeline, board, table, ...more] = a.dbs.views(db.id);
    expect(more).toEqual([]);
    expect(timeline).toMatchObject({ type: 'timeline', dateProperty: prop('Dates').id, timelineScale: 'month', showTable: true, visible: ids('Status') });
    expect(board).toMatchObject({ type: 'board', name: 'By quarter', groupBy: { propertyId: prop('Quarter').id, hidden: [], order: [] }, visible: ids('Team', 'Status') });
    expect(table).toMatchObject({ type: 'table', name: 'Table', visible: ids('Dates', 'Status', 'Quarter', 'Team') });
  });

  it('holds three initiatives with their date ranges, statuses, quarters and teams', async () => {
    const a = await open();
    await buildRoadmap(a, null, () => when.getTime());
    const { db, prop, option } = databaseNamed(a, 'Roadmap');
    const row = (title: string) => {
      const r = a.dbs.rows(db.id).find((x) => x.title === title)!;
      return [r.values[prop('Dates').id], r.values[prop('Status').id], r.values[prop('Quarter').id], r.values[prop('Team').id]];
    };
    expect(a.dbs.rows(db.id).map((r) => r.title)).toEqual(['New onboarding', 'Mobile app', 'Launch campaign']);
    expect(row('New onboarding')).toEqual([{ start: day(-10), end: day(20) }, option('Status', 'In progress'), option('Quarter', 'Q1'), [option('Team', 'Design'), option('Team', 'Engineering')]]);
    expect(row('Mobile app')).toEqual([{ start: day(15), end: day(75) }, option('Status', 'Not started'), option('Quarter', 'Q2'), [option('Team', 'Engineering')]]);
    expect(row('Launch campaign')).toEqual([{ start: day(60), end: day(90) }, option('Status', 'Not started'), option('Quarter', 'Q2'), [option('Team', 'Marketing')]]);
    const byQuarter = a.dbs.views(db.id)[1];
    const groups = runView(db, byQuarter, a.dbs.rows(db.id), a.dbs.computer()).groups!;
    expect(groups.filter((g) => g.rows.length > 0).map((g) => [g.label, g.rows.length])).toEqual([
      ['Q1', 1],
      ['Q2', 2],
    ]);
  });
});

describe('Projects & tasks', () => {
  it('puts two related databases on one page, with the page blocks and the sentence', async () => {
    const a = await open();
    const pageId = await buildProjectsAndTasks(a, null, () => when.getTime());
    expect(a.store.getPage(pageId)).toMatchObject({ title: 'Projects & tasks', icon: '🚀' });
    const projects = databaseNamed(a, 'Projects');
    const tasks = databaseNamed(a, 'Project tasks');
    expect(a.store.children(pageId).map((p) => [p.title, p.icon, p.databaseId])).toEqual([
      ['Projects', '🚀', projects.db.id],
      ['Project tasks', '☑️', tasks.db.id],
    ]);
    expect(projects.db.properties.map((p) => [p.name, p.type])).toEqual([
      ['Name', 'title'],
      ['Status', 'status'],
      ['Owner', 'person'],
      ['Tasks', 'relation'],
      ['Progress', 'rollup'],
      ['Tasks left', 'formula'],
    ]);
    expect(tasks.db.properties.map((p) => [p.name, p.type])).toEqual([
      ['Name', 'title'],
      ['Done', 'checkbox'],
      ['Due', 'date'],
      ['Project', 'relation'],
    ]);
    expect(projects.prop('Tasks').relation).toEqual({ databaseId: tasks.db.id, relatedPropertyId: tasks.prop('Project').id, limit: 'none' });
    expect(tasks.prop('Project').relation).toEqual({ databaseId: projects.db.id, relatedPropertyId: projects.prop('Tasks').id, limit: 'none' });
    expect(projects.prop('Progress').rollup).toEqual({ relationPropertyId: projects.prop('Tasks').id, targetPropertyId: tasks.prop('Done').id, fn: 'percent_checked' });
    expect(projects.prop('Tasks left').formula).toEqual({ expression: TASKS_LEFT });
    expect(a.dbs.views(projects.db.id).map((v) => v.visible)).toEqual([projects.ids('Status', 'Owner', 'Tasks', 'Progress', 'Tasks left')]);
    expect(a.dbs.views(tasks.db.id).map((v) => v.visible)).toEqual([tasks.ids('Done', 'Project', 'Due')]);
    const blocks = await a.blocksOf(pageId);
    expect(outline(blocks)).toEqual(['paragraph:Projects link to their tasks; progress fills in as tasks are checked off.', 'pageBlock:', 'pageBlock:']);
    expect(nodesOf(blocks).filter((b) => b.type === 'pageBlock').map((b) => b.attrs?.pageId)).toEqual([projects.db.hostPageId, tasks.db.hostPageId]);
    expect([...a.store.getPage(pageId)!.links].sort()).toEqual([projects.db.hostPageId, tasks.db.hostPageId].sort());
  });

  it('relates "Website refresh" to its three tasks both ways, and rolls up one of three done with two left', async () => {
    const a = await open();
    await buildProjectsAndTasks(a, null, () => when.getTime());
    const projects = databaseNamed(a, 'Projects');
    const tasks = databaseNamed(a, 'Project tasks');
    const [project, ...others] = a.dbs.rows(projects.db.id);
    expect(others).toEqual([]);
    expect([project.title, project.icon, project.values[projects.prop('Status').id], project.values[projects.prop('Owner').id]]).toEqual([
      'Website refresh',
      '🌐',
      projects.option('Status', 'In progress'),
      ['me'],
    ]);
    const taskRows = a.dbs.rows(tasks.db.id);
    expect(taskRows.map((r) => [r.title, r.values[tasks.prop('Done').id] ?? false, r.values[tasks.prop('Due').id], r.values[tasks.prop('Project').id]])).toEqual([
      ['Audit current pages', true, { start: day(-3) }, [project.id]],
      ['New homepage design', false, { start: day(4) }, [project.id]],
      ['Publish', false, { start: day(10) }, [project.id]],
    ]);
    expect(project.values[projects.prop('Tasks').id]).toEqual(taskRows.map((r) => r.id));
    const computer = a.dbs.computer();
    expect(computer.value(project, projects.prop('Tasks left'))).toBe(2);
    expect(Number(computer.value(project, projects.prop('Progress')))).toBeCloseTo(1 / 3, 5);
  });

  it('stores the enabled automation that notifies when a project reaches a complete status', async () => {
    const a = await open();
    await buildProjectsAndTasks(a, null, () => when.getTime());
    const { db, prop, option } = databaseNamed(a, 'Projects');
    expect(db.automations).toHaveLength(1);
    const [automation] = db.automations;
    expect(automation.id).toMatch(/^[\w-]{8}$/);
    expect(automation).toMatchObject({
      name: 'Tell me when a project is complete',
      enabled: true,
      trigger: { type: 'property_changed', propertyId: prop('Status').id, to: { operator: 'status_group_is', value: 'complete' } },
      actions: [{ type: 'notify', message: '🎉 {{Name}} is complete' }],
    });
    // The condition holds for Done and for nothing else.
    const trigger = automation.trigger as { propertyId: string; to: { operator: string; value: string } };
    const condition: FilterGroup = { kind: 'group', id: 'root', op: 'and', items: [{ kind: 'rule', id: 'c', propertyId: trigger.propertyId, ...trigger.to }] };
    const [project] = a.dbs.rows(db.id);
    const passes = (status: string) => {
      a.dbs.setValue(project.id, prop('Status').id, option('Status', status));
      return filterTest(a.dbs.database(db.id)!, condition, { computer: a.dbs.computer() })(a.dbs.row(project.id)!);
    };
    expect(['Not started', 'In progress', 'Done'].map(passes)).toEqual([false, false, true]);
  });
});
