import { afterEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { appendBlocks, contentFragment, readBlocks } from '../editor/content/blocks';
import { createMemoryProvider } from '../core/storage/memoryProvider';
import { createUpdateLog } from '../core/storage/updateLog';
import { toasts } from '../core/shared/toast';
import { AppCore, damageMessage, defaultProvider, WRITE_ERROR_MESSAGE } from './appCore';
import { NESTED_PAGE_BLOCKS, welcomeBlocks } from './welcome';
import { TOUCH_EVERY_MS } from './pageWatcher';
import { fakeLockManager } from '../core/reminders/fakeLockManager';
import type { CloudSession } from '../cloud/cloudSession';

let n = 0;
const unique = () => `app-test-${++n}-${Math.random().toString(36).slice(2)}`;

/** An app over fresh in-memory storage, with its own search database. */
async function openApp(provider = createMemoryProvider(), options: Parameters<typeof AppCore.open>[1] = {}) {
  return AppCore.open(provider, { searchDbName: unique(), ...options });
}

const titleOf = (app: AppCore, id: string) => app.store.getPage(id)?.title;

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('first run', () => {
  it('seeds "Getting started" with a nested page, as the most recently edited page', async () => {
    const app = await openApp();
    const [top] = app.store.children(null);
    expect(top).toMatchObject({ title: 'Getting started', icon: '👋' });
    const [nested] = app.store.children(top.id);
    expect(nested).toMatchObject({ title: 'A nested page', icon: '📄' });
    expect(app.store.recent(1)[0].id).toBe(top.id);
    expect(top.links).toEqual([nested.id]);
    expect(app.store.isSeeded()).toBe(true);

    const read = (id: string) => app.registry.with(`page:${id}`, (doc) => readBlocks(contentFragment(doc)));
    const welcome = await read(top.id);
    expect(welcome.map((b) => b.type)).toEqual(['paragraph', 'heading', 'taskList', 'heading', 'bulletList', 'callout', 'pageBlock', 'paragraph']);
    // What was written reads back as written (block ids aside, which the editor adds).
    const roundTrip = new Y.Doc();
    appendBlocks(contentFragment(roundTrip), welcomeBlocks(nested.id));
    expect(welcome).toEqual(readBlocks(contentFragment(roundTrip)));
    expect(welcome[6].attrs).toEqual({ pageId: nested.id, kind: 'child' });
    expect(welcome[5].attrs).toEqual({ icon: '💡', blockColor: 'gray_background' });
    const nestedBlocks = await read(nested.id);
    expect(nestedBlocks).toEqual(NESTED_PAGE_BLOCKS.map((b) => ({ ...b })));
  });

  it('seeds only once, even after every page was deleted for good', async () => {
    const provider = createMemoryProvider();
    const first = await openApp(provider);
    await first.purge(first.store.everyPage().map((p) => p.id));
    expect(first.store.everyPage()).toEqual([]);
    await first.registry.flushAll();

    const second = await openApp(provider);
    expect(second.store.everyPage()).toEqual([]);
  });

  it('does not seed a workspace that received pages from elsewhere', async () => {
    const peer = new Y.Doc();
    const entry = new Y.Map<unknown>();
    peer.getMap('pages').set('pageFromPeer', entry);
    entry.set('id', 'pageFromPeer');
    entry.set('title', 'Shared');
    const provider = createMemoryProvider([['workspace', Y.encodeStateAsUpdate(peer)]]);
    const app = await openApp(provider);
    expect(app.store.everyPage().map((p) => p.title)).toEqual(['Shared']);
    expect(app.store.isSeeded()).toBe(false);
  });

  it('keeps everything across a reopen of the same IndexedDB log', async () => {
    const dbName = unique();
    const app = await AppCore.open(createUpdateLog(dbName), { searchDbName: unique() });
    const id = app.createPage(null, 'Kept');
    await app.registry.flushAll();
    await app.registry.destroyAll();
    const again = await AppCore.open(createUpdateLog(dbName), { searchDbName: unique() });
    expect(titleOf(again, id)).toBe('Kept');
    expect(again.store.allPages().length).toBe(3);
  });
});

describe('opening', () => {
  it('purges pages trashed more than 30 days ago, with their content', async () => {
    const provider = createMemoryProvider();
    let now = Date.UTC(2026, 0, 1);
    const app = await openApp(provider, { now: () => now });
    const old = app.createPage(null, 'Old');
    await app.registry.with(`page:${old}`, (doc) => appendBlocks(contentFragment(doc), [{ type: 'paragraph' }]));
    app.trashPages([old]);
    await app.registry.flushAll();
    now += 31 * 86_400_000;
    const later = await openApp(provider, { now: () => now });
    await vi.waitFor(() => expect(later.store.getPage(old)).toBeUndefined());
    await vi.waitFor(() => expect(provider.stored.has(`page:${old}`)).toBe(false));
  });

  it('fails to open when the storage cannot be opened', async () => {
    const denied = new DOMException('The user denied permission to access the database.', 'UnknownError');
    vi.spyOn(indexedDB, 'open').mockImplementation(() => {
      throw denied;
    });
    await expect(AppCore.open(defaultProvider(unique()), { searchDbName: unique() })).rejects.toBe(denied);
  });

  it('backfills the search index 1.5 s after the background starts, unless stopped', async () => {
    const app = await openApp();
    vi.useFakeTimers();
    const backfill = vi.spyOn(app.index, 'backfill').mockResolvedValue();
    const stop = app.startBackground();
    vi.advanceTimersByTime(1499);
    expect(backfill).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(backfill).toHaveBeenCalledTimes(1);
    stop();
    app.startBackground()();
    vi.advanceTimersByTime(5000);
    expect(backfill).toHaveBeenCalledTimes(1);
  });

  it('names damaged documents in the damage toast', () => {
    expect(damageMessage('page:abc')).toBe('Some saved changes in a page were damaged and skipped. Everything else loaded.');
    expect(damageMessage('workspace')).toBe('Some saved changes in workspace were damaged and skipped. Everything else loaded.');
  });

  it('tells the user once when a write fails', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const app = await AppCore.open(defaultProvider(unique()), { searchDbName: unique() });
    const shown = vi.spyOn(toasts, 'show');
    vi.spyOn(IDBObjectStore.prototype, 'add').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    app.createPage(null, 'One');
    app.createPage(null, 'Two');
    await app.registry.flushAll();
    expect(shown.mock.calls.filter(([m]) => m === WRITE_ERROR_MESSAGE)).toHaveLength(1);
  });
});

describe('pages', () => {
  it('applies the font for new pages without counting it as an edit', async () => {
    const app = await openApp(undefined, { newPageFont: () => 'serif' });
    const id = app.createPage(null, 'Serif');
    const page = app.store.getPage(id)!;
    expect(page.font).toBe('serif');
    expect(page.updatedAt).toBe(page.createdAt);
    const plain = await openApp(undefined, { newPageFont: () => 'default' });
    expect(plain.store.pages.get(plain.createPage(null, 'x'))!.has('font')).toBe(false);
  });

  it('copies content with fresh mention ids and stores the copy\'s links', async () => {
    const app = await openApp();
    const source = app.createPage(null, 'Source');
    const target = app.createPage(null, 'Target');
    const linked = app.createPage(null, 'Linked');
    await app.registry.with(`page:${source}`, (doc) =>
      appendBlocks(contentFragment(doc), [
        {
          type: 'paragraph',
          attrs: { id: 'block1' },
          content: [
            { type: 'mention', attrs: { kind: 'page', id: linked, mentionId: 'mention001', label: 'Linked' } },
            { type: 'text', text: ' and more' },
          ],
        },
      ]),
    );
    await app.copyContent(source, target);
    const copied = await app.registry.with(`page:${target}`, (doc) => readBlocks(contentFragment(doc)));
    expect(copied[0].attrs?.id).toBeUndefined();
    const mention = copied[0].content![0];
    expect(mention.attrs).toMatchObject({ kind: 'page', id: linked });
    expect(mention.attrs!.mentionId).toMatch(/^.{10}$/);
    expect(mention.attrs!.mentionId).not.toBe('mention001');
    expect(app.store.getPage(target)!.links).toEqual([linked]);

    await app.copyContent(app.createPage(null, 'Empty'), target);
    expect(await app.registry.with(`page:${target}`, (doc) => readBlocks(contentFragment(doc)).length)).toBe(1);
  });

  it('searches titles fuzzily, and lists recent pages for an empty query', async () => {
    const app = await openApp();
    const ids = ['Project plan', 'Groceries', 'Projector notes'].map((t) => app.createPage(null, t));
    expect(app.search('projct').map((p) => p.title)).toEqual(expect.arrayContaining(['Project plan', 'Projector notes']));
    expect(app.search('projct').map((p) => p.title)).not.toContain('Groceries');
    expect(app.search('  ', 2)).toEqual(app.store.recent(2));
    app.store.updatePage(ids[1], { title: 'Project groceries' });
    expect(app.search('project groceries')[0].id).toBe(ids[1]);
    app.trashPages([ids[1]]);
    expect(app.search('groceries').map((p) => p.id)).not.toContain(ids[1]);
  });

  it('leaves the rows of a detached database out of the title search', async () => {
    const app = await openApp();
    const row = app.store.createPage({ title: 'Row in detached', rowOf: 'db1', parentId: app.createPage(null, 'Host') });
    app.store.transact(() => {
      const entry = new Y.Map<unknown>();
      app.store.databases.set('db1', entry);
      entry.set('detached', true);
    });
    expect(app.search('Row in detached')).toEqual([]);
    expect(app.search('').map((p) => p.id)).not.toContain(row.id);
  });
});

describe('page watcher', () => {
  it('touches at most every 2 s while typing and stores links 400 ms after the last update', async () => {
    const app = await openApp();
    const target = app.createPage(null, 'Target');
    const id = app.createPage(null, 'Typed');
    vi.useFakeTimers({ now: Date.now() + 10_000 });
    const handle = app.registry.acquire(`page:${id}`);
    const doc = await handle.ready;
    const stop = app.watchPage(id, doc);
    const touches = vi.spyOn(app.store, 'touch');
    const paragraph = new Y.XmlElement('paragraph');
    const text = new Y.XmlText();
    doc.transact(() => {
      contentFragment(doc).insert(0, [paragraph]);
      paragraph.insert(0, [text]);
    });
    for (let i = 0; i < 50; i++) {
      text.insert(text.length, 'x');
      vi.advanceTimersByTime(100); // 5 seconds of typing, one key every 100 ms
    }
    expect(touches.mock.calls.length).toBeGreaterThanOrEqual(2);
    expect(touches.mock.calls.length).toBeLessThanOrEqual(3);
    expect(5000 / TOUCH_EVERY_MS).toBeLessThan(3);

    // A remote update schedules a scan but is not an edit here.
    const remoteTouches = touches.mock.calls.length;
    const peer = new Y.Doc();
    Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc));
    const mention = new Y.XmlElement('mention');
    mention.setAttribute('kind', 'page');
    mention.setAttribute('id', target);
    (contentFragment(peer).get(0) as Y.XmlElement).insert(1, [mention]);
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer, Y.encodeStateVector(doc)), 'remote');
    expect(touches.mock.calls.length).toBe(remoteTouches);
    vi.advanceTimersByTime(399);
    expect(app.store.getPage(id)!.links).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(app.store.getPage(id)!.links).toEqual([target]);
    expect(app.index.textOf(id)).toContain('xxxx');
    stop();
    handle.release();
  });

  it('runs a waiting scan when stopped, and replaces a watcher of the same page', async () => {
    const app = await openApp();
    const target = app.createPage(null, 'Target');
    const id = app.createPage(null, 'Page');
    const handle = app.registry.acquire(`page:${id}`);
    const doc = await handle.ready;
    const first = app.watchPage(id, doc);
    const stop = app.watchPage(id, doc);
    expect(app.watched.get(id)).toBe(stop);
    first(); // stopping the replaced watcher leaves the current one registered
    expect(app.watched.get(id)).toBe(stop);
    appendBlocks(contentFragment(doc), [{ type: 'pageBlock', attrs: { pageId: target, kind: 'link' } }]);
    expect(app.store.getPage(id)!.links).toEqual([]);
    stop();
    expect(app.store.getPage(id)!.links).toEqual([target]);
    expect(app.watched.has(id)).toBe(false);
  });
});

describe('reminders', () => {
  const dateMention = (mentionId: string, reminderAt: number, label = 'Remind: Tomorrow') => ({
    type: 'paragraph',
    content: [{ type: 'mention', attrs: { kind: 'date', mentionId, date: '2030-01-02', label, reminderAt } }],
  });

  it('stores a page\'s date mentions with reminders when its watcher scans, and a copy gets reminders of its own', async () => {
    const app = await openApp();
    const id = app.createPage(null, 'Plans');
    const handle = app.registry.acquire(`page:${id}`);
    const doc = await handle.ready;
    const stop = app.watchPage(id, doc);
    appendBlocks(contentFragment(doc), [dateMention('mention001', 5_000), dateMention('mention002', 0)]);
    stop();
    expect(app.store.allReminders()).toEqual([{ id: 'mention001', at: 5_000, label: 'Remind: Tomorrow', pageId: id, firedAt: null }]);

    const copy = app.createPage(null, 'Copy');
    await app.copyContent(id, copy);
    const copied = app.store.allReminders().filter((r) => r.pageId === copy);
    expect(copied).toHaveLength(1);
    expect(copied[0].id).not.toBe('mention001');
    handle.release();

    // Removing the mention removes its reminder at the next scan.
    const again = app.registry.acquire(`page:${id}`);
    const reopened = await again.ready;
    const stopAgain = app.watchPage(id, reopened);
    reopened.transact(() => contentFragment(reopened).delete(0, contentFragment(reopened).length));
    stopAgain();
    expect(app.store.allReminders().map((r) => r.pageId)).toEqual([copy]);
    again.release();
  });

  it('fires a due reminder into the inbox with a toast when the check starts', async () => {
    const app = await openApp();
    const id = app.createPage(null, 'Dentist');
    app.store.syncReminders(id, [{ id: 'r1', at: Date.now() - 1000, label: 'Remind: Today' }]);
    const stop = app.startReminders();
    stop();
    expect(toasts.list().map((t) => [t.message, t.duration])).toContainEqual(['⏰ Today · Dentist', 6000]);
    expect(app.store.inboxItems().map((i) => [i.kind, i.title, i.pageId])).toEqual([['reminder', 'Remind: Today', id]]);
  });

  it('picks the shared reminders this device has not fired, under a week overdue, on live pages', async () => {
    const app = await openApp();
    const live = app.createPage(null, 'Live');
    const trashed = app.createPage(null, 'Trashed');
    const now = 10 * 86_400_000;
    app.store.syncReminders(live, [
      { id: 'fresh', at: now - 1000, label: 'A' },
      { id: 'old', at: now - 7 * 86_400_000, label: 'B' },
      { id: 'future', at: now + 1, label: 'C' },
      { id: 'done', at: now - 2000, label: 'D' },
      { id: 'moved', at: now - 3000, label: 'E' },
    ]);
    app.store.syncReminders(trashed, [{ id: 'trash', at: now - 1000, label: 'F' }]);
    app.store.deletePages([trashed]);
    app.deviceInbox.fire('ws', 'done', now - 2000, live, 'D');
    app.deviceInbox.fire('ws', 'moved', now - 9999, live, 'E');
    // Fired in the shared document by another device: that does not count here.
    app.store.fireReminder('fresh');
    expect(app.dueSharedReminders('ws', now).map((r) => r.id)).toEqual(['moved', 'fresh']);
  });
});

describe('reminders in a shared workspace', () => {
  /** A local-storage area the windows of one device share. */
  const deviceStorage = () => {
    const data = new Map<string, string>();
    return { getItem: (k: string) => data.get(k) ?? null, setItem: (k: string, v: string) => void data.set(k, v), removeItem: (k: string) => void data.delete(k) };
  };
  const reminderToasts = () => toasts.list().filter((t) => t.message.startsWith('⏰'));

  it('fire once per device into its own inbox, from one window at a time, never into the shared document', async () => {
    vi.stubGlobal('localStorage', deviceStorage());
    vi.stubGlobal('navigator', { locks: fakeLockManager() });
    // The web view tells the other windows of a write to local storage.
    const windowEvents = new EventTarget();
    vi.stubGlobal('addEventListener', windowEvents.addEventListener.bind(windowEvents));
    vi.stubGlobal('removeEventListener', windowEvents.removeEventListener.bind(windowEvents));
    const storageEvent = () => windowEvents.dispatchEvent(Object.assign(new Event('storage'), { key: 'tesk-inbox-ws' }));
    toasts.list().forEach((t) => toasts.dismiss(t.id));
    // Two windows of the same shared workspace on this device.
    const windows = [await openApp(), await openApp()];
    const pageIds = windows.map((app) => app.createPage(null, 'Dentist'));
    const at = Date.now() - 1000;
    for (const [i, app] of windows.entries()) {
      app.cloud = { workspaceId: 'ws' } as unknown as CloudSession;
      app.store.syncReminders(pageIds[i], [{ id: 'r1', at, label: 'Remind: Today' }]);
    }
    const stops = windows.map((app) => app.startReminders());
    await new Promise((resolve) => setTimeout(resolve, 0));
    storageEvent();
    expect(reminderToasts().map((t) => t.message)).toEqual(['⏰ Today · Dentist']);
    for (const app of windows) {
      expect(app.inbox.inboxItems().map((i) => [i.kind, i.title, i.read])).toEqual([['reminder', 'Remind: Today', false]]);
      expect([app.store.inboxItems(), app.store.reminder('r1')?.firedAt]).toEqual([[], null]);
    }
    // Read in one window is read in the other; the badge counts it no more.
    const [first, second] = windows;
    first.inbox.markInboxRead(first.inbox.inboxItems()[0].id);
    storageEvent();
    expect([second.inbox.inboxItems()[0].read, second.inbox.unreadCount()]).toEqual([true, 0]);

    // The checking window closes: the other one takes over the check at once.
    stops[0]();
    second.store.syncReminders(pageIds[1], [
      { id: 'r1', at, label: 'Remind: Today' },
      { id: 'r2', at: at + 500, label: 'Remind: Now' },
    ]);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(reminderToasts().map((t) => t.message)).toEqual(['⏰ Today · Dentist', '⏰ Now · Dentist']);
    expect(second.inbox.inboxItems().map((i) => i.title)).toEqual(['Remind: Now', 'Remind: Today']);
    stops[1]();
    vi.unstubAllGlobals();
  });
});

describe('scheduled backups', () => {
  it('backs up 20 s after the background starts, then only when the schedule says so, and tells when it fails', async () => {
    const { listBackups, deleteBackup } = await import('../core/backups/backups');
    const { prefs } = await import('../core/prefs/prefs');
    for (const old of await listBackups()) await deleteBackup(old.id);
    prefs.set({ backupSchedule: 'daily', lastBackupAt: null });
    const app = await openApp();
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'Date'] });
    const stop = app.startBackground();
    // The backup is listed a moment before its time is remembered: wait for the last step.
    const settle = () => vi.waitFor(() => expect(prefs.get().lastBackupAt).not.toBeNull(), { timeout: 5000, interval: 20 });
    vi.advanceTimersByTime(19_999);
    expect(await listBackups()).toHaveLength(0);
    vi.advanceTimersByTime(1);
    await settle();
    expect(await listBackups()).toHaveLength(1);
    // An hour later a daily schedule has nothing to do.
    vi.advanceTimersByTime(3_600_000);
    await new Promise((resolve) => setImmediate(resolve));
    expect(await listBackups()).toHaveLength(1);

    // A failing backup says so and leaves the time alone, so the next check tries again.
    const last = prefs.get().lastBackupAt;
    prefs.set({ lastBackupAt: last! - 2 * 86_400_000 });
    vi.spyOn(app.registry, 'flushAll').mockRejectedValue(new Error('disk gone'));
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.advanceTimersByTime(3_600_000);
    await vi.waitFor(() => expect(toasts.list().map((t) => t.message)).toContain("Couldn't save the scheduled backup. Check Settings › Data."), { timeout: 5000, interval: 20 });
    expect(prefs.get().lastBackupAt).toBe(last! - 2 * 86_400_000);
    stop();
    prefs.set({ lastBackupAt: null });
  });
});

describe('databases', () => {
  it('detaches an inline database whose block left the page, unless the page holds a synced block', async () => {
    const app = await openApp();
    const host = app.createPage(null, 'Host');
    const db = app.dbs.create({ inline: true, hostPageId: host, name: 'Tasks' });
    const handle = app.registry.acquire(`page:${host}`);
    const doc = await handle.ready;
    appendBlocks(contentFragment(doc), [{ type: 'database', attrs: { databaseId: db.id, viewSet: 'main' } }]);
    const stop = app.watchPage(host, doc);
    expect(app.dbs.database(db.id)!.detached).toBe(false);
    // With a synced block on the page, a missing database block proves nothing.
    appendBlocks(contentFragment(doc), [{ type: 'syncedBlock', attrs: { syncedId: 'synced000001' } }]);
    doc.transact(() => contentFragment(doc).delete(0, 1));
    stop();
    expect(app.dbs.database(db.id)!.detached).toBe(false);
    doc.transact(() => contentFragment(doc).delete(0, 1));
    app.watchPage(host, doc)();
    expect(app.dbs.database(db.id)!.detached).toBe(true);
    handle.release();
  });

  it('removes the databases hosted by purged pages and forgets them in search', async () => {
    const app = await openApp();
    const host = app.createPage(null, 'Host');
    const db = app.dbs.create({ inline: true, hostPageId: host, name: 'Tasks' });
    const row = app.dbs.addRow(db.id);
    app.index.setText(host, 'unique words here');
    const rows = app.store.rows(db.id).map((p) => p.id);
    expect(rows).toContain(row);
    const removed = await app.purge([host]);
    expect(new Set(removed)).toEqual(new Set([host, ...rows]));
    expect(app.dbs.database(db.id)).toBeNull();
    expect(app.index.textOf(host)).toBe('');
  });
});

describe('editor host', () => {
  it('hands out briefs that stay identical while the page is unchanged', async () => {
    const app = await openApp();
    const parent = app.createPage(null, 'Parent');
    const host = app.hostFor(parent);
    const child = host.createPage(parent, 'Child');
    expect(host.getPage(child)).toBe(host.getPage(child));
    expect(host.getPage(child)).toEqual({ id: child, title: 'Child', icon: null, isDatabase: false });
    expect(host.ancestors(child).map((b) => b.title)).toEqual(['Parent']);
    expect(host.searchPages('Child')[0].id).toBe(child);
    expect(host.people()).toEqual([{ id: 'me', name: 'You' }]);
    expect(await host.unfurl('https://example.com')).toBeNull();
    expect(host.blockLink(child, 'b1')).toMatch(new RegExp(`#/page/${child}\\?block=b1$`));
  });

  it('offers database creation once the shell gives the block view', async () => {
    const app = await openApp();
    const page = app.createPage(null, 'Notes');
    expect(app.hostFor(page).databases).toBeUndefined();
    app.databaseBlock = () => null;
    const databases = app.hostFor(page).databases!;
    const inline = databases.createInline('board');
    expect(app.dbs.database(inline)).toMatchObject({ inline: true, hostPageId: page });
    expect(app.dbs.views(inline)[0].type).toBe('board');
    const host = databases.createFullPage('no such layout');
    expect(app.store.getPage(host)).toMatchObject({ parentId: page });
    const full = app.store.getPage(host)!.databaseId!;
    expect(app.dbs.views(full)[0].type).toBe('table');
  });

  it('moves blocks into another page, storing its links and marking it edited', async () => {
    let now = 1_000_000;
    const app = await openApp(undefined, { now: () => now });
    const from = app.createPage(null, 'From');
    const to = app.createPage(null, 'To');
    now += 5000;
    await app.hostFor(from).moveBlocksToPage(to, [{ type: 'pageBlock', attrs: { pageId: from, kind: 'link' } }]);
    expect(app.store.getPage(to)).toMatchObject({ links: [from], updatedAt: now });
  });
});
