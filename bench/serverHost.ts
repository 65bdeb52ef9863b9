/**
 * The server side of the sync benchmark, in its own process so its memory is
 * its own: "hub {data folder}" runs the sync hub over SQLite (token = user id
 * stands in for sessions, checked once per connection); "bare" runs a plain
 * y-protocols relay over the same frames, with no storage and no access
 * checks. GET /memory answers the process's memory after a collection.
 */
import http from 'node:http';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import { runInNewContext } from 'node:vm';
import { setFlagsFromString } from 'node:v8';
import { WebSocketServer, type WebSocket } from 'ws';
import * as Y from 'yjs';
import { SqliteStorage } from '../server/src/storage/sqlite';
import { decodeFrame, encodeFrame } from '../core/shared/syncFrames';
import { startTestServer } from '../server/src/sync/testing/testServer';

setFlagsFromString('--expose-gc');
const gc = runInNewContext('gc') as () => void;

const memory = (res: http.ServerResponse) => {
  gc();
  const { rss, heapUsed } = process.memoryUsage();
  res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify({ rss, heapUsed }));
};

/** The floor: documents in memory, step 1 answered, updates applied and relayed; nothing else. */
function bareRelay(): Promise<number> {
  const server = http.createServer((req, res) => (req.url === '/memory' ? memory(res) : res.writeHead(404).end()));
  const wss = new WebSocketServer({ server, perMessageDeflate: false, handleProtocols: () => 'tesk' });
  const docs = new Map<string, { doc: Y.Doc; peers: Set<WebSocket> }>();
  const room = (name: string) => {
    let entry = docs.get(name);
    if (!entry) {
      const doc = new Y.Doc();
      const peers = new Set<WebSocket>();
      doc.on('update', (update: Uint8Array, origin: unknown) => {
        const frame = encodeFrame({ doc: name, type: 'sync', step: 2, data: update });
        for (const peer of peers) if (peer !== origin) peer.send(frame);
      });
      entry = { doc, peers };
      docs.set(name, entry);
    }
    return entry;
  };
  wss.on('connection', (socket) => {
    socket.on('message', (data: Buffer) => {
      const frame = decodeFrame(new Uint8Array(data.buffer, data.byteOffset, data.byteLength));
      if (!frame || frame.type !== 'sync') return;
      const { doc, peers } = room(frame.doc);
      peers.add(socket);
      if (frame.step === 0) {
        socket.send(encodeFrame({ doc: frame.doc, type: 'sync', step: 1, data: Y.encodeStateAsUpdate(doc, frame.data) }));
      } else {
        Y.applyUpdate(doc, frame.data, socket);
      }
    });
    socket.on('close', () => {
      for (const { peers } of docs.values()) peers.delete(socket);
    });
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as AddressInfo;
      process.stdout.write(`memory ${port}\n`);
      resolve(port);
    }),
  );
}

async function hub(folder: string): Promise<number> {
  const storage = new SqliteStorage(join(folder, 'tesk.sqlite'));
  await storage.init();
  await storage.createUser({ id: 'bench', email: 'bench@example.com', name: 'Bench', passwordHash: 'x', createdAt: 0 });
  await storage.createWorkspace({ id: 'bench-ws', name: 'Bench', createdAt: 0 }, 'bench');
  const server = await startTestServer({ storage });
  // The memory figure is served beside the hub on a port of its own.
  const side = http.createServer((_req, res) => memory(res));
  await new Promise<void>((resolve) => side.listen(0, '127.0.0.1', () => resolve()));
  process.stdout.write(`memory ${(side.address() as AddressInfo).port}\n`);
  return server.port;
}

const [mode, folder] = process.argv.slice(2);
const port = mode === 'hub' ? await hub(folder) : await bareRelay();
process.stdout.write(`listening ${port}\n`);
process.on('SIGTERM', () => process.exit(0));
