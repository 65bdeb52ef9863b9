import { describe, expect, it } from 'vitest';
import { strToU8, unzipSync, zipSync } from 'fflate';
import * as Y from 'yjs';
import { PrefsStore } from '../prefs/prefs';
import { createMemoryProvider } from '../storage/memoryProvider';
import { DocRegistry } from '../storage/registry';
import { WorkspaceStore } from '../workspace/store';
import type { StoredFile } from '../files/fileStore';
import {
  backUpNow,
  backupFileName,
  backupSize,
  buildBackup,
  deleteBackup,
  docEntry,
  listBackups,
  NEWER_BACKUP,
  NO_MANIFEST,
  NOT_A_ZIP,
  readManifest,
  scheduledBackup,
  WEEKLY_MS,
  type BackupApp,
} from './backups';
import { restoreBackup } from './restore';

/** A workspace on memory storage, with files and preferences of its own. */
async function makeApp(clock = { t: 1_700_000_000_000 }) {
  const provider = createMemoryProvider();
  const registry = new DocRegistry(provider, 0);
  const doc = await registry.acquire('workspace').ready;
  const store = new WorkspaceStore(doc);
  const stored = new Map<string, StoredFile>();
  const files = {
    allFiles: async () => [...stored.values()],
    putFile: async (id: string, r: { blob: Blob; name?: string; type?: string; size?: number }) => {
      stored.set(id, { id, blob: r.blob, name: r.name ?? id, type: r.type ?? '', size: r.size ?? r.blob.size });
    },
  };
  const prefs = new PrefsStore(null);
  const app: BackupApp = { registry, store, files, prefs, now: () => clock.t };
  return { app, registry, store, stored, files, prefs, clock, provider };
}

const text = (registry: DocRegistry, name: string) => registry.with(name, (d) => d.getText('t').toString());

describe('building and restoring a backup', () => {
  it('holds every stored document and file, and a restore brings them all back', async () => {
    const a = await makeApp();
    a.store.name('Studio');
    const page = a.store.createPage({ title: 'Plans' });
    await a.registry.with(`page:${page.id}`, (d) => d.getText('t').insert(0, 'hello'));
    await new Promise((resolve) => setTimeout(resolve, 5)); // the page closes after its grace period
    expect(a.registry.isOpen(`page:${page.id}`)).toBe(false);
    await a.files.putFile('file000000000001', { blob: new Blob([new Uint8Array([1, 2, 3])]), name: 'a.bin', type: 'application/octet-stream', size: 3 });
    const bytes = await buildBackup(a.app);

    const manifest = readManifest(bytes);
    expect(manifest).toMatchObject({ format: 'workspace-backup', version: 1, createdAt: a.clock.t, workspace: 'Studio' });
    expect([...manifest.docs].sort()).toEqual([`page:${page.id}`, 'workspace'].sort());
    expect(manifest.files).toEqual([{ id: 'file000000000001', name: 'a.bin', type: 'application/octet-stream', size: 3, path: 'files/file000000000001' }]);
    expect(Object.keys(unzipSync(bytes))).toContain(`docs/page%3A${page.id}.yjs`);
    // Reading every page must not keep them all open afterwards.
    expect(a.registry.isOpen(`page:${page.id}`)).toBe(false);

    const b = await makeApp();
    b.store.createPage({ title: 'Will be replaced' });
    await restoreBackup(b.app, bytes);
    const reopened = new DocRegistry(b.provider, 0);
    const store = new WorkspaceStore(await reopened.acquire('workspace').ready);
    expect(store.allPages().map((p) => p.title)).toEqual(['Plans']);
    expect(store.name()).toBe('Studio');
    expect(await text(reopened, `page:${page.id}`)).toBe('hello');
    expect([...b.stored.values()].map((f) => [f.id, f.name, f.size])).toEqual([['file000000000001', 'a.bin', 3]]);
  });

  it('backs up the workspace document of a workspace that never stored anything else', async () => {
    const a = await makeApp();
    expect(readManifest(await buildBackup(a.app)).docs).toEqual(['workspace']);
  });

  const zip = (entries: Record<string, string | Uint8Array>) =>
    zipSync(Object.fromEntries(Object.entries(entries).map(([k, v]) => [k, typeof v === 'string' ? strToU8(v) : v])));
  const manifest = (over: object) => JSON.stringify({ format: 'workspace-backup', version: 1, createdAt: 1, workspace: 'W', docs: ['workspace'], files: [], ...over });
  const state = Y.encodeStateAsUpdate(new Y.Doc());

  it.each([
    ['not a zip', new Uint8Array([1, 2, 3, 4]), NOT_A_ZIP],
    ['no manifest', zip({ 'docs/workspace.yjs': state }), NO_MANIFEST],
    ['a manifest that is no JSON', zip({ 'manifest.json': '{oops' }), NO_MANIFEST],
    ['a newer version', zip({ 'manifest.json': manifest({ version: 2 }) }), NEWER_BACKUP],
    ['another format', zip({ 'manifest.json': manifest({ format: 'something-else' }) }), NEWER_BACKUP],
    ['a listed document without its entry', zip({ 'manifest.json': manifest({ docs: ['workspace', 'page:x'] }), 'docs/workspace.yjs': state }), 'The backup is incomplete (missing page:x).'],
    ['a damaged document', zip({ 'manifest.json': manifest({}), 'docs/workspace.yjs': new Uint8Array([255, 1, 2]) }), 'The backup is damaged (workspace can\'t be read).'],
    ['no workspace document', zip({ 'manifest.json': manifest({ docs: [] }) }), 'The backup is incomplete (missing workspace).'],
  ])('refuses %s before replacing anything', async (_label, bytes, message) => {
    const b = await makeApp();
    b.store.createPage({ title: 'Still here' });
    await b.registry.flushAll();
    await expect(restoreBackup(b.app, bytes)).rejects.toThrow(message);
    const reopened = new DocRegistry(b.provider, 0);
    const store = new WorkspaceStore(await reopened.acquire('workspace').ready);
    expect(store.allPages().map((p) => p.title)).toEqual(['Still here']);
  });

  it('reads file entries only from their own place, whatever path the manifest names', async () => {
    const b = await makeApp();
    const bytes = zip({
      'manifest.json': manifest({ files: [{ id: 'f1', name: 'n', type: 't', size: 1, path: 'docs/workspace.yjs' }, { id: 'f2', name: 'gone', type: 't', size: 1 }] }),
      'docs/workspace.yjs': state,
      'files/f1': new Uint8Array([7]),
    });
    await restoreBackup(b.app, bytes);
    expect([...b.stored.keys()]).toEqual(['f1']);
    expect(new Uint8Array(await b.stored.get('f1')!.blob.arrayBuffer())).toEqual(new Uint8Array([7]));
  });
});

const sameBytes = (x: Uint8Array | undefined, y: Uint8Array | undefined) =>
  x !== undefined && y !== undefined && x.length === y.length && x.every((v, i) => v === y[i]);

/** The backup as it was built before it was cut into slices: everything zipped in one call. */
async function oneCallBackup(app: BackupApp): Promise<Uint8Array> {
  const names = [...new Set([...(await app.registry.storedDocs()), 'workspace'])];
  const entries: Record<string, Uint8Array> = {};
  for (const name of names) entries[docEntry(name)] = await app.registry.with(name, (doc) => Y.encodeStateAsUpdate(doc));
  const files = [];
  for (const file of await app.files!.allFiles()) {
    entries[`files/${file.id}`] = new Uint8Array(await file.blob.arrayBuffer());
    files.push({ id: file.id, name: file.name, type: file.type, size: file.size, path: `files/${file.id}` });
  }
  const manifest = { format: 'workspace-backup', version: 1, createdAt: app.now!(), workspace: app.store.name(), docs: names, files };
  entries['manifest.json'] = strToU8(JSON.stringify(manifest, null, 2));
  return zipSync(entries, { level: 6 });
}

describe('building a backup in slices', () => {
  const PAGES = 150;

  /** A workspace of many pages with text, an empty file and one large enough to take many chunks. */
  async function manyPages() {
    const a = await makeApp();
    a.store.name('Archive');
    for (let i = 0; i < PAGES; i++) {
      const page = a.store.createPage({ title: `Page ${i}` });
      await a.registry.with(`page:${page.id}`, (d) => d.getText('t').insert(0, `notes for page ${i} `.repeat(20)));
    }
    const big = new Uint8Array(700_000);
    for (let i = 0; i < big.length; i++) big[i] = (i * 2_654_435_761) >>> 24;
    await a.files.putFile('file000000000001', { blob: new Blob([big]), name: 'scan.bin', type: 'application/octet-stream', size: big.length });
    await a.files.putFile('file000000000002', { blob: new Blob([]), name: 'empty.txt', type: 'text/plain', size: 0 });
    await a.registry.flushAll();
    return { ...a, big };
  }

  it.each([
    ['with no time left in any slice, after every document and chunk', 0, PAGES + 11],
    ['with all the time in the world, never', Infinity, 0],
  ])('gives the window back %s', async (_label, budget, atLeast) => {
    const a = await manyPages();
    let pauses = 0;
    const bytes = await buildBackup(a.app, { budget, pause: async () => void pauses++ });
    if (budget === Infinity) expect(pauses).toBe(0);
    else expect(pauses).toBeGreaterThanOrEqual(atLeast);
    expect(readManifest(bytes).docs).toHaveLength(PAGES + 1);
  });

  it('pauses on a real clock once a slice has used its budget', async () => {
    const a = await manyPages();
    const clock = { t: 0 };
    let pauses = 0;
    // Every reading of the clock stands for a millisecond of work.
    await buildBackup(a.app, { budget: 8, clock: () => clock.t++, pause: async () => void pauses++ });
    expect(pauses).toBeGreaterThanOrEqual(Math.floor(clock.t / 10));
    expect(pauses).toBeLessThan(clock.t / 4);
  });

  it('holds the same manifest, documents and files as a backup zipped in one call, and restores them', async () => {
    const a = await manyPages();
    const sliced = unzipSync(await buildBackup(a.app, { budget: 0, pause: () => Promise.resolve() }));
    const whole = unzipSync(await oneCallBackup(a.app));
    expect(Object.keys(sliced)).toEqual(Object.keys(whole));
    expect(Object.keys(whole).filter((name) => !sameBytes(sliced[name], whole[name]))).toEqual([]);
    expect(sameBytes(sliced['files/file000000000001'], a.big)).toBe(true);

    const b = await makeApp();
    await restoreBackup(b.app, await buildBackup(a.app));
    const reopened = new DocRegistry(b.provider, 0);
    const differ: string[] = [];
    for (const name of readManifest(await oneCallBackup(a.app)).docs) {
      const restored = await reopened.with(name, (d) => Y.encodeStateAsUpdate(d));
      if (!sameBytes(restored, whole[docEntry(name)])) differ.push(name);
    }
    expect(differ).toEqual([]);
    expect(sameBytes(new Uint8Array(await b.stored.get('file000000000001')!.blob.arrayBuffer()), a.big)).toBe(true);
    expect(b.stored.get('file000000000002')!.size).toBe(0);
  });
});

describe('saved backups and the schedule', () => {
  it('keeps the newest backups up to the number kept, and remembers when the last was made', async () => {
    for (const old of await listBackups()) await deleteBackup(old.id);
    const a = await makeApp();
    a.prefs.set({ backupKeep: 3 });
    const made = [];
    for (let i = 0; i < 4; i++) {
      a.clock.t += 1000;
      made.push(await backUpNow(a.app));
    }
    const kept = await listBackups();
    expect(kept.map((b) => b.id)).toEqual([made[3].id, made[2].id, made[1].id]);
    expect(a.prefs.get().lastBackupAt).toBe(a.clock.t);
    expect(readManifest(new Uint8Array(await kept[0].data.arrayBuffer())).workspace).toBe('My workspace');
    // The safety copy before a restore keeps at least three.
    await backUpNow(a.app, Math.max(1, 3));
    expect(await listBackups()).toHaveLength(3);
    await backUpNow(a.app, 0);
    expect(await listBackups()).toHaveLength(1);
  });

  it.each([
    ['off', null, false],
    ['daily', null, true],
    ['weekly', 6 * 86_400_000, false],
    ['weekly', WEEKLY_MS, true],
    ['daily', 86_399_999, false],
  ] as const)('with the schedule %s and the last backup %s ms ago, backs up: %s', async (schedule, ago, due) => {
    const a = await makeApp();
    const now = a.clock.t;
    a.prefs.set({ backupSchedule: schedule, lastBackupAt: ago === null ? null : now - ago });
    expect(await scheduledBackup(a.app, now)).toBe(due);
    expect(a.prefs.get().lastBackupAt).toBe(due ? now : ago === null ? null : now - ago);
  });
});

describe('names and sizes', () => {
  it('names a downloaded backup by the universal date', () => {
    expect(backupFileName('Studio', Date.UTC(2026, 11, 31, 23, 30))).toBe('Studio backup 2026-12-31.workspace.zip');
  });
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1_048_575, '1024 KB'],
    [1_572_864, '1.5 MB'],
    [1_073_741_824, '1.00 GB'],
  ])('%i bytes read %s', (bytes, shown) => {
    expect(backupSize(bytes)).toBe(shown);
  });
});
