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
