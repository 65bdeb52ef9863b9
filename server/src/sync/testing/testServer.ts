/**
 * A bare HTTP server carrying only the sync hub, for tests and benchmarks:
 * the bearer token offered as "tesk.{token}" is the user id, a stand-in for
 * the real accounts. Listens on a free loopback port.
 */
import http from 'node:http';
import type { AddressInfo } from 'node:net';
import { ServerEvents } from '../../events';
import type { Storage } from '../../storage/types';
import { attachSync } from '../attach';
import type { SyncBus } from '../bus';

export interface TestServer {
  readonly url: (workspaceId: string) => string;
  readonly events: ServerEvents;
  readonly port: number;
  close(): Promise<void>;
}

export async function startTestServer(options: {
  storage: Storage;
  bus?: SyncBus;
  compactAfter?: number;
  unloadAfterMs?: number;
}): Promise<TestServer> {
  const { storage } = options;
  const server = http.createServer((_req, res) => res.writeHead(404).end());
  const events = new ServerEvents();
  const sync = attachSync({
    storage,
    events,
    server,
    bus: options.bus,
    compactAfter: options.compactAfter,
    unloadAfterMs: options.unloadAfterMs,
    authenticate: async (req) => {
      const header = String(req.headers['sec-websocket-protocol'] ?? '');
      const token = header
        .split(',')
        .map((p) => p.trim())
        .find((p) => p.startsWith('tesk.'));
      return token ? storage.userById(token.slice(5)) : null;
    },
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const port = (server.address() as AddressInfo).port;
  return {
    port,
    events,
    url: (workspaceId) => `ws://127.0.0.1:${port}/sync/${encodeURIComponent(workspaceId)}`,
    async close() {
      await sync.close();
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
}
