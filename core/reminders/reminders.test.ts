import { afterEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { WorkspaceStore } from '../workspace/store';
import { DeviceInbox, DEVICE_INBOX_LIMIT } from './deviceInbox';
import { checkReminders, CHECK_EVERY_MS, NOTIFICATION_TITLE, REMINDER_TOAST_MS, startReminderCheck, type ReminderCheckHost } from './reminderCheck';

/** A Storage over a plain map, with a switch that makes writes fail as a full disk would. */
function memoryStorage() {
  const data = new Map<string, string>();
  return {
    data,
    full: false,
    getItem(key: string) {
      return data.get(key) ?? null;
    },
    setItem(key: string, value: string) {
      if (this.full) throw new Error('QuotaExceededError');
      data.set(key, value);
    },
  };
}

describe('the device inbox of a shared workspace', () => {
  it('records what fired for which time, keeps items newest first up to the limit, and toggles read', () => {
    const storage = memoryStorage();
    const inbox = new DeviceInbox(storage);
    const seen = vi.fn();
    inbox.subscribe(seen);
    const first = inbox.fire('w1', 'r1', 100, 'p1', 'Remind: Today', 1);
    expect(inbox.fired('w1', 'r1', 100)).toBe(true);
    expect(inbox.fired('w1', 'r1', 200)).toBe(false);
    expect(inbox.fired('w2', 'r1', 100)).toBe(false);
    for (let i = 0; i < DEVICE_INBOX_LIMIT + 5; i++) inbox.fire('w1', `x${i}`, i, 'p1', `T${i}`, 10 + i);
    const items = inbox.items('w1');
    expect(items).toHaveLength(DEVICE_INBOX_LIMIT);
    expect(items[0].title).toBe(`T${DEVICE_INBOX_LIMIT + 4}`);
    expect(items.some((i) => i.id === first.id)).toBe(false);

    inbox.markRead('w1', items[0].id);
    expect(inbox.items('w1')[0].read).toBe(true);
    expect(seen).toHaveBeenCalledTimes(DEVICE_INBOX_LIMIT + 7);
    expect(inbox.version()).toBe(DEVICE_INBOX_LIMIT + 7);
  });

  it('reads unreadable storage as empty and survives a failing write', () => {
    const storage = memoryStorage();
    storage.data.set('tesk-inbox-w', '{not json');
    storage.data.set('tesk-inbox-v', JSON.stringify({ fired: { a: 'x', b: 3 }, items: [null, { id: 'i', createdAt: 1, title: 'T' }] }));
    const inbox = new DeviceInbox(storage);
    expect(inbox.items('w')).toEqual([]);
    expect(inbox.fired('v', 'a', Number.NaN)).toBe(false);
    expect(inbox.fired('v', 'b', 3)).toBe(true);
    expect(inbox.items('v')).toEqual([{ id: 'i', kind: 'automation', pageId: '', title: 'T', createdAt: 1, read: false }]);
    storage.full = true;
    expect(() => inbox.fire('w', 'r', 1, 'p', 'T')).not.toThrow();
    // Without any storage the record still holds for the life of the window.
    const windowOnly = new DeviceInbox(null);
    windowOnly.fire('w', 'r', 5, 'p', 'T');
    expect([windowOnly.fired('w', 'r', 5), windowOnly.items('w').length]).toEqual([true, 1]);
  });
});

describe('the reminder check', () => {
  afterEach(() => vi.useRealTimers());

  function setup() {
    const clock = { t: 1_000_000 };
    const store = new WorkspaceStore(new Y.Doc(), { now: () => clock.t });
    const page = store.createPage({ title: 'Trip' }).id;
    const untitled = store.createPage({ title: '' }).id;
    const toasts: [string, number][] = [];
    const notes: [string, string, string][] = [];
    const host: ReminderCheckHost = {
      due: () => store.dueReminders(),
      fire: (r) => store.fireReminder(r.id),
      pageTitle: (id) => store.getPage(id)?.title ?? '',
      toast: (message, ms) => toasts.push([message, ms]),
      notifyDesktop: (title, body, pageId) => notes.push([title, body, pageId]),
    };
    return { clock, store, page, untitled, toasts, notes, host };
  }

  it('fires due reminders in order, each with its own toast and notification, once', () => {
    const { clock, store, page, untitled, toasts, notes, host } = setup();
    store.syncReminders(page, [{ id: 'b', at: clock.t - 1, label: 'Remind: Tomorrow 9:00 AM' }]);
    store.syncReminders(untitled, [{ id: 'a', at: clock.t - 2, label: 'Call back' }]);
    expect(checkReminders(host)).toBe(2);
    expect(toasts).toEqual([
      ['⏰ Call back · Untitled', REMINDER_TOAST_MS],
      ['⏰ Tomorrow 9:00 AM · Trip', REMINDER_TOAST_MS],
    ]);
    expect(notes).toEqual([
      [NOTIFICATION_TITLE, 'Call back · Untitled', untitled],
      [NOTIFICATION_TITLE, 'Tomorrow 9:00 AM · Trip', page],
    ]);
    expect(checkReminders(host)).toBe(0);
    expect(store.inboxItems().map((i) => i.title)).toEqual(['Remind: Tomorrow 9:00 AM', 'Call back']);
  });

  it('keeps the toast when the notification fails, and runs every 15 s until stopped', () => {
    vi.useFakeTimers();
    const { clock, store, page, toasts, host } = setup();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    host.notifyDesktop = () => {
      throw new Error('not allowed');
    };
    const stop = startReminderCheck(host);
    store.syncReminders(page, [{ id: 'soon', at: clock.t + 10_000, label: 'Soon' }]);
    clock.t += 10_000;
    expect(toasts).toEqual([]);
    vi.advanceTimersByTime(CHECK_EVERY_MS);
    expect(toasts.map(([m]) => m)).toEqual(['⏰ Soon · Trip']);
    expect(warn).toHaveBeenCalled();
    stop();
    store.syncReminders(page, [{ id: 'later', at: clock.t, label: 'Later' }]);
    vi.advanceTimersByTime(CHECK_EVERY_MS * 2);
    expect(toasts).toHaveLength(1);
    warn.mockRestore();
  });
});
