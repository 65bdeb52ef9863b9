import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { it } from 'vitest';
import * as Y from 'yjs';
import { startServerProcess, type ServerProcess } from '../server/src/sync/testing/serverProcess';
import { SyncTestClient } from '../server/src/sync/testing/syncTestClient';

// Sync server figures: many clients editing, the time from one client's update to the others' copies, and
// the server's memory; the hub (SQLite, access checks, stored before relayed) beside a bare y-protocols relay
// over the same sockets and frames, each server in its own process.

interface Figures {
  updatesPerSecond: number;
  median: number;
  p99: number;
  rss: number;
  heap: number;
}

const quantile = (sorted: number[], q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const mb = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;

async function run(kind: 'hub' | 'bare', docs: number, perDoc: number, updates: number, intervalMs: number): Promise<Figures> {
  const folder = mkdtempSync(join(tmpdir(), 'tesk-syncbench-'));
  let host: ServerProcess | null = null;
  const clients: SyncTestClient[] = [];
  try {
    host = await startServerProcess('bench/serverHost.ts', kind === 'hub' ? ['hub', folder] : ['bare']);
    const memoryPort = Number(/memory (\d+)/.exec(host.output())?.[1] ?? host.port);
    const latencies: number[] = [];
    let delivered = 0;
    const docsOf: Y.Doc[] = [];
    for (let d = 0; d < docs; d++) {
      for (let c = 0; c < perDoc; c++) {
        const client = await SyncTestClient.connect(`ws://127.0.0.1:${host.port}/sync/bench-ws`, { token: 'bench' });
        clients.push(client);
        const doc = await client.attach(`page:d${d}`);
        doc.getMap<number>('sent').observe((event, transaction) => {
          if (transaction.origin !== client) return; // only what came from the server
          const now = performance.now();
          for (const key of event.keysChanged) {
            latencies.push(now - (event.target as Y.Map<number>).get(key)!);
            delivered++;
          }
        });
        docsOf.push(doc);
      }
    }
    const expected = docs * perDoc * updates * (perDoc - 1);
    const t0 = performance.now();
    await Promise.all(
      docsOf.map(async (doc, index) => {
        // Spread the clients' starts so they do not all type in the same millisecond.
        await new Promise((resolve) => setTimeout(resolve, (index * intervalMs) / docsOf.length));
        for (let i = 0; i < updates; i++) {
          doc.transact(() => {
            doc.getText('t').insert(0, 'x');
            doc.getMap<number>('sent').set(`${index}-${i}`, performance.now());
          });
          await new Promise((resolve) => setTimeout(resolve, intervalMs));
        }
      }),
    );
    const deadline = Date.now() + 120_000;
    while (delivered < expected && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 5));
    const seconds = (performance.now() - t0) / 1000;
    if (delivered < expected) console.log(`[bench] ${kind}: only ${delivered} of ${expected} deliveries arrived`);
    const memory = (await (await fetch(`http://127.0.0.1:${memoryPort}/memory`)).json()) as { rss: number; heapUsed: number };
    latencies.sort((a, b) => a - b);
    return {
      updatesPerSecond: (docs * perDoc * updates) / seconds,
      median: quantile(latencies, 0.5),
      p99: quantile(latencies, 0.99),
      rss: memory.rss,
      heap: memory.heapUsed,
    };
  } finally {
    await Promise.all(clients.map((c) => c.close()));
    await host?.stop();
    rmSync(folder, { recursive: true, force: true });
  }
}

function report(title: string, hub: Figures, bare: Figures) {
  const ratio = (a: number, b: number) => `${(a / b).toFixed(2)}×`;
  console.log(`\n${title}`);
  console.table({
    'updates per second': { hub: hub.updatesPerSecond.toFixed(0), bare: bare.updatesPerSecond.toFixed(0), ratio: ratio(hub.updatesPerSecond, bare.updatesPerSecond) },
    'median update → others (ms)': { hub: hub.median.toFixed(2), bare: bare.median.toFixed(2), ratio: ratio(hub.median, bare.median) },
    'p99 update → others (ms)': { hub: hub.p99.toFixed(2), bare: bare.p99.toFixed(2), ratio: ratio(hub.p99, bare.p99) },
    'server RSS': { hub: mb(hub.rss), bare: mb(bare.rss), ratio: ratio(hub.rss, bare.rss) },
    'server heap': { hub: mb(hub.heap), bare: mb(bare.heap), ratio: ratio(hub.heap, bare.heap) },
  });
}

it('50 clients editing one document', async () => {
  const hub = await run('hub', 1, 50, 40, 10);
  const bare = await run('bare', 1, 50, 40, 10);
  report('50 clients, one document, 40 updates each every 10 ms', hub, bare);
});

it('500 clients across 100 documents', async () => {
  const hub = await run('hub', 100, 5, 20, 25);
  const bare = await run('bare', 100, 5, 20, 25);
  report('500 clients over 100 documents (5 each), 20 updates each every 25 ms', hub, bare);
});
