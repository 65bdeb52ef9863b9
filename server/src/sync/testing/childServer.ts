/**
 * A sync server run as its own process by tests (`tsx childServer.ts`), so a
 * test can kill it outright or run two side by side. Arguments: the storage
 * ("postgres {connection string}" or "sqlite {data folder}") and optional
 * "--compact-after N". Prints "listening {port}" once it serves.
 */
import type { Storage } from '../../storage/types';
import type { SyncBus } from '../bus';
import { startTestServer } from './testServer';

async function open(kind: string, target: string): Promise<{ storage: Storage; bus?: SyncBus }> {
  if (kind === 'postgres') {
    const { PostgresStorage } = await import('../../storage/postgres');
    const { createPostgresBus } = await import('../../storage/postgresBus');
    return { storage: new PostgresStorage(target), bus: await createPostgresBus(target) };
  }
  if (kind === 'sqlite') {
    const { openSqliteStorage } = await import('./sqliteStorage');
    return { storage: await openSqliteStorage(target) };
  }
  throw new Error(`unknown storage ${kind}`);
}

const [kind, target, ...rest] = process.argv.slice(2);
const compactAt = rest.indexOf('--compact-after');
const { storage, bus } = await open(kind, target);
await storage.init();
const server = await startTestServer({ storage, bus, compactAfter: compactAt >= 0 ? Number(rest[compactAt + 1]) : undefined });
process.stdout.write(`listening ${server.port}\n`);

const stop = async () => {
  await server.close();
  await bus?.close();
  await storage.close();
  process.exit(0);
};
process.on('SIGTERM', () => void stop());
process.on('SIGINT', () => void stop());
