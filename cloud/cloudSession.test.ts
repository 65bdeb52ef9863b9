import * as Y from 'yjs';
import { Awareness, encodeAwarenessUpdate } from 'y-protocols/awareness';
import { afterEach, describe, expect, it } from 'vitest';
import type { AccessEntry, AccessLevel, WorkspaceRole } from '../core/shared/access';
import { avatarColour } from '../core/shared/avatarColour';
import { WorkspaceStore } from '../core/workspace/store';
import { DocRegistry } from '../core/storage/registry';
import { createMemoryProvider } from '../core/storage/memoryProvider';
import { ApiError, type Api } from './api';
import { CloudSession, notSavedMessage, type CloudSessionOptions } from './cloudSession';
import { encodeFrame, SYNC_STEP2 } from '../core/shared/syncFrames';
import type { SocketLike } from './syncClient';

class Socket implements SocketLike {
  binaryType = '';
  readyState = 0;
  onopen: ((e: unknown) => void) | null = null;
  onclose: ((e: { code: number }) => void) | null = null;
  onmessage: ((e: { data: unknown }) => void) | null = null;
  onerror: ((e: unknown) => void) | null = null;
  sent: Uint8Array[] = [];
  send(bytes: Uint8Array) {
    this.sent.push(bytes);
  }
  close() {}
  deliver(frame: Uint8Array) {
    this.onmessage?.({ data: frame.slice().buffer });
  }
}

const sessions: CloudSession[] = [];
afterEach(() => sessions.splice(0).forEach((s) => s.close()));

function makeSession(answers: Record<string, unknown> = {}, registry: DocRegistry | null = null, extra: Partial<CloudSessionOptions> = {}) {
  const toasts: [string, number][] = [];
  const calls: [string, string, unknown][] = [];
  const api: Api = async <T>(method: string, path: string, body?: unknown) => {
    calls.push([method, path, body]);
    const answer = answers[`${method} ${path}`];
    if (answer instanceof Error) throw answer;
    return (answer ?? {}) as T;
  };
  let socket: Socket | null = null;
  let sockets = 0;
  const session = new CloudSession({
    workspaceId: 'w1',
    user: { id: 'u-me', name: 'Me' },
    registry,
    api,
    url: 'ws://x/sync/w1',
    protocols: [],
    toast: (m, d) => toasts.push([m, d]),
    createSocket: () => {
      sockets++;
      return (socket = new Socket());
    },
    ...extra,
  });
  sessions.push(session);
  const store = new WorkspaceStore(new Y.Doc());
  session.start(store);
  return { session, store, toasts, calls, socket: () => socket!, sockets: () => sockets };
}

const info = (role: WorkspaceRole | null, access: AccessEntry[] = []) => ({ name: 'Team', role, members: [], access, published: [] });
const entry = (pageId: string, principal: 'user' | 'members', level: AccessLevel, userId: string | null = null): AccessEntry => ({ pageId, principal, userId, level });

describe('CloudSession level and can', () => {
  it('makes the user the store’s actor', () => {
    const { store } = makeSession();
    expect(store.actor).toBe('u-me');
    expect(store.createPage({ title: 'x' }).createdBy).toBe('u-me');
  });

  it('resolves levels through the page’s ancestors and the role', () => {
    const { session, store } = makeSession();
    const top = store.createPage({ title: 'Top' });
    const mid = store.createPage({ title: 'Mid', parentId: top.id });
    const leaf = store.createPage({ title: 'Leaf', parentId: mid.id });
    expect(session.level(leaf.id)).toBe('edit'); // no role known yet
    const rows: [WorkspaceRole, AccessEntry[], AccessLevel][] = [
      ['member', [entry(top.id, 'members', 'view')], 'view'],
      ['member', [entry(top.id, 'members', 'view'), entry(leaf.id, 'user', 'edit', 'u-me')], 'edit'],
      ['member', [entry(top.id, 'members', 'comment'), entry(leaf.id, 'user', 'none', 'u-me')], 'comment'],
      ['member', [], 'full'],
      ['admin', [entry(top.id, 'members', 'none')], 'full'],
      ['owner', [entry(leaf.id, 'user', 'none', 'u-me')], 'full'],
    ];
    for (const [role, access, level] of rows) {
      session.setInfo(info(role, access));
      expect(session.level(leaf.id), `${role} ${JSON.stringify(access)}`).toBe(level);
    }
    // A guest invited to the middle page comments below it and sees nothing above.
    session.setInfo(info('guest', [entry(mid.id, 'user', 'comment', 'u-me'), entry(top.id, 'members', 'edit')]));
    expect([top.id, mid.id, leaf.id].map((id) => session.level(id))).toEqual(['none', 'comment', 'comment']);
    expect(session.can(top.id, 'view')).toBe(false);
    // A level the server noted on the page record wins for guests.
    store.transact(() => store.pages.get(leaf.id)!.set('access', 'view'));
    expect(session.level(leaf.id)).toBe('view');
    session.setInfo(info('member', [entry(top.id, 'members', 'comment')]));
    expect(session.can(leaf.id, 'comment')).toBe(true);
    expect(session.can(leaf.id, 'edit')).toBe(false);
  });
});

describe('CloudSession frames', () => {
  it('says "Not saved" once per document and keeps the page read-only', () => {
    const { session, toasts, socket } = makeSession();
    const denied = (name: string, flag: number) => {
      socket().deliver(encodeFrame({ doc: name, type: 'denied', reason: 'You can only view this page', refused: flag === 1 }));
    };
    denied('page:a', 0); // nothing of ours was refused
    denied('page:a', 1);
    denied('page:a', 1);
    denied('page:b', 1);
    expect(toasts).toEqual([
      [notSavedMessage('You can only view this page'), 8000],
      [notSavedMessage('You can only view this page'), 8000],
    ]);
    expect(toasts[0][0]).toBe('Not saved: You can only view this page. Reload the page to see the latest version.');
    expect(session.isRefused('page:a')).toBe(true);
    expect(session.isRefused('page:c')).toBe(false);
  });

  it.each([
    ['notifications', 'GET /api/workspaces/w1/notifications', null],
    ['removed', null, 'You were removed from this workspace.'],
    ['deleted', null, 'This workspace was deleted.'],
    ['members', 'GET /api/workspaces/w1', null],
  ])('invalidate "%s"', async (subject, request, message) => {
    const { calls, toasts, socket } = makeSession();
    socket().deliver(encodeFrame({ doc: '', type: 'invalidate', subject }));
    await Promise.resolve();
    expect(calls.map(([m, p]) => `${m} ${p}`)).toEqual(request ? [request] : []);
    expect(toasts).toEqual(message ? [[message, 10000]] : []);
  });

  it('refreshes info and notifications each time it comes online, ignoring failures', async () => {
    const { session, calls, socket } = makeSession({
      'GET /api/workspaces/w1': info('member'),
      'GET /api/workspaces/w1/notifications': new ApiError(500, 'Request failed (500)'),
    });
    socket().readyState = 1;
    socket().onopen?.({});
    await new Promise((r) => setTimeout(r, 0));
    expect(calls.map(([m, p]) => `${m} ${p}`).sort()).toEqual(['GET /api/workspaces/w1', 'GET /api/workspaces/w1/notifications']);
    expect(session.info?.name).toBe('Team');
    expect(session.status).toBe('online');
  });

  it('marks notifications read at once and tells the server', async () => {
    const { session, calls } = makeSession({
      'GET /api/workspaces/w1/notifications': {
        notifications: [
          { id: 'n1', kind: 'mention', text: 'Ann mentioned you', pageId: 'p', createdAt: 5, read: false },
          { id: 'n2', kind: 'shared', text: 'Shared', pageId: null, createdAt: 6, read: false },
          { bad: true },
        ],
      },
    });
    await session.refreshNotifications();
    expect(session.notifications.map((n) => n.id)).toEqual(['n1', 'n2']);
    const pending = session.markRead(['n1']);
    expect(session.notifications.map((n) => n.read)).toEqual([true, false]);
    await pending;
    expect(calls.at(-1)).toEqual(['POST', '/api/workspaces/w1/notifications/read', { ids: ['n1'], read: true }]);
  });

  it('shows a failed rename with its message', async () => {
    const { session, toasts } = makeSession({ 'PATCH /api/workspaces/w1': new ApiError(403, 'Only owners and admins can rename') });
    await session.rename('New');
    expect(toasts).toEqual([['Only owners and admins can rename', 3200]]);
  });
});

describe('CloudSession presence', () => {
  it('attaches documents as the registry opens them and lists the other people on a page', async () => {
    const registry = new DocRegistry(createMemoryProvider(), 0);
    const { session, socket } = makeSession({}, registry);
    const handle = registry.acquire('page:p1');
    await handle.ready;
    await Promise.resolve();
    expect(session.client.isAttached('page:p1')).toBe(true);
    const awareness = session.awarenessFor('page:p1')!;
    awareness.setLocalStateField('user', { id: 'u-me', name: 'Me' });
    const peers = [new Awareness(new Y.Doc()), new Awareness(new Y.Doc()), new Awareness(new Y.Doc())];
    peers[0].setLocalStateField('user', { id: 'u-ann', name: 'Ann' });
    peers[1].setLocalStateField('user', { id: 'u-ann', name: 'Ann' }); // a second window of Ann
    peers[2].setLocalStateField('user', { id: 'u-me', name: 'Me' }); // my other window
    for (const peer of peers) socket().deliver(encodeFrame({ doc: 'page:p1', type: 'awareness', data: encodeAwarenessUpdate(peer, [peer.clientID]) }));
    expect(session.peopleOn('page:p1')).toEqual([{ id: 'u-ann', name: 'Ann', colour: avatarColour('u-ann') }]);
    handle.release();
    registry.close('page:p1');
    await new Promise((r) => setTimeout(r, 5));
    expect(session.client.isAttached('page:p1')).toBe(false);
    expect(session.awarenessFor('page:p1')).toBeNull();
    peers.forEach((p) => p.destroy());
  });
});

describe('CloudSession when the role changes between guest and member', () => {
  it('drops the stored copy of "workspace", keeps the pages, and starts again without sending the old copy', async () => {
    const guestCopy = new Y.Doc();
    guestCopy.getMap('pages').set('p1', 'as the guest saw it');
    const page = new Y.Doc();
    page.getText('t').insert(0, 'my notes');
    const provider = createMemoryProvider([
      ['workspace', Y.encodeStateAsUpdate(guestCopy)],
      ['page:p1', Y.encodeStateAsUpdate(page)],
    ]);
    const registry = new DocRegistry(provider, 0);
    let reloads = 0;
    const { session, socket, sockets } = makeSession({}, registry, { reload: () => reloads++ });
    const handle = registry.acquire('workspace');
    await handle.ready;
    await Promise.resolve();
    expect(session.client.isAttached('workspace')).toBe(true);
    socket().readyState = 1;
    socket().onopen?.({});
    socket().sent = [];
    socket().readyState = 3;
    socket().onclose?.({ code: 1012 });
    await expect.poll(() => reloads).toBe(1);
    expect([...provider.stored.keys()]).toEqual(['page:p1']);
    expect(registry.isOpen('workspace')).toBe(false);
    // No reconnect: the old copy never goes out again.
    expect([sockets(), session.status, socket().sent.length]).toEqual([1, 'offline', 0]);
    session.client.reconnectNow();
    expect(sockets()).toBe(1);
  });

  it('reconnects as before on a close that is not about the role', () => {
    let reloads = 0;
    const { session, socket } = makeSession({}, null, { reload: () => reloads++ });
    socket().readyState = 1;
    socket().onopen?.({});
    socket().onclose?.({ code: 1006 });
    expect(reloads).toBe(0);
    session.client.reconnectNow();
    expect(session.status).toBe('connecting');
  });
});

describe('CloudSession whenSynced', () => {
  it('waits for the server’s copy while connecting, and not at all when offline', async () => {
    const { session, socket } = makeSession();
    const doc = new Y.Doc();
    session.attach('page:a', doc);
    socket().readyState = 1;
    socket().onopen?.({});
    let settled = false;
    const waiting = session.whenSynced('page:a', 60_000).then(() => (settled = true));
    await Promise.resolve();
    expect(settled).toBe(false);
    socket().deliver(encodeFrame({ doc: 'page:a', type: 'sync', step: SYNC_STEP2, data: Y.encodeStateAsUpdate(new Y.Doc()) }));
    await waiting;
    expect(settled).toBe(true);
    // Offline: the device's copy is all there is, so nothing waits.
    session.client.dropConnection();
    session.attach('page:b', new Y.Doc());
    await session.whenSynced('page:b', 60_000);
  });
});

describe('avatarColour', () => {
  // The last id overflows 32 bits many times over, so the modulo matters.
  it.each([
    ['a', '#2383e2'],
    ['ab', '#9065b0'],
    ['user_9f8e7d6c5b4a3210zz', '#0f7b6c'],
  ])('%s gets %s', (id, colour) => {
    expect(avatarColour(id)).toBe(colour);
  });
});
