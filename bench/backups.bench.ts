import { it } from 'vitest';
import { strToU8, zipSync, type Zippable } from 'fflate';
import * as Y from 'yjs';
import { buildBackup, docEntry, type BackupApp } from '../core/backups/backups';
import type { StoredFile } from '../core/files/fileStore';
import { PrefsStore } from '../core/prefs/prefs';
import { createMemoryProvider } from '../core/storage/memoryProvider';
import { DocRegistry } from '../core/storage/registry';
import { WorkspaceStore } from '../core/workspace/store';
import { generateWorkspace, seededRandom, titleFrom } from './gen/workspace';

// A backup of a 10,000-page workspace with a few megabytes of attachments: the
// longest stretch the event loop was held (what a keystroke waits for at worst)
// and the total time, for the sliced builder beside everything zipped in one call.

const PAGES = 10_000;

function workspace(): BackupApp {
  const generated = generateWorkspace({ pages: PAGES, seed: 7 });
  const random = seededRandom(11);
  const pairs: [string, Uint8Array][] = [['workspace', Y.encodeStateAsUpdate(generated.doc)]];
  for (const id of generated.ids) {
    const page = new Y.Doc();
    const lines = page.getArray<string>('lines');
    for (let i = 0; i < 8; i++) lines.push([`${titleFrom(random)} ${titleFrom(random)} ${titleFrom(random)}`]);
    pairs.push([`page:${id}`, Y.encodeStateAsUpdate(page)]);
  }
  const registry = new DocRegistry(createMemoryProvider(pairs), 0);
  const files: StoredFile[] = [0, 1, 2].map((n) => {
    const bytes = new Uint8Array(1_500_000);
    for (let i = 0; i < bytes.length; i++) bytes[i] = (random() * 40) | 0; // compressible, like a scan
    return { id: `file00000000000${n}`, blob: new Blob([bytes]), name: `scan ${n}.bin`, type: 'application/octet-stream', size: bytes.length };
  });
  const backupFiles = { allFiles: async () => files, putFile: async () => undefined };
  const doc = registry.acquire('workspace').doc;
  return { registry, store: new WorkspaceStore(doc), files: backupFiles, prefs: new PrefsStore(null) };
}

let lastZipCall = 0;

/** The builder as it was: every document encoded and everything zipped in one synchronous call. */
async function oneCall(app: BackupApp): Promise<Uint8Array> {
  const { registry } = app;
  await registry.flushAll();
  const names = [...new Set([...(await registry.storedDocs()), 'workspace'])];
  const zip: Zippable = {};
  for (const name of names) {
    const wasOpen = registry.isOpen(name);
    zip[docEntry(name)] = await registry.with(name, (doc) => Y.encodeStateAsUpdate(doc));
    if (!wasOpen) registry.close(name);
  }
  const listed = [];
  for (const file of await app.files!.allFiles()) {
    zip[`files/${file.id}`] = new Uint8Array(await file.blob.arrayBuffer());
    listed.push({ id: file.id, name: file.name, type: file.type, size: file.size, path: `files/${file.id}` });
  }
  const manifest = { format: 'workspace-backup', version: 1, createdAt: Date.now(), workspace: app.store.name(), docs: names, files: listed };
  zip['manifest.json'] = strToU8(JSON.stringify(manifest, null, 2));
  const t0 = performance.now();
  const bytes = zipSync(zip, { level: 6 });
  lastZipCall = performance.now() - t0;
  return bytes;
}

/** Runs the job while a task on every turn of the event loop notes the longest gap between turns. */
async function measure(job: () => Promise<Uint8Array>): Promise<{ total: number; longest: number; size: number }> {
  let longest = 0;
  let last = performance.now();
  let running = true;
  const turn = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (running) setImmediate(turn);
  };
  setImmediate(turn);
  const t0 = performance.now();
  const bytes = await job();
  const total = performance.now() - t0;
  running = false;
  turn();
  return { total, longest, size: bytes.length };
}

const ms = (v: number) => `${v.toFixed(1)} ms`;

it(`backup of a ${PAGES.toLocaleString('en')}-page workspace: longest stretch and total time`, async () => {
  const app = workspace();
  await app.registry.acquire('workspace').ready;
  const zipCalls: number[] = [];
  const rows: [string, Awaited<ReturnType<typeof measure>>][] = [];
  for (let rep = 0; rep < 3; rep++) {
    rows.push(['one call', await measure(() => oneCall(app))]);
    zipCalls.push(lastZipCall);
    rows.push(['in slices', await measure(() => buildBackup(app))]);
  }
  const best = (label: string) => {
    const runs = rows.filter(([l]) => l === label).map(([, r]) => r);
    return { total: Math.min(...runs.map((r) => r.total)), longest: Math.min(...runs.map((r) => r.longest)), size: runs[0].size };
  };
  const old = best('one call');
  const sliced = best('in slices');
  console.log(`one call : longest stretch ${ms(old.longest)}, total ${ms(old.total)}, ${(old.size / 1e6).toFixed(2)} MB`);
  // Memory storage answers without a task, so there the one-call path also holds the loop while it
  // loads every page; the window's storage yields between reads, which leaves the zip call itself.
  console.log(`one call : of which the zip call alone ${ms(Math.min(...zipCalls))}`);
  console.log(`in slices: longest stretch ${ms(sliced.longest)}, total ${ms(sliced.total)}, ${(sliced.size / 1e6).toFixed(2)} MB`);
  console.log(`longest stretch ${(old.longest / sliced.longest).toFixed(1)}× shorter (${(Math.min(...zipCalls) / sliced.longest).toFixed(1)}× beside the zip call alone); total time ${(sliced.total / old.total).toFixed(2)}× the one-call path`);
});
