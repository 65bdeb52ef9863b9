// @vitest-environment happy-dom
import { afterEach, expect, it } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import type { AppCore } from '../../app/appCore';
import { AppContext } from '../app/context';
import { InboxView } from './InboxView';
import type { InboxItem } from './inboxItems';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** A store with an inbox, as the reminders part of the workspace store offers it. */
function fakeStore(items: InboxItem[]) {
  let version = 0;
  const listeners = new Set<() => void>();
  const pages: Record<string, { id: string; title: string; icon: string | null; databaseId: null; kind: null }> = {
    p1: { id: 'p1', title: 'Dentist', icon: null, databaseId: null, kind: null },
  };
  return {
    getVersion: () => version,
    subscribe: (l: () => void) => (listeners.add(l), () => listeners.delete(l)),
    getPage: (id: string) => pages[id],
    inboxItems: () => items,
    markInboxRead: (id: string, read = true) => {
      items = items.map((i) => (i.id === id ? { ...i, read } : i));
      version++;
      listeners.forEach((l) => l());
    },
    read: () => items,
  };
}

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  location.hash = '';
});

function mount(store: ReturnType<typeof fakeStore>) {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <AppContext.Provider value={{ store, inbox: store } as unknown as AppCore}>
        <InboxView />
      </AppContext.Provider>,
    ),
  );
  return host;
}

const button = (host: HTMLElement, text: string) => [...host.querySelectorAll('button')].find((b) => b.textContent?.includes(text))!;

it('lists items newest first, opens and marks them, and marks all as read', () => {
  const store = fakeStore([
    { id: 'a', kind: 'reminder', pageId: 'p1', title: 'Remind: Call the dentist', createdAt: Date.now() - 120_000, read: false },
    { id: 'b', kind: 'automation', pageId: 'gone', title: 'Status changed', createdAt: Date.now() - 10_000, read: false },
  ]);
  const host = mount(store);
  const titles = [...host.querySelectorAll('.inbox-title')].map((el) => el.textContent);
  expect(titles).toEqual(['Status changed (unread)', 'Reminder: Call the dentist (unread)']);
  expect(host.querySelector('.inbox-meta')?.textContent).toBe('just now');
  expect(host.querySelectorAll('.inbox-meta')[1].textContent).toContain('Dentist · 2 minutes ago');
  expect(button(host, 'Mark all as read')).toBeTruthy();

  act(() => button(host, 'Reminder: Call the dentist').click());
  expect(store.read().find((i) => i.id === 'a')?.read).toBe(true);
  expect(location.hash).toBe('#/page/p1');
  expect(button(host, 'Mark all as read')).toBeUndefined();

  act(() => button(host, 'Mark as unread').click());
  expect(store.read().find((i) => i.id === 'a')?.read).toBe(false);
  act(() => button(host, 'Mark all as read').click());
  expect(store.read().every((i) => i.read)).toBe(true);
});

it('says so when there is nothing', () => {
  const host = mount(fakeStore([]));
  expect(host.textContent).toContain("You're all caught up. Reminders you set with @ show up here.");
});
