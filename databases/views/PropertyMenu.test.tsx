// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { toasts } from '../../core/shared/toast';
import { installFormulaComputer } from '../compute/install';
import { testWorkspace } from '../model/testWorkspace';
import type { ViewType } from '../model/types';
import { ViewKitContext } from './kit';
import { PropertyMenu } from './PropertyMenu';
import { testKit } from './testKit';
import { ViewSettings } from './ViewSettings';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let stop: (() => void) | null = null;
afterEach(() => {
  stop?.();
  stop = null;
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  for (const t of toasts.list()) toasts.dismiss(t.id);
});

function setup(view: ViewType = 'table') {
  const t = testWorkspace();
  installFormulaComputer(t.dbs);
  const db = t.dbs.create({ inline: false, name: 'Tasks', view, blankRows: 0 });
  const tags = db.properties.find((p) => p.name === 'Tags')?.id ?? '';
  const viewId = t.dbs.views(db.id)[0].id;
  return { ...t, id: db.id, tags, viewId, prop: (id: string) => t.dbs.database(db.id)!.properties.find((p) => p.id === id) };
}

function render(node: () => React.ReactNode, t: ReturnType<typeof setup>): void {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  const mine = root;
  const draw = () => act(() => mine.render(<ViewKitContext.Provider value={testKit}>{node()}</ViewKitContext.Provider>));
  draw();
  // Redraw after every store change, as the database view does.
  stop?.();
  stop = t.dbs.subscribe(() => queueMicrotask(() => root === mine && draw()));
}

function menuOf(t: ReturnType<typeof setup>, propertyId: string, withView = false) {
  const anchor = document.createElement('button');
  document.body.append(anchor);
  render(
    () => (
      <PropertyMenu
        store={t.dbs}
        database={t.dbs.database(t.id)!}
        propertyId={propertyId}
        view={withView ? t.dbs.view(t.id, t.viewId)! : undefined}
        anchor={anchor}
        editable
        onClose={() => {}}
      />
    ),
    t,
  );
}

const $ = <E extends Element = HTMLElement>(selector: string) => document.querySelector<E>(selector);
const byText = (text: string) => [...document.querySelectorAll<HTMLElement>('button, [role="menuitem"], [role="tab"]')].find((b) => b.textContent?.trim() === text || b.getAttribute('aria-label') === text);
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
const choose = (label: string, value: string) => {
  const select = [...document.querySelectorAll('label.db-field')].find((l) => l.querySelector('span')?.textContent === label)?.querySelector('select');
  if (!select) throw new Error(`no selector ${label}`);
  act(() => {
    select.value = value;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  });
};
const flush = () => act(async () => void (await Promise.resolve()));

describe('the property menu', () => {
  it('turns a property into a formula, opens its editor and shows the formula’s error while typing', async () => {
    const t = setup();
    const p = t.dbs.addProperty(t.id, { type: 'text', name: 'Notes' });
    menuOf(t, p.id);
    click([...document.querySelectorAll('.db-menu-line')].find((b) => b.textContent?.startsWith('Type')));
    click([...document.querySelectorAll('[role="menuitem"]')].find((m) => m.textContent?.startsWith('Formula')));
    await flush();
    expect(t.prop(p.id)!.type).toBe('formula');
    expect($('[role="dialog"][aria-label="Edit formula for Notes"]')).not.toBeNull();
    const field = $<HTMLTextAreaElement>('textarea[aria-label="Formula"]')!;
    expect($('[role="status"]')?.textContent).toBe('Type a formula. Use prop("Name") to read a property.');
    typeInto(field, 'prop("Nope")');
    expect($('[role="status"]')?.textContent).toBe('No property named "Nope"');
    expect($('.db-formula-error')?.textContent).toBe('"Nope"');
    typeInto(field, 'prop("Tags")');
    expect($('.db-formula-error')).toBeNull();
    expect($('[role="status"]')?.textContent).toBe('Looks good. Add a row to see a result.');
    click(byText('Done'));
    expect(t.prop(p.id)!.formula?.expression).toBe('prop("Tags")');
  });

  it('shows number settings, with "Divide by" only for bars and rings', async () => {
    const t = setup();
    const p = t.dbs.addProperty(t.id, { type: 'number', name: 'Score' });
    menuOf(t, p.id);
    expect(document.body.textContent).not.toContain('Divide by');
    choose('Show as', 'bar');
    await flush();
    expect(t.prop(p.id)!.number?.showAs).toBe('bar');
    expect(document.body.textContent).toContain('Divide by');
    choose('Decimal places', '2');
    expect(t.prop(p.id)!.number?.decimals).toBe(2);
  });

  it('adds, renames and deletes options', async () => {
    const t = setup();
    menuOf(t, t.tags);
    const add = $<HTMLInputElement>('input[aria-label="Add an option"]')!;
    typeInto(add, ' Urgent ');
    act(() => add.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    await flush();
    expect(t.prop(t.tags)!.options!.map((o) => o.name)).toEqual(['Urgent']);
    click(byText('Edit option Urgent'));
    click(byText('Delete'));
    await flush();
    expect(t.prop(t.tags)!.options).toEqual([]);
  });

  it('gives a status property one section per group, adding to the chosen group', async () => {
    const t = setup();
    const s = t.dbs.addProperty(t.id, { type: 'status' });
    menuOf(t, s.id);
    expect([...document.querySelectorAll('.db-menu-heading')].map((h) => h.textContent)).toEqual(['To-do', 'In progress', 'Complete']);
    click(byText('Add an option to Complete'));
    const field = $<HTMLInputElement>('input[aria-label="Add an option to Complete"]')!;
    typeInto(field, 'Shipped');
    act(() => field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    const after = t.prop(s.id)!;
    const shipped = after.options!.find((o) => o.name === 'Shipped')!;
    expect(after.statusGroups!.find((g) => g.id === 'complete')!.optionIds).toContain(shipped.id);
  });

  it('deletes with an Undo toast, and offers view commands only from a view', () => {
    const t = setup();
    menuOf(t, t.tags, true);
    expect(byText('Sort ascending')).toBeDefined();
    click(byText('Delete property'));
    expect(t.prop(t.tags)).toBeUndefined();
    const [toast] = toasts.list();
    expect([toast.message, toast.action?.label]).toEqual(['Deleted “Tags”', 'Undo']);
    toast.action!.run();
    expect(t.prop(t.tags)?.name).toBe('Tags');
    act(() => root!.unmount());
    menuOf(t, 'title');
    expect(byText('Sort ascending')).toBeUndefined();
    expect([...document.querySelectorAll('.db-menu-line')].some((b) => b.textContent?.startsWith('Type'))).toBe(false);
    expect(byText('Delete property')).toBeUndefined();
  });

  it('tidies a unique id prefix as it is typed', () => {
    const t = setup();
    const p = t.dbs.addProperty(t.id, { type: 'unique_id' });
    menuOf(t, p.id);
    const field = $<HTMLInputElement>('input[placeholder="e.g. TASK"]')!;
    typeInto(field, 'ta sk');
    expect(field.value).toBe('TASK');
    expect(document.body.textContent).toContain('TASK-1, TASK-2…');
    act(() => field.dispatchEvent(new FocusEvent('focusout', { bubbles: true })));
    expect(t.prop(p.id)!.uniqueId?.prefix).toBe('TASK');
  });
});

describe('the view settings', () => {
  const settings = (t: ReturnType<typeof setup>, opened: string[] = []) =>
    render(() => <ViewSettings store={t.dbs} database={t.dbs.database(t.id)!} view={t.dbs.view(t.id, t.viewId)!} editable openPage={(id) => opened.push(id)} />, t);
  const tabNames = () => [...document.querySelectorAll('[role="tab"]')].map((x) => x.textContent);

  it.each([
    ['table', ['Layout', 'Properties', 'Group', 'Templates', 'Automations']],
    ['chart', ['Layout', 'Properties', 'Templates', 'Automations']],
    ['calendar', ['Layout', 'Properties', 'Templates', 'Automations']],
  ] as const)('a %s view has the tabs %j', (type, tabs) => {
    settings(setup(type));
    expect(tabNames()).toEqual(tabs);
  });

  it('changes the layout, hides and shows properties', async () => {
    const t = setup();
    settings(t);
    click(byText('Properties'));
    click(byText('Hide Tags'));
    await flush();
    expect(t.dbs.view(t.id, t.viewId)!.visible).toEqual([]);
    click(byText('Show Tags'));
    await flush();
    expect(t.dbs.view(t.id, t.viewId)!.visible).toEqual([t.tags]);
    click(byText('Layout'));
    const board = [...document.querySelectorAll('label.db-layout-choice')].find((l) => l.textContent === 'Board')!.querySelector('input')!;
    click(board);
    await flush();
    expect(t.dbs.view(t.id, t.viewId)!.type).toBe('board');
  });

  it('groups by a property and offers a date granularity for dates', async () => {
    const t = setup();
    const due = t.dbs.addProperty(t.id, { type: 'date', name: 'Due' });
    settings(t);
    click(byText('Group'));
    choose('Group by', due.id);
    await flush();
    expect(t.dbs.view(t.id, t.viewId)!.groupBy).toEqual({ propertyId: due.id, hidden: [], order: [], granularity: 'month', bucket: 10 });
    choose('Date by', 'week');
    expect(t.dbs.view(t.id, t.viewId)!.groupBy?.granularity).toBe('week');
  });

  it('shows a chart without label and legend settings as it draws it: no data labels, a legend', () => {
    const t = setup('chart');
    t.dbs.updateView(t.id, t.viewId, { chart: { kind: 'bar', xProperty: null, y: { fn: 'count' }, sort: 'manual', color: 'auto' } as never });
    settings(t);
    const switchOf = (label: string) => [...document.querySelectorAll('label.db-switch')].find((l) => l.textContent === label)!.querySelector('input')!;
    expect(switchOf('Show data labels').checked).toBe(false);
    expect(switchOf('Show legend').checked).toBe(true);
  });

  it('makes templates, opens them, and toggles the default', async () => {
    const t = setup();
    const opened: string[] = [];
    settings(t, opened);
    click(byText('Templates'));
    click(byText('New template'));
    await flush();
    const [template] = t.dbs.templates(t.id);
    expect(opened).toEqual([template.id]);
    click(byText('Make New template the default'));
    await flush();
    expect(t.dbs.view(t.id, t.viewId)!.defaultTemplateId).toBe(template.id);
    click(byText('Set as default'));
    await flush();
    expect(t.dbs.view(t.id, t.viewId)!.defaultTemplateId).toBeNull();
  });
});
