import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket } from 'ws';
import * as awarenessProtocol from 'y-protocols/awareness';
import * as Y from 'yjs';
import { encodeFrame } from '../../../core/shared/syncFrames';
import { contains, contentOf, GUEST, MEMBER, OWNER, randomEdit, seededRandom, seedWorkspace, storedDoc, WS } from './testing/fixtures';
import { MemoryStorage } from './testing/memoryStorage';
import { SyncTestClient } from './testing/syncTestClient';
import { startTestServer, type TestServer } from './testing/testServer';

let storage: MemoryStorage;
let server: TestServer;
const clients: SyncTestClient[] = [];

async function connect(user: string, workspaceId = WS): Promise<SyncTestClient> {
  const client = await SyncTestClient.connect(server.url(workspaceId), { token: user });
  clients.push(client);
  return client;
}

async function start(options: { guestLevel?: 'view' | 'comment'; compactAfter?: number; unloadAfterMs?: number } = {}) {
  storage = new MemoryStorage();
  await seedWorkspace(storage, options.guestLevel);
  server = await startTestServer({ storage, compactAfter: options.compactAfter, unloadAfterMs: options.unloadAfterMs });
}

beforeEach(() => start());
afterEach(async () => {
  await Promise.all(clients.splice(0).map((c) => c.close()));
  await server.close();
});

/** Resolves once every client's copy of each document holds the same content. */
async function converged(peers: SyncTestClient[], names: string[]): Promise<void> {
  const same = () =>
    names.every((name) => {
      const first = JSON.stringify(contentOf(peers[0].entries.get(name)!.doc));
      return peers.every((p) => JSON.stringify(contentOf(p.entries.get(name)!.doc)) === first);
    });
  await expect.poll(same, { timeout: 20_000, interval: 20 }).toBe(true);
}

describe('the upgrade', () => {
  const refusals: Array<[string, () => Promise<SyncTestClient>, number]> = [
    ['no token', () => SyncTestClient.connect(server.url(WS)), 401],
    ['an unknown token', () => SyncTestClient.connect(server.url(WS), { token: 'nobody' }), 401],
    ['a user who is not a member', () => SyncTestClient.connect(server.url(WS), { token: 'u-outsider' }), 403],
    ['a workspace that does not exist', () => SyncTestClient.connect(server.url('ws-none'), { token: OWNER }), 403],
    ['a broken percent-encoding', () => SyncTestClient.connect(`ws://127.0.0.1:${server.port}/sync/%E0%A4%A`, { token: OWNER }), 400],
    ['another path', () => SyncTestClient.connect(`ws://127.0.0.1:${server.port}/other`, { token: OWNER }), 404],
    [
      'another site riding on a cookie',
      () => SyncTestClient.connect(server.url(WS), { headers: { origin: 'https://evil.example', cookie: 'tesk_session=x' } }),
      403,
    ],
  ];
  it.each(refusals)('refuses %s', async (_, open, status) => {
    await expect(open()).rejects.toMatchObject({ status });
  });

  it('answers with "tesk" and never with the token entry', async () => {
    const client = await connect(OWNER);
    expect(client.protocol).toBe('tesk');
  });

  it('refuses a client that does not offer "tesk"', async () => {
    const socket = new WebSocket(server.url(WS), [`tesk.${OWNER}`]);
    socket.on('error', () => {});
    const status = await new Promise((resolve) => socket.once('unexpected-response', (_req, res) => resolve(res.statusCode)));
    socket.terminate();
    expect(status).toBe(400);
  });
});

describe('syncing', () => {
  it.each([1, 2, 3])('random concurrent edits over several documents converge (seed %i)', async (seed) => {
    const random = seededRandom(seed);
    const names = ['page:top', 'page:other', 'synced:s1', 'workspace'];
    const peers = await Promise.all([OWNER, MEMBER, MEMBER, OWNER, MEMBER].slice(0, 2 + (seed % 4)).map((user) => connect(user)));
    for (const peer of peers) await Promise.all(names.map((name) => peer.attach(name)));
    for (let round = 0; round < 60; round++) {
      const peer = peers[Math.floor(random() * peers.length)];
      const name = names[Math.floor(random() * names.length)];
      randomEdit(peer.entries.get(name)!.doc, random, `c${peers.indexOf(peer)}`);
      if (random() < 0.3) await new Promise((resolve) => setImmediate(resolve));
    }
    await converged(peers, names);
    // A late joiner and the stored log hold the same state.
    const late = await connect(OWNER);
    for (const name of names) {
      const doc = await late.attach(name);
      expect(contentOf(doc)).toEqual(contentOf(peers[0].entries.get(name)!.doc));
      await expect.poll(async () => contentOf(await storedDoc(storage, WS, name))).toEqual(contentOf(doc));
    }
  });

  it('sends a reconnecting client what it lacks and takes what it made offline', async () => {
    const a = await connect(OWNER);
    const docA = await a.attach('page:top');
    docA.getText('t').insert(0, 'online ');
    const offline = new Y.Doc();
    Y.applyUpdate(offline, Y.encodeStateAsUpdate(docA));
    offline.getText('t').insert(0, 'offline ');
    const b = await connect(MEMBER);
    await b.attach('page:top', offline);
    await a.waitFor(() => docA.getText('t').toString().includes('offline'));
    expect(offline.getText('t').toString()).toBe(docA.getText('t').toString());
  });

  it('stores an update before relaying it, and relays nothing it could not store', async () => {
    const a = await connect(OWNER);
    const b = await connect(MEMBER);
    const docA = await a.attach('page:top');
    const docB = await b.attach('page:top');
    storage.failAppends = true;
    docA.getText('t').insert(0, 'lost');
    const { code } = await a.closed;
    expect(code).toBe(1011);
    // The other peer still works and never saw the unstored change.
    storage.failAppends = false;
    const c = await connect(OWNER);
    const docC = await c.attach('page:top');
    docC.getText('t').insert(0, 'kept');
    await b.waitFor(() => docB.getText('t').toString() === 'kept');
    expect((await storedDoc(storage, WS, 'page:top')).getText('t').toString()).toBe('kept');
  });

  it('compacts a document after many appends and when it is unloaded, keeping its content', async () => {
    await server.close();
    server = await startTestServer({ storage, compactAfter: 10, unloadAfterMs: 50 });
    const a = await connect(OWNER);
    const doc = await a.attach('page:top');
    for (let i = 0; i < 35; i++) {
      doc.getText('t').insert(0, `${i},`);
      await new Promise((resolve) => setTimeout(resolve, 2));
    }
    const expected = doc.getText('t').toString();
    a.detach('page:top');
    await expect.poll(async () => (await storage.loadUpdates(WS, 'page:top')).length, { timeout: 5000 }).toBe(1);
    expect((await storedDoc(storage, WS, 'page:top')).getText('t').toString()).toBe(expected);
    const again = await a.attach('page:top', new Y.Doc());
    expect(again.getText('t').toString()).toBe(expected);
  });
});

describe('access', () => {
  const pageEdit = (doc: Y.Doc) => doc.getText('t').insert(0, 'x');
  const commentEdit = (doc: Y.Doc) => doc.getMap('comments').set('c1', 'hello');
  const cases: Array<[string, 'view' | 'comment', string, (doc: Y.Doc) => void, string | null]> = [
    ['a viewer editing the page', 'view', 'page:child', pageEdit, 'You can only view this page'],
    ['a viewer commenting', 'view', 'page:child', commentEdit, 'You can only view this page'],
    ['a viewer editing a page below the shared one', 'view', 'page:grandchild', pageEdit, 'You can only view this page'],
    ['a commenter editing the page', 'comment', 'page:child', pageEdit, 'You can only comment on this page'],
    ['a commenter commenting', 'comment', 'page:child', commentEdit, null],
    ['a guest changing the workspace', 'comment', 'workspace', pageEdit, 'Guests can’t change the workspace'],
  ];
  it.each(cases)('%s', async (_, guestLevel, name, edit, refusal) => {
    await server.close();
    await start({ guestLevel });
    const guest = await connect(GUEST);
    const member = await connect(MEMBER);
    const guestDoc = await guest.attach(name);
    const memberDoc = await member.attach(name);
    edit(guestDoc);
    // A member's later edit is the marker: once it is back, the guest's frame was handled. A guest sees
    // only the shared pages' records of the workspace, so there the marker is a shared page's title.
    if (name === 'workspace') memberDoc.getMap<Y.Map<unknown>>('pages').get('child')!.set('title', 'marked');
    else memberDoc.getArray('marker').push(['m']);
    const marked = () =>
      name === 'workspace' ? guestDoc.getMap<Y.Map<unknown>>('pages').get('child')?.get('title') === 'marked' : guestDoc.getArray('marker').length === 1;
    await guest.waitFor(marked);
    if (refusal) {
      await guest.waitFor(() => guest.denied.length > 0);
      expect(guest.denied).toEqual([{ doc: name, reason: refusal, refused: true }]);
      expect(memberDoc.getText('t').toString()).toBe('');
      expect(memberDoc.getMap('comments').size).toBe(0);
      const stored = await storedDoc(storage, WS, name);
      expect(stored.getText('t').toString()).toBe('');
      expect(stored.getMap('comments').size).toBe(0);
    } else {
      await member.waitFor(() => memberDoc.getMap('comments').get('c1') === 'hello');
      expect(guest.denied).toEqual([]);
      expect((await storedDoc(storage, WS, name)).getMap('comments').get('c1')).toBe('hello');
    }
  });

  it.each(['page:other', 'page:top', 'synced:s1', 'nonsense', 'page:../x'])('gives a guest nothing of %s', async (name) => {
    const owner = await connect(OWNER);
    if (name.startsWith('page:') && name !== 'page:../x') (await owner.attach(name)).getText('t').insert(0, 'secret');
    await expect.poll(async () => storage.appends).toBeGreaterThan(name.startsWith('page:') && name !== 'page:../x' ? 1 : 0);
    const guest = await connect(GUEST);
    const doc = await guest.attach(name);
    expect(guest.denied).toEqual([{ doc: name, reason: 'You don’t have access to this page', refused: false }]);
    expect(doc.getText('t').toString()).toBe('');
    expect(guest.entries.get(name)!.synced).toBe(false);
  });

  it('re-checks subscriptions when access changes, and tells every socket', async () => {
    const guest = await connect(GUEST);
    const owner = await connect(OWNER);
    const guestDoc = await guest.attach('page:grandchild');
    const ownerDoc = await owner.attach('page:grandchild');
    await storage.setAccess(WS, { pageId: 'child', principal: 'user', userId: GUEST, level: null });
    server.events.emit('access', WS);
    await guest.waitFor(() => guest.denied.length > 0 && guest.invalidations.length > 0);
    await owner.waitFor(() => owner.invalidations.length > 0);
    expect(guest.invalidations).toEqual(['access']);
    expect(owner.invalidations).toEqual(['access']);
    expect(guest.denied).toEqual([{ doc: 'page:grandchild', reason: 'You don’t have access to this page', refused: false }]);
    ownerDoc.getText('t').insert(0, 'after');
    owner.entries.get('page:grandchild')!.doc.getArray('marker').push(['m']);
    await expect.poll(async () => (await storedDoc(storage, WS, 'page:grandchild')).getArray('marker').length).toBe(1);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(guestDoc.getText('t').toString()).toBe('');
  });

  it('follows a page moved out from under the guest’s shared page', async () => {
    const guest = await connect(GUEST);
    const owner = await connect(OWNER);
    await guest.attach('page:grandchild');
    const tree = await owner.attach('workspace');
    (tree.getMap('pages').get('grandchild') as Y.Map<unknown>).set('parentId', 'other');
    await guest.waitFor(() => guest.denied.some((d) => d.doc === 'page:grandchild'));
  });
});

describe('workspace events', () => {
  it('closes a removed member’s sockets with 4003 and only theirs', async () => {
    const member = await connect(MEMBER);
    const owner = await connect(OWNER);
    await storage.removeMember(WS, MEMBER);
    server.events.emit('removed', WS, MEMBER);
    expect((await member.closed).code).toBe(4003);
    await owner.attach('page:top');
    expect(owner.socket.readyState).toBe(WebSocket.OPEN);
  });

  it('closes every socket of a deleted workspace with 4004', async () => {
    const peers = [await connect(MEMBER), await connect(OWNER), await connect(GUEST)];
    await storage.deleteWorkspace(WS);
    server.events.emit('deleted', WS);
    for (const peer of peers) expect((await peer.closed).code).toBe(4004);
    expect(await storage.documentNames(WS)).toEqual([]);
  });

  it('keeps nothing of an update that was being stored when the workspace was deleted', async () => {
    const owner = await connect(OWNER);
    const doc = await owner.attach('page:top');
    let openGate = () => {};
    storage.appendGate = new Promise((resolve) => (openGate = resolve));
    const errors = vi.spyOn(console, 'error');
    const appendsBefore = storage.appends;
    doc.getText('t').insert(0, 'late words');
    await expect.poll(() => storage.appends).toBe(appendsBefore + 1);
    await storage.deleteWorkspace(WS);
    server.events.emit('deleted', WS);
    expect((await owner.closed).code).toBe(4004);
    openGate();
    await expect.poll(() => storage.gatedAppends).toBe(1);
    storage.appendGate = null;
    // The append found no workspace and stored nothing; the hub takes that quietly (by the next turn of the loop).
    await new Promise((resolve) => setImmediate(resolve));
    expect(await storage.loadUpdates(WS, 'page:top')).toEqual([]);
    expect(errors).not.toHaveBeenCalled();
    errors.mockRestore();
  });

  it('tells only that user’s sockets about notifications', async () => {
    const member = await connect(MEMBER);
    const member2 = await connect(MEMBER);
    const owner = await connect(OWNER);
    server.events.emit('notifications', WS, MEMBER);
    await member.waitFor(() => member.invalidations.length === 1);
    await member2.waitFor(() => member2.invalidations.length === 1);
    await owner.attach('page:top');
    expect(member.invalidations).toEqual(['notifications']);
    expect(owner.invalidations).toEqual([]);
  });
});

describe('awareness', () => {
  const presence = (client: SyncTestClient, name: string) => {
    const awareness = new awarenessProtocol.Awareness(new Y.Doc());
    return { awareness, attached: client.attach(name, awareness.doc, awareness) };
  };

  it('relays presence and removes it when the socket closes', async () => {
    const a = await connect(OWNER);
    const b = await connect(MEMBER);
    const pa = presence(a, 'page:top');
    const pb = presence(b, 'page:top');
    await Promise.all([pa.attached, pb.attached]);
    pa.awareness.setLocalStateField('user', { id: OWNER });
    await b.waitFor(() => pb.awareness.getStates().get(pa.awareness.clientID)?.user?.id === OWNER);
    await a.close();
    await b.waitFor(() => !pb.awareness.getStates().has(pa.awareness.clientID));
    pb.awareness.destroy();
  });

  it('ignores a socket speaking for another socket’s client', async () => {
    const a = await connect(OWNER);
    const b = await connect(MEMBER);
    const c = await connect(MEMBER);
    const pa = presence(a, 'page:top');
    const pc = presence(c, 'page:top');
    await Promise.all([pa.attached, pc.attached, b.attach('page:top')]);
    pa.awareness.setLocalStateField('user', { id: OWNER });
    await c.waitFor(() => pc.awareness.getStates().get(pa.awareness.clientID)?.user?.id === OWNER);
    // b claims a's client id with a newer clock and a null state (a removal).
    const forged = awarenessProtocol.encodeAwarenessUpdate(pa.awareness, [pa.awareness.clientID], new Map());
    b.send(encodeFrame({ doc: 'page:top', type: 'awareness', data: forged }));
    pa.awareness.setLocalStateField('user', { id: OWNER, again: true });
    await c.waitFor(() => pc.awareness.getStates().get(pa.awareness.clientID)?.user?.again === true);
    pa.awareness.destroy();
    pc.awareness.destroy();
  });
});

describe('bad input', () => {
  it('ignores malformed frames and text messages, and keeps serving the socket', async () => {
    const a = await connect(OWNER);
    a.socket.send('hello');
    for (const junk of [[], [1], [255, 255, 255], [4, 112, 97, 103, 101, 0, 2, 3, 1, 2, 3]]) a.send(new Uint8Array(junk));
    // A sync frame whose update is not a Yjs update.
    a.send(encodeFrame({ doc: 'page:top', type: 'sync', step: 2, data: new Uint8Array([200, 1, 2, 3]) }));
    const doc = await a.attach('page:top');
    doc.getText('t').insert(0, 'fine');
    await expect.poll(async () => (await storedDoc(storage, WS, 'page:top')).getText('t').toString()).toBe('fine');
    expect(a.socket.readyState).toBe(WebSocket.OPEN);
  });

  it('closes with 1003 after repeated garbage and 1009 for an oversized frame', async () => {
    const a = await connect(OWNER);
    for (let i = 0; i < 25; i++) a.send(new Uint8Array([255]));
    expect((await a.closed).code).toBe(1003);
    const b = await connect(OWNER);
    b.send(new Uint8Array(10 * 1024 * 1024 + 1));
    expect((await b.closed).code).toBe(1009);
    const c = await connect(OWNER);
    expect(await c.attach('page:top')).toBeInstanceOf(Y.Doc);
  });

  it('a reader’s empty step 2 is no write and is not refused', async () => {
    const guest = await connect(GUEST);
    const owner = await connect(OWNER);
    (await owner.attach('page:child')).getText('t').insert(0, 'hi');
    const doc = await guest.attach('page:child');
    await guest.waitFor(() => doc.getText('t').toString() === 'hi');
    guest.detach('page:child');
    await guest.attach('page:child', doc);
    await owner.attach('page:top');
    expect(guest.denied).toEqual([]);
    expect(contains(doc, owner.entries.get('page:child')!.doc)).toBe(true);
  });
});
