import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createPostgresBus } from './postgresBus';
import { PostgresStorage } from './postgres';
import { runStorageConformance } from './storage.conformance';
import { startPgCluster, type PgCluster } from './testing/pgCluster';
import type { BusMessage } from '../sync/bus';
import { WorkspaceGoneError } from './types';

let cluster: Promise<PgCluster> | null = null;
let databases = 0;
const clusterOnce = () => (cluster ??= startPgCluster());
const freshDatabase = async () => (await clusterOnce()).createDatabase(`conformance_${++databases}`);

afterAll(async () => {
  if (cluster) await (await cluster).stop();
});

runStorageConformance('postgres', async () => {
  const url = await freshDatabase();
  let current = new PostgresStorage(url);
  return {
    storage: current,
    reopen: async () => {
      await current.close();
      current = new PostgresStorage(url);
      await current.init();
      return current;
    },
    cleanup: () => current.close(),
  };
});

describe('PostgreSQL with several processes', () => {
  let url: string;
  let a: PostgresStorage;
  let b: PostgresStorage;
  beforeAll(async () => {
    url = await freshDatabase();
    a = new PostgresStorage(url);
    b = new PostgresStorage(url);
    await Promise.all([a.init(), b.init()]); // two starts at once must not race on the schema
    await a.createUser({ id: 'u', email: 'u@example.com', name: 'U', passwordHash: 'x', createdAt: 0 });
    await a.createWorkspace({ id: 'w', name: 'W', createdAt: 0 }, 'u');
  });
  afterAll(async () => {
    await a?.close();
    await b?.close();
  });

  it('gives concurrent appends from two stores distinct seqs in commit order', async () => {
    const appended = await Promise.all(
      Array.from({ length: 60 }, (_, i) => (i % 2 ? a : b).appendUpdate('w', 'page:p', new Uint8Array([i]))),
    );
    expect(new Set(appended).size).toBe(60);
    const records = await b.loadUpdates('w', 'page:p');
    expect(records.map((r) => r.seq)).toEqual([...appended].sort((x, y) => x - y));
    for (const r of records) expect(appended[r.update[0]]).toBe(r.seq);
  });

  it('leaves no document behind when a workspace is deleted while two stores append to it', async () => {
    for (let round = 0; round < 8; round++) {
      const id = `gone-${round}`;
      await a.createWorkspace({ id, name: 'Short-lived', createdAt: 0 }, 'u');
      const append = (i: number) =>
        (i % 2 ? a : b).appendUpdate(id, `page:p${i % 3}`, new Uint8Array([i])).then(
          () => 'stored',
          (error: unknown) => (error instanceof WorkspaceGoneError ? 'gone' : Promise.reject(error)),
        );
      // Appends queued before the deletion, beside it and after it.
      const appends = Array.from({ length: 12 }, (_, i) => append(i));
      const deleted = b.deleteWorkspace(id);
      appends.push(...Array.from({ length: 12 }, (_, i) => append(12 + i)));
      const outcomes = await Promise.all(appends);
      await deleted;
      expect(outcomes.every((o) => o === 'stored' || o === 'gone')).toBe(true);
      expect(await a.documentNames(id)).toEqual([]);
      for (const n of [0, 1, 2]) expect(await b.loadUpdates(id, `page:p${n}`)).toEqual([]);
    }
  });

  it('keeps appends made while another store compacts', async () => {
    const before = await a.loadUpdates('w', 'page:q');
    for (let i = 0; i < 5; i++) await a.appendUpdate('w', 'page:q', new Uint8Array([1, i]));
    const merged = await a.loadUpdates('w', 'page:q');
    const upTo = merged[merged.length - 1].seq;
    const [, late] = await Promise.all([a.compactUpdates('w', 'page:q', new Uint8Array([9]), upTo), b.appendUpdate('w', 'page:q', new Uint8Array([2]))]);
    const records = await b.loadUpdates('w', 'page:q');
    expect(before).toEqual([]);
    expect(records).toEqual([
      { seq: upTo, update: new Uint8Array([9]) },
      { seq: late, update: new Uint8Array([2]) },
    ]);
  });

  it('carries bus messages to the other process only, large updates by seq', async () => {
    const busA = await createPostgresBus(url);
    const busB = await createPostgresBus(url);
    const gotA: BusMessage[] = [];
    const gotB: BusMessage[] = [];
    busA.subscribe((m) => gotA.push(m));
    busB.subscribe((m) => gotB.push(m));
    const big = new Uint8Array(20_000).fill(3);
    await busA.publish({ kind: 'update', workspaceId: 'w', docName: 'page:p', seq: 7, update: new Uint8Array([1, 2]) });
    await busA.publish({ kind: 'update', workspaceId: 'w', docName: 'page:p', seq: 8, update: big });
    await busA.publish({ kind: 'awareness', workspaceId: 'w', docName: 'page:p', update: new Uint8Array([5]) });
    await busA.publish({ kind: 'event', event: 'removed', workspaceId: 'w', userId: 'u' });
    await expect.poll(() => gotB.length).toBe(4);
    expect(gotB).toEqual([
      { kind: 'update', workspaceId: 'w', docName: 'page:p', seq: 7, update: new Uint8Array([1, 2]) },
      { kind: 'update', workspaceId: 'w', docName: 'page:p', seq: 8, update: undefined },
      { kind: 'awareness', workspaceId: 'w', docName: 'page:p', update: new Uint8Array([5]) },
      { kind: 'event', event: 'removed', workspaceId: 'w', userId: 'u' },
    ]);
    expect(gotA).toEqual([]);
    await busA.close();
    await busB.close();
  });
});

describe('the bus after its connection drops', () => {
  it('listens again and asks for a resync', async () => {
    const url = await freshDatabase();
    const bus = await createPostgresBus(url);
    const other = await createPostgresBus(url);
    const got: BusMessage[] = [];
    bus.subscribe((m) => got.push(m));
    const admin = new PostgresStorage(url);
    await admin.pool.query(`SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND query = 'LISTEN tesk_sync' AND pid <> pg_backend_pid()`);
    await expect.poll(() => got.filter((m) => m.kind === 'resync').length, { timeout: 10_000 }).toBeGreaterThan(0);
    await other.publish({ kind: 'event', event: 'access', workspaceId: 'w' });
    await expect.poll(() => got.some((m) => m.kind === 'event'), { timeout: 10_000 }).toBe(true);
    await Promise.all([bus.close(), other.close(), admin.close()]);
  });
});
