import { describe, expect, it, vi } from 'vitest';
import { strToU8, zipSync } from 'fflate';
import * as Y from 'yjs';
import { PrefsStore } from '../prefs/prefs';
import { createMemoryProvider } from '../storage/memoryProvider';
import { DocRegistry } from '../storage/registry';
import { WorkspaceStore } from '../workspace/store';
import type { StoredFile } from '../files/fileStore';
import { buildBackup, NOT_A_ZIP } from './backups';
import { BAD_FILE_IN_BACKUP, fileTooLarge, notEnoughSpace, restoreBackup, type RestoreApp } from './restore';

/** A workspace on memory storage holding the page "Still here" and one file. */
async function makeApp(quota: number | null = null) {
  const provider = createMemoryProvider();
  const registry = new DocRegistry(provider, 0);
  const doc = await registry.acquire('workspace').ready;
  const store = new WorkspaceStore(doc);
  store.createPage({ title: 'Still here' });
  const stored = new Map<string, StoredFile>();
  const put = (id: string, r: { blob: Blob; name?: string; type?: string }) =>
    void stored.set(id, { id, blob: r.blob, name: r.name ?? id, type: r.type ?? '', size: r.blob.size });
  put('kept000000000001', { blob: new Blob([new Uint8Array(8)]), name: 'kept.bin' });
  const files = {
    allFiles: async () => [...stored.values()],
    putFile: async (id: string, r: { blob: Blob; name?: string; type?: string }) => put(id, r),
    putFiles: vi.fn(async (records: readonly { id: string; blob: Blob; name?: string; type?: string }[]) => {
      for (const r of records) put(r.id, r);
    }),
  };
  const app: RestoreApp = {
    registry,
    store,
    files,
    prefs: new PrefsStore(null),
    estimate: async () => (quota === null ? null : { usage: 100, quota }),
  };
  return { app, registry, store, stored, files, provider };
}

/** The page titles and file ids a fresh window would see. */
async function whatIsStored(b: Awaited<ReturnType<typeof makeApp>>) {
  const reopened = new DocRegistry(b.provider, 0);
  const titles = new WorkspaceStore(await reopened.acquire('workspace').ready).allPages().map((p) => p.title);
  return { titles, files: [...b.stored.keys()].sort() };
}

const zip = (entries: Record<string, string | Uint8Array>) =>
  zipSync(Object.fromEntries(Object.entries(entries).map(([k, v]) => [k, typeof v === 'string' ? strToU8(v) : v])));
const manifest = (files: object[]) =>
  JSON.stringify({ format: 'workspace-backup', version: 1, createdAt: 1, workspace: 'W', docs: ['workspace'], files });
const restored = (() => {
  const doc = new Y.Doc();
  new WorkspaceStore(doc).createPage({ title: 'From the backup' });
  return Y.encodeStateAsUpdate(doc);
})();
/** The zip with one entry's uncompressed size in the central directory changed to `size`. */
function declareSize(bytes: Uint8Array, entry: string, size: number): Uint8Array {
  const out = bytes.slice();
  const view = new DataView(out.buffer);
  const name = strToU8(entry);
  for (let i = 0; i + 46 <= out.length; i++) {
    if (view.getUint32(i, true) !== 0x02014b50) continue;
    const length = view.getUint16(i + 28, true);
    if (length === name.length && out.subarray(i + 46, i + 46 + length).every((c, k) => c === name[k])) {
      view.setUint32(i + 24, size, true);
      return out;
    }
  }
  throw new Error(`no entry ${entry}`);
}
const file = (id: string, size: number, name = 'photo.jpg') => ({ id, name, type: 'image/jpeg', size });

describe('a restore checks the whole backup before it replaces anything', () => {
  const good = zip({
    'manifest.json': manifest([file('new0000000000001', 4)]),
    'docs/workspace.yjs': restored,
    'files/new0000000000001': new Uint8Array([1, 2, 3, 4]),
  });

  it.each([
    [
      'a file id that climbs out of its folder',
      zip({ 'manifest.json': manifest([file('../../evil', 1)]), 'docs/workspace.yjs': restored, 'files/../../evil': new Uint8Array([1]) }),
      BAD_FILE_IN_BACKUP,
    ],
    ['a truncated zip', good.slice(0, Math.floor(good.length * 0.6)), NOT_A_ZIP],
    [
      'a file whose manifest says it is over 200 MB',
      zip({ 'manifest.json': manifest([file('big0000000000001', 210 * 1024 * 1024, 'huge.mov')]), 'docs/workspace.yjs': restored, 'files/big0000000000001': new Uint8Array([1]) }),
      fileTooLarge('huge.mov'),
    ],
    [
      'a file whose bytes are not the size the manifest gives',
      zip({ 'manifest.json': manifest([file('odd0000000000001', 9)]), 'docs/workspace.yjs': restored, 'files/odd0000000000001': new Uint8Array([1, 2]) }),
      "The backup is damaged (photo.jpg can't be read).",
    ],
    [
      'a damaged page after a good workspace',
      zip({
        'manifest.json': JSON.stringify({ format: 'workspace-backup', version: 1, docs: ['workspace', 'page:x'], files: [file('new0000000000001', 1)] }),
        'docs/workspace.yjs': restored,
        'docs/page%3Ax.yjs': new Uint8Array([255, 1, 2]),
        'files/new0000000000001': new Uint8Array([1]),
      }),
      "The backup is damaged (page:x can't be read).",
    ],
  ])('refuses %s, leaving documents and files as they were', async (_label, bytes, message) => {
    const b = await makeApp();
    await expect(restoreBackup(b.app, bytes)).rejects.toThrow(message);
    expect(b.files.putFiles).not.toHaveBeenCalled();
    expect(await whatIsStored(b)).toEqual({ titles: ['Still here'], files: ['kept000000000001'] });
  });

  it('refuses a file the zip says is over 200 MB without inflating it, whatever the manifest says', async () => {
    const b = await makeApp();
    const bytes = declareSize(
      zipSync({
        'manifest.json': strToU8(manifest([file('big0000000000002', 1, 'movie.mp4')])),
        'docs/workspace.yjs': restored,
        // Stored, not deflated: the zip's own ratio check would refuse a deflated entry first.
        'files/big0000000000002': [new Uint8Array([1]), { level: 0 }],
      }),
      'files/big0000000000002',
      210 * 1024 * 1024,
    );
    await expect(restoreBackup(b.app, bytes)).rejects.toThrow(fileTooLarge('movie.mp4'));
    expect(await whatIsStored(b)).toEqual({ titles: ['Still here'], files: ['kept000000000001'] });
  });

  it.each([
    ['refuses files beyond the space left', 100 + 3, notEnoughSpace(4, 3)],
    ['restores files that fit', 100 + 4, null],
  ])('%s', async (_label, quota, message) => {
    const b = await makeApp(quota);
    if (message) {
      await expect(restoreBackup(b.app, good)).rejects.toThrow(message);
      expect(await whatIsStored(b)).toEqual({ titles: ['Still here'], files: ['kept000000000001'] });
    } else {
      await restoreBackup(b.app, good);
      expect(await whatIsStored(b)).toEqual({ titles: ['From the backup'], files: ['kept000000000001', 'new0000000000001'] });
    }
  });

  it('counts a file that replaces one of the same id only by what it adds', async () => {
    const b = await makeApp(100);
    const again = await buildBackup(b.app); // the same file, already stored
    await expect(restoreBackup(b.app, again)).resolves.toBeUndefined();
  });

  it('leaves the workspace and its open documents working when the documents cannot be replaced', async () => {
    const b = await makeApp();
    b.provider.replaceAll = () => Promise.reject(new Error('Quota exceeded'));
    const doc = (await b.registry.acquire('workspace').ready) as Y.Doc;
    await expect(restoreBackup(b.app, good)).rejects.toThrow('Quota exceeded');
    expect(b.registry.isOpen('workspace')).toBe(true);
    new WorkspaceStore(doc).createPage({ title: 'Typed after' });
    expect((await whatIsStored(b)).titles.sort()).toEqual(['Still here', 'Typed after']);
  });
});
