// @vitest-environment jsdom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, expect, it, vi } from 'vitest';
import { AppCore } from '../../app/appCore';
import { createMemoryProvider } from '../../core/storage/memoryProvider';
import { toasts } from '../../core/shared/toast';
import { AppContext } from '../app/context';
import { ImportDialog } from './ImportDialog';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  window.location.hash = '';
  for (const t of toasts.list()) toasts.dismiss(t.id);
});

let n = 0;
async function open() {
  const app = await AppCore.open(createMemoryProvider(), { searchDbName: `imp-search-${++n}`, versionsDbName: `imp-versions-${n}` });
  const onClose = vi.fn();
  root = createRoot(document.body.appendChild(document.createElement('div')));
  act(() =>
    root!.render(
      <AppContext.Provider value={app}>
        <ImportDialog parentId={null} onClose={onClose} />
      </AppContext.Provider>,
    ),
  );
  return { app, onClose };
}

const dialog = () => document.querySelector('[role="dialog"]') as HTMLElement;
const buttons = () => [...dialog().querySelectorAll('button')].map((b) => b.textContent);
const radio = (name: string) => [...dialog().querySelectorAll('label')].find((l) => l.textContent === name)!.querySelector('input') as HTMLInputElement;
const filesInput = () => dialog().querySelector('[data-testid="import-files"]') as HTMLInputElement;

// jsdom's File cannot give its bytes; the browser's can.
const file = (text: string, name: string) => Object.assign(new File([text], name), { arrayBuffer: async () => new TextEncoder().encode(text).buffer });

/** Picks files in the hidden input, as the file picker would, and waits for the import's outcome. */
async function pick(input: HTMLInputElement, picked: File[]) {
  Object.defineProperty(input, 'files', { configurable: true, value: picked });
  await act(async () => {
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await vi.waitFor(() => expect(dialog().querySelector('.import-result, [role="alert"]')).not.toBeNull());
}

it('lists the sources with Notion chosen, and offers a folder only for Markdown and HTML', async () => {
  await open();
  expect(dialog().querySelector('[role="radiogroup"]')?.getAttribute('aria-label')).toBe('Import from');
  expect(radio('Notion').checked).toBe(true);
  expect(dialog().textContent).toContain('The .zip from Export → Markdown & CSV (or HTML), with sub-pages.');
  expect(buttons()).toEqual(['Choose files']);
  expect(filesInput().accept).toBe('.zip');
  act(() => radio('Markdown').click());
  expect(buttons()).toEqual(['Choose files', 'Choose a folder']);
  expect(dialog().querySelector('[data-testid="import-folder"]')?.hasAttribute('webkitdirectory')).toBe(true);
  expect(filesInput().accept).toBe('.md,.markdown,.txt,.zip');
  act(() => radio('CSV').click());
  expect(buttons()).toEqual(['Choose files']);
});

it('imports picked files at once, shows the result and opens the first page', async () => {
  const { app, onClose } = await open();
  act(() => radio('Markdown').click());
  await pick(filesInput(), [file('# Hello\n\nQuokkas ahead.\n\n![x](gone.png)', 'hello.md')]);
  expect(dialog().textContent).toContain('Imported 1 page.');
  expect(dialog().querySelector('summary')?.textContent).toBe('1 note');
  expect(dialog().querySelector('details li')?.textContent).toBe('Missing image gone.png');
  const page = app.store.children(null).find((p) => p.title === 'Hello')!;
  act(() => [...dialog().querySelectorAll('button')].find((b) => b.textContent === 'Open')!.click());
  expect(onClose).toHaveBeenCalled();
  expect(window.location.hash).toBe(`#/page/${page.id}`);
  // Searchable at once, without waiting for the next start's backfill.
  expect(app.index.textOf(page.id)).toContain('Quokkas');
});

it('shows a failure as an alert, and clears it when the source changes', async () => {
  await open();
  await pick(filesInput(), [file('nope', 'export.zip')]);
  expect(dialog().querySelector('[role="alert"]')?.textContent).toBe("export.zip isn't a valid zip file.");
  expect(buttons()).not.toContain('Open');
  act(() => radio('HTML').click());
  expect(dialog().querySelector('[role="alert"]')).toBeNull();
});

it('starts the import when files are dropped on the zone', async () => {
  const { app } = await open();
  act(() => radio('CSV').click());
  const drop = new Event('drop', { bubbles: true, cancelable: true });
  Object.defineProperty(drop, 'dataTransfer', { value: { files: [file('Name,Qty\nPens,3\n', 'stock.csv')], items: [] } });
  await act(async () => {
    dialog().querySelector('.import-drop')!.dispatchEvent(drop);
  });
  await vi.waitFor(() => expect(dialog().querySelector('.import-result')?.textContent).toBe('Imported 1 page, 1 database.'));
  expect(app.store.children(null).some((p) => p.title === 'stock' && p.databaseId !== null)).toBe(true);
});

it('reports the outcome in a toast when the dialog was closed while importing', async () => {
  await open();
  act(() => radio('CSV').click());
  const input = filesInput();
  Object.defineProperty(input, 'files', { configurable: true, value: [file('Name\nA\nB\n', 'list.csv')] });
  act(() => {
    input.dispatchEvent(new Event('change', { bubbles: true }));
    root!.unmount();
  });
  root = null;
  await vi.waitFor(() => expect(toasts.list().map((t) => t.message)).toEqual(['Imported 2 pages, 1 database.']));
});
