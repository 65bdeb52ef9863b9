import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, expect, it } from 'vitest';
import * as Y from 'yjs';
import { contains, contentOf, randomEdit, seededRandom } from './testing/fixtures';
import { startServerProcess, type ServerProcess } from './testing/serverProcess';
import { SyncTestClient } from './testing/syncTestClient';

// The real server as its own process on SQLite, killed outright while a client streams edits.
const processes: ServerProcess[] = [];
const clients: SyncTestClient[] = [];
let dir = '';

afterEach(async () => {
  await Promise.all(clients.splice(0).map((c) => c.close()));
  await Promise.all(processes.splice(0).map((p) => p.stop('SIGKILL')));
  if (dir) rmSync(dir, { recursive: true, force: true });
});

async function serve(): Promise<ServerProcess> {
  const server = await startServerProcess('server/src/main.ts', ['--port', '0', '--data', dir]);
  processes.push(server);
  return server;
}

async function api(port: number, path: string, body: unknown, token?: string): Promise<Record<string, unknown>> {
  const response = await fetch(`http://127.0.0.1:${port}${path}`, {
    method: 'POST',
    headers: {
      'content-type': 'application/json',
      'x-tesk-request': '1',
      'x-tesk-client': 'desktop',
      ...(token ? { authorization: `Bearer ${token}` } : {}),
    },
    body: JSON.stringify(body),
  });
  expect(response.status).toBe(200);
  return (await response.json()) as Record<string, unknown>;
}

const NAMES = ['workspace', 'page:alpha', 'page:beta'];

it('a client that reconnects after the server was killed loses nothing the server acknowledged', async () => {
  dir = mkdtempSync(join(tmpdir(), 'tesk-crash-'));
  const first = await serve();
  const signedUp = await api(first.port, '/api/auth/register', { email: 'kim@example.com', name: 'Kim', password: 'correct horse battery' });
  const token = String(signedUp.token);
  const workspaceId = String((await api(first.port, '/api/workspaces', { name: 'Crash' }, token)).id);
  const url = (port: number) => `ws://127.0.0.1:${port}/sync/${encodeURIComponent(workspaceId)}`;
  const connect = async (port: number) => {
    const client = await SyncTestClient.connect(url(port), { token });
    clients.push(client);
    return client;
  };

  const writer = await connect(first.port);
  const observer = await connect(first.port);
  const writerDocs = await Promise.all(NAMES.map((name) => writer.attach(name)));
  const observerDocs = await Promise.all(NAMES.map((name) => observer.attach(name)));
  let seen = 0;
  for (const doc of observerDocs) doc.on('update', () => seen++);

  // The writer streams edits; the server is killed once the observer has seen a few hundred.
  const random = seededRandom(23);
  let streaming = true;
  const stream = (async () => {
    while (streaming) {
      randomEdit(writerDocs[Math.floor(random() * NAMES.length)], random, 'w');
      await new Promise((resolve) => setTimeout(resolve, 1));
    }
  })();
  await observer.waitFor(() => seen >= 300, 30_000);
  await first.stop('SIGKILL');
  // What the observer holds came only from the server: everything the server acknowledged.
  const acknowledged = observerDocs.map((doc) => Y.encodeStateAsUpdate(doc));
  await Promise.all([writer.closed, observer.closed]);
  streaming = false;
  await stream;

  const second = await serve();
  const fresh = await connect(second.port);
  const freshDocs = await Promise.all(NAMES.map((name) => fresh.attach(name)));
  NAMES.forEach((name, i) => {
    const acked = new Y.Doc();
    Y.applyUpdate(acked, acknowledged[i]);
    expect(contains(freshDocs[i], acked), `${name} keeps what was acknowledged`).toBe(true);
  });

  // The writer comes back with its edits the server never took, and everyone ends equal.
  const back = await connect(second.port);
  await Promise.all(NAMES.map((name, i) => back.attach(name, writerDocs[i])));
  await expect
    .poll(() => NAMES.every((_, i) => JSON.stringify(contentOf(freshDocs[i])) === JSON.stringify(contentOf(writerDocs[i]))), { timeout: 20_000 })
    .toBe(true);
  expect(second.output()).not.toMatch(/damaged|could not/);
});
