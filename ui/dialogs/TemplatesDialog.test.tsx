// @vitest-environment happy-dom
import { afterEach, expect, it, vi } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { AppCore } from '../../app/appCore';
import { collectSubtree } from '../../app/duplicate';
import { createMemoryProvider } from '../../core/storage/memoryProvider';
import { toasts } from '../../core/shared/toast';
import { BUILT_IN_TEMPLATES } from '../../exchange/templates/catalogue';
import { AppContext } from '../app/context';
import { TemplatesDialog } from './TemplatesDialog';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let app: AppCore | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  app?.dispose();
  app = null;
  document.body.innerHTML = '';
  location.hash = '';
  for (const t of toasts.list()) toasts.dismiss(t.id);
});

let n = 0;
async function openApp(): Promise<AppCore> {
  app = await AppCore.open(createMemoryProvider(), { searchDbName: `templates-dialog-${++n}-${Math.random().toString(36).slice(2)}` });
  return app;
}

function mount(core: AppCore, parentId: string | null = null) {
  const onClose = vi.fn();
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <AppContext.Provider value={core}>
        <TemplatesDialog parentId={parentId} onClose={onClose} />
      </AppContext.Provider>,
    ),
  );
  return onClose;
}

const dialog = () => document.querySelector<HTMLElement>('[role="dialog"]')!;
const button = (text: string) => [...dialog().querySelectorAll('button')].find((b) => b.textContent?.trim() === text || b.textContent?.endsWith(text))!;
const listed = (group: string) => {
  const section = [...dialog().querySelectorAll('.templates-group')].find((s) => s.querySelector('h3')?.textContent === group);
  return section ? [...section.querySelectorAll('.templates-item-label')].map((l) => l.textContent) : null;
};
const preview = () => dialog().querySelector('.templates-preview')!.textContent;
const toastTexts = () => toasts.list().map((t) => t.message);
const settle = () => act(async () => {
  for (let i = 0; i < 20; i++) await new Promise((r) => setTimeout(r, 0));
});

it('opens on the first built-in template and uses "Weekly plan" under the parent', async () => {
  const core = await openApp();
  const parent = core.createPage(null, 'Plans');
  const onClose = mount(core, parent);
  expect(dialog().getAttribute('aria-label')).toBe('Templates');
  expect(dialog().querySelector('nav')!.getAttribute('aria-label')).toBe('Templates');
  expect(button(BUILT_IN_TEMPLATES[0].name).getAttribute('aria-pressed')).toBe('true');
  expect(listed('Work')).toEqual(BUILT_IN_TEMPLATES.filter((t) => t.category === 'Work').map((t) => t.name));
  expect(listed('My templates')).toEqual([]);
  expect(dialog().textContent).toContain('Use “Save as template” in any page’s menu to add your own.');

  act(() => button('Weekly plan').click());
  expect(preview()).toContain('A simple page to plan your week');
  expect(preview()).toContain('What you get');
  expect(preview()).toContain('A to-do list for each weekday');

  act(() => button('Use template').click());
  expect(button('Adding…').disabled).toBe(true);
  await settle();
  const made = core.store.children(parent);
  expect(made).toHaveLength(1);
  expect(made[0].title).toMatch(/^Week of [A-Z][a-z]+ \d{1,2}$/);
  expect(onClose).toHaveBeenCalledTimes(1);
  expect(location.hash).toBe(`#/page/${made[0].id}`);
  expect(toastTexts()).toContain('Added “Weekly plan”');
});

it('lists a workspace template, copies it with its sub-pages, and deletes it for good', async () => {
  const core = await openApp();
  const source = core.createPage(null, 'Weekly review');
  core.createPage(source, 'Wins');
  const template = await core.saveAsTemplate(source);
  const onClose = mount(core);
  expect(listed('My templates')).toEqual(['Weekly review']);

  act(() => button('Weekly review').click());
  expect(preview()).toContain('Saved just now. Using it makes a copy with all its sub-pages and databases.');
  act(() => button('Use template').click());
  await settle();
  const copy = core.store.children(null).filter((p) => p.title === 'Weekly review' && p.id !== source);
  expect(copy).toHaveLength(1);
  expect(collectSubtree(core.store, copy[0].id).map((p) => p.title)).toEqual(['Weekly review', 'Wins']);
  expect(location.hash).toBe(`#/page/${copy[0].id}`);
  expect(toastTexts()).toContain('Added “Weekly review”');
  expect(onClose).toHaveBeenCalledTimes(1);

  act(() => root!.unmount());
  mount(core);
  act(() => button('Weekly review').click());
  const templatePages = collectSubtree(core.store, template).map((p) => p.id);
  act(() => button('Delete template').click());
  await settle();
  expect(listed('My templates')).toEqual([]);
  expect(templatePages.every((id) => core.store.getPage(id) === undefined)).toBe(true);
  expect(toastTexts()).toContain('Template deleted');
  expect(button(BUILT_IN_TEMPLATES[0].name).getAttribute('aria-pressed')).toBe('true');
  expect(preview()).toContain(BUILT_IN_TEMPLATES[0].description);
});

it('keeps the dialog open and shows the message when a template cannot be made', async () => {
  const core = await openApp();
  const onClose = mount(core);
  vi.spyOn(core.store, 'createPage').mockImplementation(() => {
    throw new Error('Page not found');
  });
  act(() => button('Use template').click());
  await settle();
  expect(onClose).not.toHaveBeenCalled();
  expect(dialog().querySelector('[role="alert"]')!.textContent).toBe('Page not found');
  expect(toastTexts()).toContain('Page not found');
  expect(button('Use template').disabled).toBe(false);
});

it.each(BUILT_IN_TEMPLATES.map((t) => [t.name] as const))('adds “%s” on the application object and opens its page', async (name) => {
  const core = await openApp();
  const parent = core.createPage(null, 'Here');
  const onClose = mount(core, parent);
  act(() => button(name).click());
  act(() => button('Use template').click());
  await settle();
  expect(onClose).toHaveBeenCalledTimes(1);
  const [made, ...more] = core.store.children(parent);
  expect(more).toEqual([]);
  expect(location.hash).toBe(`#/page/${made.id}`);
  expect(toastTexts()).toContain(`Added “${name}”`);
  expect(toastTexts().some((t) => t.includes('failed'))).toBe(false);
});
