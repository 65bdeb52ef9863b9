import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { WebSocket } from 'ws';
import * as Y from 'yjs';
import { GUEST, MEMBER, OWNER, REAL_CLIENT_ID, seedWorkspace, storedDoc, WS } from './testing/fixtures';
import { MemoryStorage } from './testing/memoryStorage';
import { SyncTestClient } from './testing/syncTestClient';
import { startTestServer, type TestServer } from './testing/testServer';

// The fixture's tree: top → child → grandchild, and other; the guest may view child (and so grandchild).
let storage: MemoryStorage;
let server: TestServer;
const clients: SyncTestClient[] = [];
/** Every byte each client received, to look for secrets in. */
const received = new Map<SyncTestClient, Buffer[]>();

async function connect(user: string): Promise<SyncTestClient> {
  const client = await SyncTestClient.connect(server.url(WS), { token: user });
  const frames: Buffer[] = [];
  client.socket.on('message', (data: Buffer) => frames.push(Buffer.from(data)));
  received.set(client, frames);
  clients.push(client);
  return client;
}

/** A real client's document with a fixed id just above the guest views' range. */
function realDoc(n: number): Y.Doc {
  const doc = new Y.Doc();
  doc.clientID = REAL_CLIENT_ID + n;
  return doc;
}

const pagesOf = (doc: Y.Doc) => doc.getMap<Y.Map<unknown>>('pages');
const keysOf = (map: { keys(): IterableIterator<string> }) => [...map.keys()].sort();
const titleOf = (doc: Y.Doc, id: string) => pagesOf(doc).get(id)?.get('title');
const heard = (client: SyncTestClient, secret: string) => Buffer.concat(received.get(client) ?? []).includes(secret);
const holds = (doc: Y.Doc, secret: string) => Buffer.from(Y.encodeStateAsUpdate(doc)).includes(secret);

/** The secrets the owner writes about pages the guest cannot open, and what it writes about the shared ones. */
function furnish(doc: Y.Doc): void {
  doc.transact(() => {
    pagesOf(doc).get('top')!.set('title', 'SECRET-TOP');
    pagesOf(doc).get('other')!.set('title', 'SECRET-OTHER');
    const props = new Y.Map<unknown>();
    pagesOf(doc).get('grandchild')!.set('props', props);
    props.set('status', 'open');
    const databases = doc.getMap<Y.Map<unknown>>('databases');
    for (const [id, host, name] of [
      ['db-shared', 'child', 'Shared tasks'],
      ['db-secret', 'other', 'SECRET-DB'],
    ]) {
      const entry = new Y.Map<unknown>();
      databases.set(id, entry);
      entry.set('id', id);
      entry.set('hostPageId', host);
      entry.set('name', name);
      const properties = new Y.Map<unknown>();
      entry.set('properties', properties);
      properties.set('title', { id: 'title', type: 'title', name: `${name} title` });
    }
    doc.getMap('reminders').set('r-shared', { id: 'r-shared', at: 1, label: 'Read it', pageId: 'grandchild', firedAt: null });
    doc.getMap('reminders').set('r-secret', { id: 'r-secret', at: 1, label: 'SECRET-REMINDER', pageId: 'top', firedAt: null });
    doc.getArray('inbox').push([{ id: 'i1', label: 'SECRET-INBOX', pageId: 'other' }]);
    doc.getMap('info').set('name', 'Team space');
  });
}

async function start(): Promise<void> {
  server = await startTestServer({ storage, unloadAfterMs: 50 });
}

beforeEach(async () => {
  storage = new MemoryStorage();
  await seedWorkspace(storage);
  await start();
  const owner = await connect(OWNER);
  furnish(await owner.attach('workspace', realDoc(1)));
  await expect.poll(async () => titleOf(await storedDoc(storage, WS, 'workspace'), 'other')).toBe('SECRET-OTHER');
});

afterEach(async () => {
  await Promise.all(clients.splice(0).map((c) => c.close()));
  received.clear();
  await server.close();
});

/** Tells the hub that access changed, and waits until it has reloaded it (the owner's socket hears of it). */
async function accessChanged(): Promise<void> {
  const watcher = clients.find((c) => c.socket.readyState === WebSocket.OPEN)!;
  const before = watcher.invalidations.length;
  server.events.emit('access', WS);
  await watcher.waitFor(() => watcher.invalidations.length > before);
}

async function shareWithGuest(pageId: string, level: 'view' | null, userId = GUEST): Promise<void> {
  await storage.setAccess(WS, { pageId, principal: 'user', userId, level });
  await accessChanged();
}

describe('a guest’s workspace document', () => {
  it('holds the shared page and the pages inside it, their databases and reminders, and nothing about other pages', async () => {
    const guest = await connect(GUEST);
    const doc = await guest.attach('workspace');
    expect(keysOf(pagesOf(doc))).toEqual(['child', 'grandchild']);
    expect(pagesOf(doc).get('grandchild')!.get('props')).toBeInstanceOf(Y.Map);
    expect(pagesOf(doc).get('grandchild')!.toJSON()).toMatchObject({ parentId: 'child', title: 'grandchild', props: { status: 'open' } });
    expect(keysOf(doc.getMap('databases'))).toEqual(['db-shared']);
    expect(doc.getMap('databases').toJSON()['db-shared'].properties.title.name).toBe('Shared tasks title');
    expect(keysOf(doc.getMap('reminders'))).toEqual(['r-shared']);
    expect(doc.getArray('inbox').length).toBe(0);
    expect(doc.getMap('info').get('name')).toBe('Team space');
    for (const secret of ['SECRET-TOP', 'SECRET-OTHER', 'SECRET-DB', 'SECRET-REMINDER', 'SECRET-INBOX']) {
      expect([secret, holds(doc, secret), heard(guest, secret)]).toEqual([secret, false, false]);
    }
  });

  it('follows edits: shared titles arrive, secret ones never do, and a moved page enters and leaves the view', async () => {
    const guest = await connect(GUEST);
    const member = await connect(MEMBER);
    const doc = await guest.attach('workspace');
    const real = await member.attach('workspace');
    pagesOf(real).get('other')!.set('title', 'SECRET-RENAMED');
    const framesBefore = received.get(guest)!.length;
    pagesOf(real).get('child')!.set('title', 'Handbook');
    await guest.waitFor(() => titleOf(doc, 'child') === 'Handbook');
    expect(heard(guest, 'SECRET-RENAMED')).toBe(false);
    // Only the changed field travels, not the page's whole record.
    const titleBytes = received.get(guest)!.slice(framesBefore).reduce((sum, frame) => sum + frame.length, 0);
    expect(titleBytes).toBeLessThan(80);

    pagesOf(real).get('other')!.set('parentId', 'child');
    await guest.waitFor(() => pagesOf(doc).has('other'));
    expect(titleOf(doc, 'other')).toBe('SECRET-RENAMED');
    expect(keysOf(doc.getMap('databases'))).toEqual(['db-secret', 'db-shared']);
    pagesOf(real).get('other')!.set('parentId', null);
    await guest.waitFor(() => !pagesOf(doc).has('other'));
    expect(keysOf(doc.getMap('databases'))).toEqual(['db-shared']);

    real.transact(() => pagesOf(real).delete('grandchild'));
    await guest.waitFor(() => !pagesOf(doc).has('grandchild'));
    expect(keysOf(doc.getMap('reminders'))).toEqual([]); // its page left the tree, and the view with it
  });

  it('gains a page shared later and loses one unshared, as deletions in the guest’s document', async () => {
    const guest = await connect(GUEST);
    const doc = await guest.attach('workspace');
    await shareWithGuest('other', 'view');
    await guest.waitFor(() => titleOf(doc, 'other') === 'SECRET-OTHER');
    expect(keysOf(doc.getMap('databases'))).toEqual(['db-secret', 'db-shared']);
    await shareWithGuest('child', null);
    await guest.waitFor(() => !pagesOf(doc).has('child'));
    expect(keysOf(pagesOf(doc))).toEqual(['other']);
    expect(keysOf(doc.getMap('databases'))).toEqual(['db-secret']);
    expect(keysOf(doc.getMap('reminders'))).toEqual([]);
  });

  it('refuses the guest’s edit, keeps it from everyone else and from storage', async () => {
    const guest = await connect(GUEST);
    const member = await connect(MEMBER);
    const doc = await guest.attach('workspace');
    const real = await member.attach('workspace');
    pagesOf(doc).get('child')!.set('title', 'Guest was here');
    await guest.waitFor(() => guest.denied.length > 0);
    expect(guest.denied).toEqual([{ doc: 'workspace', reason: 'Guests can’t change the workspace', refused: true }]);
    pagesOf(real).get('grandchild')!.set('title', 'marker');
    await guest.waitFor(() => titleOf(doc, 'grandchild') === 'marker');
    expect(titleOf(real, 'child')).toBe('child');
    expect(titleOf(await storedDoc(storage, WS, 'workspace'), 'child')).toBe('child');
  });

  it('keeps two sockets of one guest in step, and gives other guests their own view', async () => {
    await storage.setMember({ workspaceId: WS, userId: 'u-outsider', role: 'guest' });
    await shareWithGuest('other', 'view', 'u-outsider');
    const [one, two, outsider] = [await connect(GUEST), await connect(GUEST), await connect('u-outsider')];
    const [a, b, c] = await Promise.all([one.attach('workspace'), two.attach('workspace'), outsider.attach('workspace')]);
    expect([keysOf(pagesOf(a)), keysOf(pagesOf(b)), keysOf(pagesOf(c))]).toEqual([['child', 'grandchild'], ['child', 'grandchild'], ['other']]);
    await shareWithGuest('top', 'view');
    await one.waitFor(() => pagesOf(a).size === 3);
    await two.waitFor(() => pagesOf(b).size === 3);
    expect(heard(outsider, 'SECRET-TOP')).toBe(false);
  });
});

describe('a guest reconnecting', () => {
  /** A guest's client that keeps its document across sockets, as the app's local copy does. */
  async function reconnect(doc: Y.Doc): Promise<SyncTestClient> {
    const client = await connect(GUEST);
    await client.attach('workspace', doc);
    return client;
  }

  it('to a restarted server converges on the current view, with no stale, duplicate or resurrected records', async () => {
    const doc = new Y.Doc();
    const first = await reconnect(doc);
    expect(keysOf(pagesOf(doc))).toEqual(['child', 'grandchild']);
    await first.close();
    // While the guest is away: the server restarts (a fresh view under another client id), access and titles change.
    await Promise.all(clients.splice(0).map((c) => c.close()));
    await server.close();
    await start();
    const member = await connect(MEMBER);
    const real = await member.attach('workspace');
    pagesOf(real).get('child')!.set('title', 'Renamed while away');
    await shareWithGuest('child', null);
    await shareWithGuest('grandchild', 'view');
    await expect.poll(async () => titleOf(await storedDoc(storage, WS, 'workspace'), 'child')).toBe('Renamed while away');

    const second = await reconnect(doc);
    await second.waitFor(() => !pagesOf(doc).has('child'));
    const fresh = await connect(GUEST);
    const reference = await fresh.attach('workspace');
    expect(keysOf(pagesOf(doc))).toEqual(['grandchild']);
    expect(doc.getMap('pages').toJSON()).toEqual(reference.getMap('pages').toJSON());
    expect(doc.getMap('databases').toJSON()).toEqual(reference.getMap('databases').toJSON());
    expect(doc.getMap('reminders').toJSON()).toEqual(reference.getMap('reminders').toJSON());

    // Later changes keep both in step.
    pagesOf(real).get('grandchild')!.set('title', 'After');
    await second.waitFor(() => titleOf(doc, 'grandchild') === 'After');
    await fresh.waitFor(() => titleOf(reference, 'grandchild') === 'After');
    expect(second.denied).toEqual([]);
  });

  it('after being made a guest, loses the records of the pages it no longer sees', async () => {
    const doc = new Y.Doc();
    const asMember = await connect(MEMBER);
    await asMember.attach('workspace', doc);
    expect(titleOf(doc, 'other')).toBe('SECRET-OTHER');
    await storage.setMember({ workspaceId: WS, userId: MEMBER, role: 'guest' });
    await storage.setAccess(WS, { pageId: 'top', principal: 'user', userId: MEMBER, level: 'view' });
    server.events.emit('access', WS);
    expect((await asMember.closed).code).toBe(1012);
    const asGuest = await connect(MEMBER);
    await asGuest.attach('workspace', doc);
    await asGuest.waitFor(() => !pagesOf(doc).has('other'));
    expect(keysOf(pagesOf(doc))).toEqual(['child', 'grandchild', 'top']);
    expect(keysOf(doc.getMap('databases'))).toEqual(['db-shared']);
    expect(asGuest.denied).toEqual([]);
    expect(titleOf(await storedDoc(storage, WS, 'workspace'), 'other')).toBe('SECRET-OTHER');
  });

  it('once made a member, sends nothing that replaces or removes a real record', async () => {
    const kept = realDoc(2);
    const asGuest = await connect(GUEST);
    await asGuest.attach('workspace', kept);
    await shareWithGuest('other', 'view');
    await asGuest.waitFor(() => pagesOf(kept).has('other'));
    await shareWithGuest('child', null); // leaves deletions of child and grandchild in the guest's copy
    await asGuest.waitFor(() => !pagesOf(kept).has('child'));
    const member = await connect(MEMBER);
    const real = await member.attach('workspace', realDoc(3));
    pagesOf(real).get('other')!.set('title', 'Later');
    await asGuest.waitFor(() => titleOf(kept, 'other') === 'Later');

    await storage.setMember({ workspaceId: WS, userId: GUEST, role: 'member' });
    server.events.emit('access', WS);
    expect((await asGuest.closed).code).toBe(1012);
    const asMember = await connect(GUEST);
    await asMember.attach('workspace', kept);
    // Frames of one socket are handled in order: once this edit is stored, so is the copy the client sent before it.
    kept.getMap('info').set('marker', true);
    await expect.poll(async () => (await storedDoc(storage, WS, 'workspace')).getMap('info').get('marker')).toBe(true);
    for (const doc of [await storedDoc(storage, WS, 'workspace'), real, kept]) {
      expect(keysOf(pagesOf(doc))).toEqual(['child', 'grandchild', 'other', 'top']);
      expect(['child', 'other', 'top'].map((id) => titleOf(doc, id))).toEqual(['child', 'Later', 'SECRET-TOP']);
      expect(keysOf(doc.getMap('databases'))).toEqual(['db-secret', 'db-shared']);
      expect(keysOf(doc.getMap('reminders'))).toEqual(['r-secret', 'r-shared']);
    }
  });
});
