/**
 * Starts the Tesk server: `npx tsx server/src/main.ts --port 8787 --data server-data`
 * (or the environment variables PORT and DATA); `--postgres URL` (TESK_POSTGRES_URL)
 * keeps the data in PostgreSQL instead of SQLite. It listens on 127.0.0.1 only;
 * put a TLS proxy in front of it to serve others.
 */
import { mkdirSync } from 'node:fs';
import type http from 'node:http';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createServer } from './app';
import { authenticateRequest } from './auth';
import type { ServerEvents } from './events';
import { SqliteStorage } from './storage/sqlite';
import type { Storage, UserRecord } from './storage/types';
import type { SyncBus } from './sync/bus';

interface SyncModule {
  attachSync(deps: {
    storage: Storage;
    events: ServerEvents;
    authenticate: (req: http.IncomingMessage) => Promise<UserRecord | null>;
    server: http.Server;
    bus?: SyncBus;
  }): { close(): Promise<void> };
}

function option(name: string, env: string | undefined, fallback: string): string {
  const i = process.argv.indexOf(`--${name}`);
  return (i >= 0 ? process.argv[i + 1] : undefined) || env || fallback;
}

/** The sync hub, when its module is part of this build. */
async function loadSync(): Promise<SyncModule | null> {
  const specifier = './sync/index.js';
  try {
    const mod = (await import(specifier)) as Partial<SyncModule>;
    return typeof mod.attachSync === 'function' ? (mod as SyncModule) : null;
  } catch (error) {
    if ((error as { code?: string }).code === 'ERR_MODULE_NOT_FOUND') return null;
    throw error;
  }
}

async function main() {
  const port = Number(option('port', process.env.PORT, '8787'));
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error(`Not a port: ${port}`);
  const dataDir = resolve(option('data', process.env.DATA, 'server-data'));
  mkdirSync(dataDir, { recursive: true });
  const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
  const staticDir = option('static', process.env.TESK_STATIC, join(root, 'dist-server'));
  const fetchAllow = (process.env.TESK_ALLOW_FETCH_HOST ?? '').split(',').map((s) => s.trim()).filter(Boolean);

  // With a PostgreSQL database several processes can serve one team; they keep in step over LISTEN/NOTIFY.
  const databaseUrl = option('postgres', process.env.TESK_POSTGRES_URL, '');
  let bus: SyncBus | undefined;
  let storage: Storage;
  if (databaseUrl) {
    const { PostgresStorage } = await import('./storage/postgres');
    const { createPostgresBus } = await import('./storage/postgresBus');
    storage = new PostgresStorage(databaseUrl);
    await storage.init();
    bus = await createPostgresBus(databaseUrl);
  } else {
    storage = new SqliteStorage(join(dataDir, 'tesk.sqlite'));
    await storage.init();
  }
  const trustProxy = process.env.TESK_TRUST_PROXY === '1';
  const server = createServer({ storage, dataDir, staticDir, fetchAllow, trustProxy });
  const sync = await loadSync();
  const hub = sync?.attachSync({ storage, events: server.events, authenticate: (req) => authenticateRequest(storage, req), server, bus }) ?? null;
  if (!hub) console.warn('[server] no sync hub in this build: WebSocket connections are refused');

  await new Promise<void>((done) => server.listen(port, '127.0.0.1', done));
  const address = server.address();
  const where = databaseUrl ? 'data in PostgreSQL' : `data in ${dataDir}`;
  console.info(`[server] Tesk server on http://127.0.0.1:${typeof address === 'object' && address ? address.port : port} (${where})`);

  let stopping = false;
  const stop = async () => {
    if (stopping) return;
    stopping = true;
    await hub?.close();
    await new Promise<void>((done) => server.close(() => done()));
    await bus?.close();
    await storage.close();
    process.exit(0);
  };
  process.on('SIGINT', () => void stop());
  process.on('SIGTERM', () => void stop());
}

main().catch((error: unknown) => {
  console.error('[server] could not start:', error instanceof Error ? error.message : error);
  process.exit(1);
});
