// @vitest-environment jsdom
import { afterEach, expect, it, vi } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { AppCore } from '../../app/appCore';
import { createMemoryProvider } from '../../core/storage/memoryProvider';
import { toasts } from '../../core/shared/toast';
import { AppContext } from '../app/context';
import { ExportDialog } from './ExportDialog';

const saved = vi.hoisted(() => [] as { name: string; type: string }[]);
vi.mock('../../core/dom/saveFile', () => ({
  saveFile: (_data: Uint8Array, name: string, type: string) => void saved.push({ name, type }),
}));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let app: AppCore | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  app?.dispose();
  app = null;
  document.body.innerHTML = '';
  saved.length = 0;
  for (const t of toasts.list()) toasts.dismiss(t.id);
});

let n = 0;
async function openApp(): Promise<AppCore> {
  app = await AppCore.open(createMemoryProvider(), { searchDbName: `export-dialog-${++n}-${Math.random().toString(36).slice(2)}` });
  return app;
}

function mount(core: AppCore, pageId: string) {
  const onClose = vi.fn();
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <AppContext.Provider value={core}>
        <ExportDialog pageId={pageId} onClose={onClose} />
      </AppContext.Provider>,
    ),
  );
  return onClose;
}

const dialog = () => document.querySelector<HTMLElement>('[role="dialog"]')!;
const button = (text: string) => [...dialog().querySelectorAll('button')].find((b) => b.textContent?.trim() === text)!;
const radio = (value: string) => dialog().querySelector<HTMLInputElement>(`input[value="${value}"]`)!;
const toggle = () => dialog().querySelector<HTMLButtonElement>('[role="switch"]');
const settle = () =>
  act(async () => {
    for (let i = 0; i < 20; i++) await new Promise((r) => setTimeout(r, 0));
  });

it('heads the page, offers the formats with Markdown chosen, and shows the switch only for pages with more beneath them', async () => {
  const core = await openApp();
  const parent = core.store.createPage({ title: 'Garden' }).id;
  core.store.createPage({ title: 'Beds', parentId: parent });
  mount(core, parent);
  expect(dialog().getAttribute('aria-label')).toBe('Export “Garden”');
  expect(dialog().querySelector('.dialog-title')!.textContent).toBe('Export “Garden”');
  expect(dialog().querySelector('[role="radiogroup"]')!.getAttribute('aria-label')).toBe('Format');
  expect([...dialog().querySelectorAll('.export-card-label')].map((l) => l.textContent)).toEqual(['Markdown', 'HTML', 'PDF']);
  expect(radio('markdown').checked).toBe(true);
  expect(toggle()!.getAttribute('aria-checked')).toBe('true');
  expect(toggle()!.textContent).toBe('Include sub-pages and databases (as a .zip)');

  act(() => radio('pdf').click());
  expect(toggle()).toBeNull();
  act(() => radio('html').click());
  expect(toggle()).not.toBeNull();
});

it('hides the switch for a page alone and says "Untitled" for an empty title', async () => {
  const core = await openApp();
  const id = core.store.createPage({ title: '' }).id;
  mount(core, id);
  expect(dialog().getAttribute('aria-label')).toBe('Export “Untitled”');
  expect(toggle()).toBeNull();
});

it('downloads the zip, reports the page count and closes', async () => {
  const core = await openApp();
  const parent = core.store.createPage({ title: 'Garden' }).id;
  core.store.createPage({ title: 'Beds', parentId: parent });
  const onClose = mount(core, parent);
  act(() => button('Export').click());
  expect(button('Exporting…').disabled).toBe(true);
  await settle();
  expect(saved).toEqual([{ name: 'Garden.zip', type: 'application/zip' }]);
  expect(toasts.list().map((t) => t.message)).toEqual(['Exported 2 pages']);
  expect(onClose).toHaveBeenCalledTimes(1);
});

it('downloads the page alone when the switch is off', async () => {
  const core = await openApp();
  const parent = core.store.createPage({ title: 'Garden' }).id;
  core.store.createPage({ title: 'Beds', parentId: parent });
  mount(core, parent);
  act(() => toggle()!.click());
  expect(toggle()!.getAttribute('aria-checked')).toBe('false');
  act(() => radio('html').click());
  act(() => button('Export').click());
  await settle();
  expect(saved).toEqual([{ name: 'Garden.html', type: 'text/html' }]);
  expect(toasts.list().map((t) => t.message)).toEqual(['Exported']);
});

it('reports a failure with its message, downloads nothing and stays open', async () => {
  const core = await openApp();
  const onClose = mount(core, 'no-such-page');
  act(() => button('Export').click());
  await settle();
  expect(saved).toEqual([]);
  expect(toasts.list().map((t) => t.message)).toEqual(['Page not found']);
  expect(onClose).not.toHaveBeenCalled();
  expect(button('Export').disabled).toBe(false);
});
