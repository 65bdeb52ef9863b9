// @vitest-environment happy-dom
import { afterEach, expect, it, vi } from 'vitest';
import { act, createRef } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import type { AppCore } from '../../app/appCore';
import type { Page } from '../../core/workspace/page';
import { AppContext } from '../app/context';
import { PageBodySlot, type BodyHandle } from './PageBodySlot';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The editor arrives when the test says so, as a slow content load would make it.
const body = vi.hoisted(() => ({ ready: null as null | ((editor: unknown) => void) }));
vi.mock('./PageBody', () => ({
  PageBody: ({ onEditor }: { onEditor: (e: unknown) => void }) => {
    body.ready = onEditor;
    return <div data-testid="body" />;
  },
}));

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

function fakeEditor() {
  const typed: string[] = [];
  const editor = {
    focusStart: vi.fn(),
    view: {
      state: { tr: { insertText: (text: string) => ({ text }) } },
      dispatch: (tr: { text: string }) => typed.push(tr.text),
    },
  };
  return { editor, typed };
}

const page = { id: 'p1', databaseId: null } as unknown as Page;

function mount() {
  const ref = createRef<BodyHandle>();
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <AppContext.Provider value={{} as AppCore}>
        <PageBodySlot ref={ref} page={page} readOnly={false} />
      </AppContext.Provider>,
    ),
  );
  return ref;
}

const press = (key: string, init: KeyboardEventInit = {}) =>
  window.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));

it('keeps the keys typed before the editor is ready and types them into it', () => {
  const ref = mount();
  act(() => ref.current!.focusStart());
  for (const k of ['H', 'i', ' ', '!']) press(k);
  press('b', { ctrlKey: true }); // a command, not text
  const { editor, typed } = fakeEditor();
  act(() => body.ready!(editor));
  expect(editor.focusStart).toHaveBeenCalledTimes(1);
  expect(typed).toEqual(['Hi !']);
  // Once the editor is there, keys are its own.
  press('x');
  expect(typed).toEqual(['Hi !']);
});

it('goes straight to the editor when it is already there', () => {
  const ref = mount();
  const { editor, typed } = fakeEditor();
  act(() => body.ready!(editor));
  act(() => ref.current!.focusStart());
  expect(editor.focusStart).toHaveBeenCalledTimes(1);
  expect(typed).toEqual([]);
});

it('holds no keys on a database page, which has no editor to wait for', async () => {
  await import('../../databases/views/DatabaseView');
  const ref = createRef<BodyHandle>();
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  const dbPage = { id: 'p2', databaseId: 'db1' } as unknown as Page;
  const app = { dbs: { database: () => null, subscribe: () => () => {}, getVersion: () => 0 } } as unknown as AppCore;
  await act(async () =>
    root!.render(
      <AppContext.Provider value={app}>
        <PageBodySlot ref={ref} page={dbPage} readOnly={false} />
      </AppContext.Provider>,
    ),
  );
  expect(host.textContent).toBe('This database was deleted.');
  act(() => ref.current!.focusStart());
  const key = new KeyboardEvent('keydown', { key: 'a', bubbles: true, cancelable: true });
  window.dispatchEvent(key);
  expect(key.defaultPrevented).toBe(false);
});
