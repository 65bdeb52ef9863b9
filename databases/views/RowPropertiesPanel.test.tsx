// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { installFormulaComputer } from '../compute/install';
import { testWorkspace } from '../model/testWorkspace';
import { ViewKitContext } from './kit';
import { RowPropertiesPanel } from './RowPropertiesPanel';
import { templateBannerName } from './rowProperties';
import { testKit } from './testKit';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

function setup() {
  const t = testWorkspace();
  installFormulaComputer(t.dbs);
  const db = t.dbs.create({ inline: false, name: 'Tasks', blankRows: 0 });
  const tags = db.properties.find((p) => p.name === 'Tags')!;
  const done = t.dbs.addProperty(db.id, { type: 'checkbox', name: 'Done' });
  const created = t.dbs.addProperty(db.id, { type: 'created_time', name: 'Made' });
  const rowId = t.dbs.addRow(db.id, { title: 'Write' });
  return { ...t, id: db.id, hostPageId: db.hostPageId, tags: tags.id, done: done.id, created: created.id, rowId };
}

function mount(t: ReturnType<typeof setup>, pageId: string, readOnly = false): HTMLElement {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  const render = () => root!.render(
    <ViewKitContext.Provider value={testKit}>
      <RowPropertiesPanel store={t.dbs} page={t.ws.getPage(pageId)!} readOnly={readOnly} />
    </ViewKitContext.Provider>,
  );
  act(render);
  return host;
}

const click = (el: Element | null | undefined) => {
  if (!el) throw new Error('nothing to click');
  act(() => (el as HTMLElement).click());
};
const names = (host: HTMLElement) => [...host.querySelectorAll('.db-row-prop-name')].map((b) => b.textContent);

describe('the row properties panel', () => {
  it('lists every property but the title, "Empty" for an editable empty value, and toggles a checkbox', () => {
    const t = setup();
    const host = mount(t, t.rowId);
    expect(names(host)).toEqual(['Tags', 'Done', 'Made']);
    const values = [...host.querySelectorAll('.db-row-prop-value')];
    expect(values[0].textContent).toBe('Empty');
    expect(values[2].textContent).not.toBe('Empty');
    click(values[1].querySelector('[role="checkbox"], input, button'));
    expect(t.dbs.row(t.rowId)!.values[t.done]).toBe(true);
  });

  it('opens the editor of an editable value, and the property menu without view commands', () => {
    const t = setup();
    const host = mount(t, t.rowId);
    click(host.querySelector('[aria-label="Edit Tags"]'));
    expect(document.querySelector('[role="dialog"]')?.getAttribute('aria-label')).toBe('Edit Tags');
    act(() => root!.unmount());
    const again = mount(t, t.rowId);
    click(again.querySelectorAll('.db-row-prop-name')[0]);
    const menu = document.querySelector('[role="dialog"][aria-label="Tags property"]')!;
    expect(menu.textContent).toContain('Delete property');
    expect(menu.textContent).not.toContain('Sort ascending');
  });

  it('adds a property through the type list and opens its menu', () => {
    const t = setup();
    const host = mount(t, t.rowId);
    click([...host.querySelectorAll('button')].find((b) => b.textContent === 'Add a property'));
    click([...document.querySelectorAll('[role="menuitem"]')].find((el) => el.textContent?.startsWith('URL')));
    expect(t.dbs.database(t.id)!.properties.map((p) => p.name)).toEqual(['Name', 'Tags', 'Done', 'Made', 'URL']);
    expect(document.querySelector('[role="dialog"][aria-label="URL property"]')).not.toBeNull();
  });

  it('is read-only on a read-only page', () => {
    const t = setup();
    const host = mount(t, t.rowId, true);
    expect([...host.querySelectorAll<HTMLButtonElement>('.db-row-prop-name')].every((b) => b.disabled)).toBe(true);
    expect(host.querySelector('[aria-label="Edit Tags"]')).toBeNull();
    expect(host.textContent).not.toContain('Add a property');
  });

  it('tells a template what it is, linking the database', () => {
    const t = setup();
    const template = t.dbs.createTemplate(t.id);
    const host = mount(t, template);
    expect(host.querySelector('.db-template-banner')?.textContent).toBe(
      "You're editing a template in Tasks. New pages made from it get these properties and this content.",
    );
    expect(host.querySelector('.db-template-banner a')?.getAttribute('href')).toBe(`#/page/${t.hostPageId}`);
    expect([templateBannerName({ name: '' }, 'Host'), templateBannerName({ name: '' }, '')]).toEqual(['Host', 'Untitled']);
  });
});
