// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { prefs } from '../../core/prefs/prefs';
import { toasts } from '../../core/shared/toast';
import { installFormulaComputer } from '../compute/install';
import { testWorkspace } from '../model/testWorkspace';
import type { ViewType } from '../model/types';
import { makeDatabaseBlock } from './DatabaseBlock';
import { DatabaseView } from './DatabaseView';
import { ViewKitContext } from './kit';
import { LAYOUT_VIEWS } from './layouts';
import { testKit } from './testKit';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const kit = testKit;
let root: Root | null = null;

beforeEach(() => {
  prefs.set({ dbViews: {} });
  window.location.hash = '';
});
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  for (const t of toasts.list()) toasts.dismiss(t.id);
});

function setup(view: ViewType = 'table', blankRows = 2) {
  const t = testWorkspace();
  installFormulaComputer(t.dbs);
  const db = t.dbs.create({ inline: false, name: 'Tasks', view, blankRows });
  return { ...t, id: db.id, hostPageId: db.hostPageId };
}

function mount(node: React.ReactNode): HTMLElement {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(<ViewKitContext.Provider value={kit}>{node}</ViewKitContext.Provider>));
  return host;
}

const byLabel = (label: string, scope: ParentNode = document) =>
  [...scope.querySelectorAll<HTMLElement>('button, [role="tab"], [role="menuitem"], input, select')].find(
    (el) => el.getAttribute('aria-label') === label || el.textContent?.trim() === label,
  );
const click = (el: Element | null | undefined) => {
  if (!el) throw new Error('nothing to click');
  act(() => (el as HTMLElement).click());
};
const typeInto = (el: Element | null | undefined, text: string) => {
  const field = el as HTMLInputElement;
  const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value')?.set;
  act(() => {
    setter?.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
};
const tabs = () => [...document.querySelectorAll('[role="tab"]')].map((el) => `${el.textContent}${el.getAttribute('aria-selected') === 'true' ? '*' : ''}`);

describe('the database view', () => {
  it('says when the database is gone', () => {
    const t = setup();
    const host = mount(<DatabaseView store={t.dbs} databaseId="nope" viewSet="main" inline={false} />);
    expect(host.textContent).toBe('This database was deleted.');
  });

  it('offers "Add a view" for a set without views, which adds a table', () => {
    const t = setup();
    mount(<DatabaseView store={t.dbs} databaseId={t.id} viewSet="link:AAAAAAAAAA" inline />);
    click(byLabel('Add a view'));
    expect(t.dbs.views(t.id, 'link:AAAAAAAAAA').map((v) => v.type)).toEqual(['table']);
    expect(tabs()).toEqual(['Table*']);
  });

  it('remembers the chosen tab, and falls back to the first view once it is deleted', () => {
    const t = setup();
    const board = t.dbs.addView(t.id, 'main', 'board');
    mount(<DatabaseView store={t.dbs} databaseId={t.id} viewSet="main" inline={false} />);
    expect(tabs()).toEqual(['Table*', 'Board']);
    click(byLabel('Board'));
    expect(tabs()).toEqual(['Table', 'Board*']);
    expect(prefs.get().dbViews[`${t.id}:main`]).toBe(board.id);
    act(() => root!.unmount());
    mount(<DatabaseView store={t.dbs} databaseId={t.id} viewSet="main" inline={false} />);
    expect(tabs()).toEqual(['Table', 'Board*']);
    act(() => void t.dbs.deleteView(t.id, board.id));
    expect(tabs()).toEqual(['Table*']);
  });

  it('disables "Delete view" for the last view and renames a tab, ignoring a blank name', () => {
    const t = setup();
    mount(<DatabaseView store={t.dbs} databaseId={t.id} viewSet="main" inline={false} />);
    click(byLabel('Table'));
    expect(byLabel('Delete view')?.getAttribute('aria-disabled')).toBe('true');
    click(byLabel('Rename'));
    const field = document.querySelector<HTMLInputElement>('input[aria-label="View name"]')!;
    typeInto(field, '   ');
    act(() => field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    expect(t.dbs.views(t.id)[0].name).toBe('Table');
    click(byLabel('Table'));
    click(byLabel('Rename'));
    typeInto(document.querySelector('input[aria-label="View name"]'), ' Mine ');
    act(() => document.querySelector('input[aria-label="View name"]')!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    expect(t.dbs.views(t.id)[0].name).toBe('Mine');
  });

  it.each([
    ['table', false],
    ['gallery', true],
  ] as const)('"New" in a %s adds a row through the view (opening it: %s) and clears the search', (type, opens) => {
    const t = setup(type, 0);
    const view = t.dbs.views(t.id)[0];
    const tags = t.dbs.database(t.id)!.properties.find((p) => p.name === 'Tags')!;
    const urgent = t.dbs.addOption(t.id, tags.id, 'Urgent');
    t.dbs.updateView(t.id, view.id, { filter: { kind: 'group', id: 'root', op: 'and', items: [{ kind: 'rule', id: 'r1', propertyId: tags.id, operator: 'contains', value: [urgent.id] }] } });
    const host = mount(<DatabaseView store={t.dbs} databaseId={t.id} viewSet="main" inline={false} />);
    click(byLabel('Search'));
    typeInto(byLabel('Search in view'), 'zzz');
    click(byLabel('New'));
    const rows = t.dbs.rows(t.id);
    expect(rows).toHaveLength(1);
    expect(rows[0].values[tags.id]).toEqual([urgent.id]);
    expect(byLabel('Search in view')).toBeUndefined();
    expect(window.location.hash === `#/page/${rows[0].id}`).toBe(opens);
    expect(host.querySelector('.db-empty')).toBeNull();
  });

  it('shows the empty texts of search and filters, and the chips', () => {
    const t = setup('list', 0);
    const view = t.dbs.views(t.id)[0];
    const host = mount(<DatabaseView store={t.dbs} databaseId={t.id} viewSet="main" inline={false} />);
    expect(host.querySelector('.db-empty')?.textContent).toBe('No pages yet.');
    act(() =>
      t.dbs.updateView(t.id, view.id, {
        filter: { kind: 'group', id: 'root', op: 'and', items: [{ kind: 'rule', id: 'r1', propertyId: 'title', operator: 'is_not_empty' }] },
        sorts: [{ propertyId: 'title', direction: 'desc' }],
      }),
    );
    expect(host.querySelector('.db-empty')?.textContent).toBe('No pages match the filters.');
    expect([...host.querySelectorAll('.db-chip')].map((c) => c.textContent)).toEqual(['Name ↓', '1 filter']);
    expect(byLabel('Filter, 1 rule')).toBeDefined();
    click(byLabel('Search'));
    typeInto(byLabel('Search in view'), 'tea');
    expect(host.querySelector('.db-empty')?.textContent).toBe('No pages match “tea”.');
  });

  it('says when a layout is not in this build', () => {
    const t = setup('chart', 0);
    // Layouts land one by one; take the chart out of the table for this test whether or not it is there.
    const saved = LAYOUT_VIEWS.chart;
    delete LAYOUT_VIEWS.chart;
    try {
      const host = mount(<DatabaseView store={t.dbs} databaseId={t.id} viewSet="main" inline={false} />);
      expect(host.textContent).toContain('This layout isn’t available in this version yet.');
    } finally {
      if (saved) LAYOUT_VIEWS.chart = saved;
    }
  });

  it('adds a property through the type list and opens its menu, where a new name is stored', () => {
    const t = setup('table', 0);
    mount(<DatabaseView store={t.dbs} databaseId={t.id} viewSet="main" inline={false} />);
    // The table's head carries the button.
    click(byLabel('Add a property'));
    click([...document.querySelectorAll('[role="menuitem"]')].find((el) => el.textContent?.startsWith('Number')));
    const name = document.querySelector<HTMLInputElement>('input[aria-label="Property name"]')!;
    expect(document.querySelector('[role="dialog"]')?.getAttribute('aria-label')).toBe('Number property');
    typeInto(name, 'Points');
    act(() => name.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    expect(t.dbs.database(t.id)!.properties.map((p) => p.name)).toEqual(['Name', 'Tags', 'Points']);
    expect(t.dbs.views(t.id)[0].visible).toHaveLength(2);
  });
});

describe('the database block', () => {
  it('shows an inline database editable only on an editable page, and a linked view without source', async () => {
    await import('./DatabaseView');
    const t = setup();
    const page = t.ws.createPage({ title: 'Notes' });
    const inline = t.dbs.create({ inline: true, hostPageId: page.id, name: 'Reading' });
    const Block = makeDatabaseBlock(t.dbs, kit);
    const host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    await act(async () => root!.render(<Block databaseId={inline.id} viewSet="main" pageId={page.id} readOnly={false} />));
    const name = host.querySelector<HTMLInputElement>('input[aria-label="Database name"]')!;
    expect(name.readOnly).toBe(false);
    typeInto(name, 'Books');
    expect(t.dbs.database(inline.id)!.name).toBe('Books');
    act(() => t.ws.updatePage(page.id, { locked: true }));
    expect(host.querySelector<HTMLInputElement>('input[aria-label="Database name"]')!.readOnly).toBe(true);
    act(() => root!.render(<Block databaseId="" viewSet="link:AAAAAAAAAA" pageId={page.id} readOnly />));
    expect(host.textContent).toBe('Linked view with no source.');
  });

  it('lets a linked view pick its source when the block can store it', () => {
    const t = setup();
    const page = t.ws.createPage({ title: 'Notes' });
    const Block = makeDatabaseBlock(t.dbs, kit);
    const chosen: string[] = [];
    const host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    act(() => root!.render(<Block databaseId="" viewSet="link:AAAAAAAAAA" pageId={page.id} readOnly={false} setDatabaseId={(id) => chosen.push(id)} />));
    expect(host.textContent).toContain('Linked view: choose a data source');
    typeInto(host.querySelector('input[aria-label="Search databases…"]'), 'nothing like it');
    expect(host.textContent).toContain('No matching databases');
    typeInto(host.querySelector('input[aria-label="Search databases…"]'), 'task');
    click([...host.querySelectorAll('button')].find((b) => b.textContent?.includes('Tasks')));
    expect(chosen).toEqual([t.id]);
    expect(t.dbs.views(t.id, 'link:AAAAAAAAAA')).toHaveLength(1);
  });

  it('leaves no linked views behind when the block could not store the choice', () => {
    const t = setup();
    const page = t.ws.createPage({ title: 'Notes' });
    const calls: string[] = [];
    const Block = makeDatabaseBlock(t.dbs, kit);
    const host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    const refuse = (id: string) => (calls.push(id), false);
    act(() => root!.render(<Block databaseId="" viewSet="link:BBBBBBBBBB" pageId={page.id} readOnly={false} setDatabaseId={refuse} />));
    click([...host.querySelectorAll('button')].find((b) => b.textContent?.includes('Tasks')));
    expect(calls).toEqual([t.id]);
    expect(t.dbs.views(t.id, 'link:BBBBBBBBBB')).toHaveLength(0);
  });
});
