/**
 * The full server (HTTP API, accounts and the sync hub) over PostgreSQL as its
 * own process, like `main.ts --postgres` but with a compaction threshold a
 * test can lower, so compactions race with another process's appends.
 * Arguments: the connection string, optionally "--compact-after N". Prints
 * "listening {port}" once it serves.
 */
import { createServer } from '../../app';
import { authenticateRequest } from '../../auth';
import { PostgresStorage } from '../../storage/postgres';
import { createPostgresBus } from '../../storage/postgresBus';
import { attachSync } from '../attach';

const [connectionString, ...rest] = process.argv.slice(2);
const compactAt = rest.indexOf('--compact-after');
const storage = new PostgresStorage(connectionString);
await storage.init();
const bus = await createPostgresBus(connectionString);
const server = createServer({ storage, staticDir: null });
const sync = attachSync({
  storage,
  bus,
  events: server.events,
  server,
  authenticate: (req) => authenticateRequest(storage, req),
  compactAfter: compactAt >= 0 ? Number(rest[compactAt + 1]) : undefined,
});
await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = server.address();
process.stdout.write(`listening ${typeof address === 'object' && address ? address.port : 0}\n`);

const stop = async () => {
  await sync.close();
  server.closeAllConnections();
  await new Promise<void>((resolve) => server.close(() => resolve()));
  await bus.close();
  await storage.close();
  process.exit(0);
};
process.on('SIGTERM', () => void stop());
process.on('SIGINT', () => void stop());
