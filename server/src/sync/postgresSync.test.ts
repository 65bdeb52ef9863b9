import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import * as encoding from 'lib0/encoding';
import * as awarenessProtocol from 'y-protocols/awareness';
import * as Y from 'yjs';
import { encodeFrame } from '../../../core/shared/syncFrames';
import { PostgresStorage } from '../storage/postgres';
import { startPgCluster, type PgCluster } from '../storage/testing/pgCluster';
import { contentOf, randomEdit, seededRandom, storedDoc, workspaceUpdate } from './testing/fixtures';
import { startServerProcess, type ServerProcess } from './testing/serverProcess';
import { SyncTestClient } from './testing/syncTestClient';

// Two server processes over one PostgreSQL, clients split between them, as behind a load balancer.
let cluster: PgCluster;
let databaseUrl: string;
let dataDir = '';
const servers: ServerProcess[] = [];
const clients: SyncTestClient[] = [];

beforeAll(async () => {
  cluster = await startPgCluster();
  databaseUrl = await cluster.createDatabase('two_servers');
  const setup = new PostgresStorage(databaseUrl);
  await setup.init();
  await setup.close();
  // One process is the server as shipped; the other compacts after every 20 appends, while the first appends.
  dataDir = mkdtempSync(join(tmpdir(), 'tesk-two-'));
  servers.push(
    ...(await Promise.all([
      startServerProcess('server/src/main.ts', ['--port', '0', '--data', dataDir, '--postgres', databaseUrl]),
      startServerProcess('server/src/sync/testing/childServer.ts', [databaseUrl, '--compact-after', '20']),
    ])),
  );
});

afterAll(async () => {
  await Promise.all(clients.splice(0).map((c) => c.close()));
  await Promise.all(servers.splice(0).map((s) => s.stop()));
  await cluster?.stop();
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

async function api(port: number, path: string, body: unknown, token?: string): Promise<Record<string, unknown>> {
  const response = await fetch(`http://127.0.0.1:${port}${path}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', 'x-tesk-request': '1', 'x-tesk-client': 'desktop', ...(token ? { authorization: `Bearer ${token}` } : {}) },
    body: JSON.stringify(body),
  });
  expect(response.status).toBe(200);
  return (await response.json()) as Record<string, unknown>;
}

const NAMES = ['workspace', 'page:one', 'page:two', 'synced:block'];

it.each([5, 8])('random concurrent edits converge across two server processes (seed %i)', async (seed) => {
  const [a, b] = servers;
  const email = `lee${seed}@example.com`;
  const token = String((await api(a.port, '/api/auth/register', { email, name: 'Lee', password: 'correct horse battery' })).token);
  const workspaceId = String((await api(b.port, '/api/workspaces', { name: 'Two' }, token)).id);
  const peers: SyncTestClient[] = [];
  for (let i = 0; i < 4; i++) {
    const server = servers[i % 2];
    const peer = await SyncTestClient.connect(`ws://127.0.0.1:${server.port}/sync/${encodeURIComponent(workspaceId)}`, { token });
    peers.push(peer);
    clients.push(peer);
    for (const name of NAMES) await peer.attach(name);
  }
  const random = seededRandom(seed);
  for (let round = 0; round < 150; round++) {
    const peer = peers[Math.floor(random() * peers.length)];
    randomEdit(peer.entries.get(NAMES[Math.floor(random() * NAMES.length)])!.doc, random, `p${peers.indexOf(peer)}`);
    if (random() < 0.3) await new Promise((resolve) => setTimeout(resolve, 1));
  }
  // A large edit goes over the bus by its seq, and the other process reads it from the table.
  peers[0].entries.get('page:one')!.doc.getText('big').insert(0, 'x'.repeat(20_000));
  const same = () =>
    NAMES.every((name) => {
      const first = JSON.stringify([contentOf(peers[0].entries.get(name)!.doc), peers[0].entries.get(name)!.doc.getText('big').length]);
      return peers.every((p) => JSON.stringify([contentOf(p.entries.get(name)!.doc), p.entries.get(name)!.doc.getText('big').length]) === first);
    });
  await expect.poll(same, { timeout: 30_000, interval: 50 }).toBe(true);
  const storage = new PostgresStorage(databaseUrl);
  for (const name of NAMES) {
    await expect.poll(async () => contentOf(await storedDoc(storage, workspaceId, name))).toEqual(contentOf(peers[0].entries.get(name)!.doc));
  }
  await storage.close();
});

it('relays presence across the processes', async () => {
  const [a, b] = servers;
  const token = String((await api(a.port, '/api/auth/register', { email: 'pia@example.com', name: 'Pia', password: 'correct horse battery' })).token);
  const workspaceId = String((await api(a.port, '/api/workspaces', { name: 'Presence' }, token)).id);
  const open = async (port: number) => {
    const client = await SyncTestClient.connect(`ws://127.0.0.1:${port}/sync/${encodeURIComponent(workspaceId)}`, { token });
    clients.push(client);
    const awareness = new awarenessProtocol.Awareness(new Y.Doc());
    await client.attach('page:here', awareness.doc, awareness);
    return { client, awareness };
  };
  const one = await open(a.port);
  const two = await open(b.port);
  one.awareness.setLocalStateField('user', { id: 'pia' });
  await expect.poll(() => two.awareness.getStates().get(one.awareness.clientID)?.user?.id).toBe('pia');
  await one.client.close();
  await expect.poll(() => two.awareness.getStates().has(one.awareness.clientID)).toBe(false);
  one.awareness.destroy();
  two.awareness.destroy();
});

it('passes presence of many people at once across the processes, and refuses an oversized state everywhere', async () => {
  const [a, b] = servers;
  const token = String((await api(a.port, '/api/auth/register', { email: 'ola@example.com', name: 'Ola', password: 'correct horse battery' })).token);
  const workspaceId = String((await api(a.port, '/api/workspaces', { name: 'Crowd' }, token)).id);
  const open = async (port: number) => {
    const client = await SyncTestClient.connect(`ws://127.0.0.1:${port}/sync/${encodeURIComponent(workspaceId)}`, { token });
    clients.push(client);
    const awareness = new awarenessProtocol.Awareness(new Y.Doc());
    await client.attach('page:crowd', awareness.doc, awareness);
    return { client, awareness };
  };
  const [sender, here, there] = [await open(a.port), await open(a.port), await open(b.port)];
  // One frame carrying several people whose states together are larger than one message between processes.
  const e = encoding.createEncoder();
  const states: Array<[number, string]> = [
    [101, 'a'.repeat(3000)],
    [102, 'b'.repeat(3000)],
    [103, 'c'.repeat(3000)],
    [104, 'd'.repeat(5000)],
  ];
  encoding.writeVarUint(e, states.length);
  for (const [clientId, note] of states) {
    encoding.writeVarUint(e, clientId);
    encoding.writeVarUint(e, 1);
    encoding.writeVarString(e, JSON.stringify({ user: { id: 'ola' }, note }));
  }
  sender.client.send(encodeFrame({ doc: 'page:crowd', type: 'awareness', data: encoding.toUint8Array(e) }));
  const seen = (peer: { awareness: awarenessProtocol.Awareness }) => [101, 102, 103, 104].filter((id) => peer.awareness.getStates().has(id));
  await expect.poll(() => seen(there), { timeout: 10_000 }).toEqual([101, 102, 103]);
  expect(seen(here)).toEqual([101, 102, 103]);
  for (const peer of [sender, here, there]) peer.awareness.destroy();
});

it('closes sockets on the other process when the workspace is deleted through this one', async () => {
  const [a, b] = servers;
  const token = String((await api(a.port, '/api/auth/register', { email: 'dee@example.com', name: 'Dee', password: 'correct horse battery' })).token);
  const workspaceId = String((await api(a.port, '/api/workspaces', { name: 'Doomed' }, token)).id);
  const client = await SyncTestClient.connect(`ws://127.0.0.1:${b.port}/sync/${encodeURIComponent(workspaceId)}`, { token });
  clients.push(client);
  await client.attach('page:x');
  const response = await fetch(`http://127.0.0.1:${a.port}/api/workspaces/${encodeURIComponent(workspaceId)}`, {
    method: 'DELETE',
    headers: { 'x-tesk-request': '1', authorization: `Bearer ${token}` },
  });
  expect(response.status).toBe(200);
  expect((await client.closed).code).toBe(4004);
});

it('gives a guest moving between the processes one view of the shared pages, without stale or doubled records', async () => {
  const [a, b] = servers;
  const register = async (name: string) =>
    String((await api(a.port, '/api/auth/register', { email: `${name}@example.com`, name, password: 'correct horse battery' })).token);
  const [ownerToken, guestToken] = [await register('olive'), await register('gus')];
  const workspaceId = String((await api(a.port, '/api/workspaces', { name: 'Guests' }, ownerToken)).id);
  const url = (port: number) => `ws://127.0.0.1:${port}/sync/${encodeURIComponent(workspaceId)}`;
  const open = async (port: number, token: string, doc = new Y.Doc()) => {
    const client = await SyncTestClient.connect(url(port), { token });
    clients.push(client);
    await client.attach('workspace', doc);
    return { client, doc };
  };
  const owner = await open(a.port, ownerToken);
  Y.applyUpdate(owner.doc, workspaceUpdate([['shared', null], ['inner', 'shared'], ['private', null]]));
  const pages = owner.doc.getMap<Y.Map<unknown>>('pages');
  pages.get('private')!.set('title', 'SECRET-PLAN');
  const storage = new PostgresStorage(databaseUrl);
  await expect.poll(async () => (await storedDoc(storage, workspaceId, 'workspace')).getMap('pages').size).toBe(3);
  await storage.close();
  const invite = await api(b.port, `/api/workspaces/${workspaceId}/invites`, { role: 'guest', pageId: 'shared', level: 'view' }, ownerToken);
  await api(b.port, `/api/invites/${String(invite.token)}/accept`, {}, guestToken);

  const kept = new Y.Doc(); // the guest's local copy, kept across sockets
  const first = await open(a.port, guestToken, kept);
  expect([...kept.getMap('pages').keys()].sort()).toEqual(['inner', 'shared']);
  await first.client.close();
  pages.get('shared')!.set('title', 'Renamed');
  pages.get('inner')!.set('parentId', 'private'); // leaves the guest's view
  const second = await open(b.port, guestToken, kept);
  const titleOf = (doc: Y.Doc, id: string) => doc.getMap<Y.Map<unknown>>('pages').get(id)?.get('title');
  await second.client.waitFor(() => titleOf(kept, 'shared') === 'Renamed' && !kept.getMap('pages').has('inner'));
  const fresh = await Promise.all([open(a.port, guestToken), open(b.port, guestToken)]);
  for (const { doc } of fresh) expect(doc.getMap('pages').toJSON()).toEqual(kept.getMap('pages').toJSON());
  pages.get('shared')!.set('title', 'Again');
  for (const { client, doc } of [second, ...fresh]) await client.waitFor(() => titleOf(doc, 'shared') === 'Again');
  expect([...kept.getMap('pages').keys()]).toEqual(['shared']);
  expect(Buffer.from(Y.encodeStateAsUpdate(kept)).includes('SECRET-PLAN')).toBe(false);
  expect([second, ...fresh].flatMap(({ client }) => client.denied)).toEqual([]);
});
