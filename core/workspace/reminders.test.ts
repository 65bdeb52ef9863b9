import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { reminderText } from './reminders';
import { WorkspaceStore } from './store';

function makeStore(start = 1_000_000) {
  const clock = { t: start };
  const doc = new Y.Doc();
  const store = new WorkspaceStore(doc, { now: () => clock.t });
  const page = store.createPage({ title: 'Plans' }).id;
  return { store, doc, clock, page };
}

describe('syncing a page’s reminders', () => {
  it('keeps a fired reminder fired while only its label changes, and arms it again when its time moves', () => {
    const { store, clock, page } = makeStore();
    store.syncReminders(page, [{ id: 'm1', at: clock.t - 10, label: 'Remind: Today' }]);
    expect(store.fireReminder('m1')).toMatchObject({ kind: 'reminder', pageId: page, title: 'Remind: Today', read: false });
    const firedAt = store.reminder('m1')!.firedAt;
    expect(firedAt).toBe(clock.t);

    store.syncReminders(page, [{ id: 'm1', at: clock.t - 10, label: 'Remind: Now' }]);
    expect(store.reminder('m1')).toMatchObject({ label: 'Remind: Now', firedAt });
    expect(store.dueReminders()).toEqual([]);

    store.syncReminders(page, [{ id: 'm1', at: clock.t + 60_000, label: 'Remind: Now' }]);
    expect(store.reminder('m1')!.firedAt).toBeNull();
    clock.t += 60_000;
    expect(store.dueReminders().map((r) => r.id)).toEqual(['m1']);
  });

  it('replaces only the reminders of that page and source, and rewrites nothing unchanged', () => {
    const { store, doc, page } = makeStore();
    const other = store.createPage({ title: 'Other' }).id;
    store.syncReminders(page, [{ id: 'a', at: 5, label: 'A' }, { id: 'b', at: 6, label: 'B' }]);
    store.syncReminders(page, [{ id: 'row:date', at: 7, label: 'Due' }], 'props');
    store.syncReminders(other, [{ id: 'c', at: 8, label: 'C' }]);

    store.syncReminders(page, [{ id: 'b', at: 6, label: 'B' }]);
    expect(store.allReminders().map((r) => r.id).sort()).toEqual(['b', 'c', 'row:date']);
    expect(store.reminder('row:date')).toEqual({ id: 'row:date', at: 7, label: 'Due', pageId: page, firedAt: null, source: 'props' });
    expect(store.reminder('b')).not.toHaveProperty('source');

    let updates = 0;
    doc.on('update', () => updates++);
    store.syncReminders(page, [{ id: 'b', at: 6, label: 'B' }]);
    expect(updates).toBe(0);
    // Entries that are no reminder are left out of the list, not stored.
    store.syncReminders(page, [{ id: '', at: 1, label: 'x' }, { id: 'nan', at: Number.NaN, label: 'x' }, { id: 'b', at: 6, label: 'B' }]);
    expect(updates).toBe(0);
  });

  it('knows the reminders a peer wrote or moved to another page when it next syncs a page', () => {
    const { store, doc, page } = makeStore();
    const other = store.createPage({ title: 'Other' }).id;
    const peerDoc = new Y.Doc();
    Y.applyUpdate(peerDoc, Y.encodeStateAsUpdate(doc));
    const peer = new WorkspaceStore(peerDoc);
    peer.syncReminders(page, [{ id: 'p1', at: 1, label: 'A' }, { id: 'p2', at: 2, label: 'B' }]);
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peerDoc, Y.encodeStateVector(doc)));
    // The peer moved p2 to another page by hand (as an import might).
    peer.transact(() => peer.reminders.set('p2', { id: 'p2', at: 2, label: 'B', pageId: other, firedAt: null }));
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peerDoc, Y.encodeStateVector(doc)));
    store.syncReminders(page, []);
    expect(store.allReminders().map((r) => [r.id, r.pageId])).toEqual([['p2', other]]);
    store.purgePages([other]);
    expect(store.allReminders()).toEqual([]);
  });

  it('reads damaged entries from a peer as absent', () => {
    const { store, page } = makeStore();
    store.transact(() => {
      store.reminders.set('bad1', 'nonsense');
      store.reminders.set('bad2', { at: 'soon', pageId: page });
      store.reminders.set('bad3', { at: 1, pageId: 7 });
      store.reminders.set('ok', { at: 1, pageId: page, label: 3, firedAt: 'no' });
    });
    expect(store.allReminders()).toEqual([{ id: 'ok', at: 1, label: '', pageId: page, firedAt: null }]);
    expect(store.dueReminders().map((r) => r.id)).toEqual(['ok']);
  });
});

describe('due reminders and firing', () => {
  it('fires due reminders earliest first, each once, and skips pages in Trash until they are restored', () => {
    const { store, clock, page } = makeStore();
    const trashed = store.createPage({ title: 'Trashed' }).id;
    store.syncReminders(page, [{ id: 'late', at: clock.t - 5, label: 'Late' }, { id: 'early', at: clock.t - 50, label: 'Early' }, { id: 'future', at: clock.t + 5, label: 'F' }]);
    store.syncReminders(trashed, [{ id: 't', at: clock.t - 100, label: 'T' }]);
    store.syncReminders('gone', [{ id: 'g', at: clock.t - 100, label: 'G' }]);
    store.deletePages([trashed]);

    expect(store.dueReminders().map((r) => r.id)).toEqual(['early', 'late']);
    const first = store.fireReminder('early')!;
    expect(store.fireReminder('early')).toBeUndefined();
    expect(store.fireReminder('missing')).toBeUndefined();
    const second = store.fireReminder('late')!;
    expect(store.inboxItems().map((i) => i.id)).toEqual([second.id, first.id]);
    expect(store.unreadCount()).toBe(2);

    store.restorePages([trashed]);
    expect(store.dueReminders().map((r) => r.id)).toEqual(['t']);
    store.purgePages([trashed]);
    expect(store.reminder('t')).toBeUndefined();
  });

  it('keeps the words around a mention, gives them to its inbox item, and drops them when they go', () => {
    const { store, doc, clock, page } = makeStore();
    store.syncReminders(page, [{ id: 'm', at: clock.t - 1, label: 'Remind: Today 3:10 PM', context: 'Call the hotel' }]);
    expect(store.reminder('m')).toMatchObject({ label: 'Remind: Today 3:10 PM', context: 'Call the hotel' });
    // What another replica reads from the stored record.
    const peerDoc = new Y.Doc();
    Y.applyUpdate(peerDoc, Y.encodeStateAsUpdate(doc));
    expect(new WorkspaceStore(peerDoc).reminder('m')?.context).toBe('Call the hotel');

    const item = store.fireReminder('m')!;
    expect(item).toMatchObject({ title: 'Remind: Today 3:10 PM', context: 'Call the hotel' });
    expect(store.inboxItems()[0]).toEqual(item);
    expect(reminderText('Remind: Today 3:10 PM', 'Trip', 'Call the hotel')).toBe('Call the hotel · Trip');
    expect(reminderText('Remind: Today 3:10 PM', '', '  ')).toBe('Today 3:10 PM · Untitled');

    store.syncReminders(page, [{ id: 'm', at: clock.t - 1, label: 'Remind: Today 3:10 PM' }]);
    expect(store.reminder('m')).not.toHaveProperty('context');
    expect(store.reminder('m')!.firedAt).not.toBeNull();
  });

  it('fires once even when two replicas fire the same reminder before they meet', () => {
    const { store, doc, clock, page } = makeStore();
    store.syncReminders(page, [{ id: 'm', at: clock.t, label: 'Now' }]);
    const peerDoc = new Y.Doc();
    Y.applyUpdate(peerDoc, Y.encodeStateAsUpdate(doc));
    const peer = new WorkspaceStore(peerDoc, { now: () => clock.t + 1 });
    // Within one replica the transaction makes the second attempt a no-op.
    expect(store.fireReminder('m')).toBeDefined();
    expect(store.fireReminder('m')).toBeUndefined();
    expect(peer.fireReminder('m')).toBeDefined();
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peerDoc));
    Y.applyUpdate(peerDoc, Y.encodeStateAsUpdate(doc));
    // Offline replicas may each fire it; they converge on one record.
    expect(store.reminder('m')).toEqual(peer.reminder('m'));
    expect(store.reminder('m')!.firedAt).not.toBeNull();
  });
});

describe('the inbox', () => {
  it('adds notices first, toggles read in place, and ignores damaged items', () => {
    const { store, clock, page } = makeStore();
    const a = store.notify(page, 'Status changed');
    clock.t += 1;
    const b = store.notify(page, 'Assigned to you', 'mention');
    store.transact(() => store.inbox.push(['junk', { id: 3 }]));
    expect(store.inboxItems().map((i) => [i.title, i.kind])).toEqual([
      ['Assigned to you', 'mention'],
      ['Status changed', 'automation'],
    ]);

    store.markInboxRead(a.id);
    expect(store.inboxItems().map((i) => i.read)).toEqual([false, true]);
    expect(store.unreadCount()).toBe(1);
    const version = store.getVersion();
    store.markInboxRead(a.id, true);
    store.markInboxRead('missing');
    expect(store.getVersion()).toBe(version);
    store.markInboxRead(a.id, false);
    expect(store.inboxItems().map((i) => i.id)).toEqual([b.id, a.id]);
    expect(store.unreadCount()).toBe(2);
  });
});
