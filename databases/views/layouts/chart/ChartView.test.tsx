// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import type { ChartSpec } from '../../../model/types';
import { fixture, mount, unmount } from '../testing';
import { ChartView } from './ChartView';

afterEach(unmount);

function chart(spec: Partial<ChartSpec> | null) {
  const f = fixture('chart');
  const db = f.db();
  const status = f.dbs.addProperty(db.id, { type: 'status', name: 'Status' });
  const id = (name: string) => status.options!.find((o) => o.name === name)!.id;
  const base: ChartSpec = { kind: 'bar', xProperty: status.id, y: { fn: 'count' }, sort: 'manual', showLegend: true, showLabels: true, color: 'auto' };
  f.dbs.updateView(db.id, f.view().id, { name: 'Progress', chart: spec === null ? undefined : { ...base, ...spec } });
  const add = (title: string, s?: string) => f.dbs.addRow(db.id, { title, values: s ? { [status.id]: id(s) } : {} });
  return { f, status: status.id, add };
}

const figure = () => document.querySelector('figure[role="img"]');

describe('chart layout', () => {
  it('says so without rows', () => {
    const { f } = chart({});
    mount(f, ChartView);
    expect(document.body.textContent).toBe('No pages to chart yet.');
  });

  it('draws a full ring with the count in the centre for a donut with one status used', () => {
    const { f, add } = chart({ kind: 'donut' });
    for (const t of ['a', 'b', 'c']) add(t, 'Done');
    mount(f, ChartView);
    const paths = document.querySelectorAll('path');
    expect(paths).toHaveLength(1);
    expect(paths[0].getAttribute('d')).toContain('A 110 110 0 1 1');
    expect(document.querySelector('.db-chart-total')?.textContent).toBe('3');
    expect(document.querySelector('svg')?.textContent).toContain('pages');
    expect(figure()?.getAttribute('aria-label')).toBe('Donut chart of 3 pages: Not started 0, In progress 0, Done 3');
    expect([...document.querySelectorAll('.db-chart-legend li')].map((li) => li.textContent)).toEqual(['Not started', 'In progress', 'Done']);
  });

  it('draws a bar per category with its total, tooltips and the hidden data table', () => {
    const { f, add } = chart({ kind: 'bar' });
    add('a', 'Done');
    add('b', 'Done');
    add('c', 'In progress');
    mount(f, ChartView);
    const rects = [...document.querySelectorAll('rect')];
    expect(rects.map((r) => r.querySelector('title')?.textContent)).toEqual(['In progress: 1', 'Done: 2']);
    expect(Number(rects[1].getAttribute('height'))).toBeCloseTo(Number(rects[0].getAttribute('height')) * 2);
    expect([...document.querySelectorAll('.db-chart-label')].map((t) => t.textContent)).toEqual(['1', '2']);
    const table = document.querySelector('table')!;
    expect(table.querySelector('caption')?.textContent).toBe('Progress data');
    expect([...table.querySelectorAll('tbody tr')].map((tr) => tr.textContent)).toEqual(['Not started0', 'In progress1', 'Done2']);
    expect(document.querySelector('.db-chart-legend')).toBeNull();
  });

  it('charts one total without an x property, and leaves data labels out when they are off', () => {
    const { f, add } = chart({ xProperty: null, showLabels: false });
    add('a');
    add('b', 'Done');
    mount(f, ChartView);
    expect(figure()?.getAttribute('aria-label')).toBe('Bar chart of 2 pages: All 2');
    expect(document.querySelectorAll('.db-chart-label')).toHaveLength(0);
  });

  it('draws a line through each category and a row per category sideways', () => {
    const { f, add } = chart({ kind: 'line' });
    add('a', 'Done');
    mount(f, ChartView);
    expect(document.querySelector('polyline')?.getAttribute('points')?.split(' ')).toHaveLength(3);
    expect(document.querySelectorAll('circle')).toHaveLength(3);
    unmount();
    f.dbs.updateView(f.db().id, f.view().id, { chart: { ...f.view().chart!, kind: 'horizontal_bar' } });
    mount(f, ChartView);
    expect([...document.querySelectorAll('rect')].map((r) => r.getAttribute('height'))).toEqual(['18']);
  });
});
