import { afterEach, describe, expect, it, vi } from 'vitest';
import { openDB } from 'idb';
import {
  BAD_FILE_ID,
  FileStore,
  fileNameFromDisposition,
  isSafeFileAddress,
  MAX_FILE_BYTES,
  NOT_FOUND,
  NO_SPACE,
  SAVE_FAILED,
  readBytes,
  TOO_LARGE,
  type FileServerRequest,
  type FileStoreOptions,
} from './fileStore';
import { mediaKindFor, mediaTypeFor } from './mediaTypes';
import { PENDING_KEY, readPending, type PendingStorage } from './pendingUploads';
import { formatBytes, storageEstimate } from './storageEstimate';

// Node's own Blob: a DOM-library Blob comes back empty from fake-indexeddb.
const NodeBlob = globalThis.Blob;

let dbCount = 0;
const opened: FileStore[] = [];

function memoryStorage(initial?: string): PendingStorage & { data: Map<string, string> } {
  const data = new Map<string, string>();
  if (initial !== undefined) data.set(PENDING_KEY, initial);
  return {
    data,
    getItem: (k) => data.get(k) ?? null,
    setItem: (k, v) => void data.set(k, v),
    removeItem: (k) => void data.delete(k),
  };
}

/** A store on its own database, with counted object addresses. */
function makeStore(options: FileStoreOptions = {}) {
  const dbName = `files-test-${++dbCount}`;
  const revoked: string[] = [];
  let n = 0;
  const pendingStorage = memoryStorage();
  const store = new FileStore({
    dbName,
    pendingStorage,
    onlineTarget: null,
    createObjectURL: () => `blob:test/${++n}`,
    revokeObjectURL: (url) => void revoked.push(url),
    ...options,
  });
  opened.push(store);
  return { store, dbName, revoked, pendingStorage, made: () => n };
}

afterEach(() => {
  for (const s of opened.splice(0)) s.close();
});

const bytes = (...values: number[]) => new Uint8Array(values);

describe('storing and reading files', () => {
  it('stores bytes and reads the same bytes back', async () => {
    const { store } = makeStore();
    const data = bytes(0, 1, 2, 250, 255, 128, 7);
    const stored = await store.uploadFile({ blob: new NodeBlob([data], { type: 'image/png' }), name: 'dot.png' });
    expect(stored).toEqual({ src: expect.stringMatching(/^local:[A-Za-z0-9_-]{16}$/), name: 'dot.png', size: 7 });
    const record = await store.fileRecord(stored.src);
    expect(record).toMatchObject({ name: 'dot.png', type: 'image/png', size: 7 });
    expect(await readBytes(record!.blob)).toEqual(data);
    const all = await store.allFiles();
    expect(all.map((f) => [f.id, f.name])).toEqual([[stored.src.slice(6), 'dot.png']]);
  });

  it('a second store on the same database sees the file (it survives the window)', async () => {
    const { store, dbName } = makeStore();
    const { src } = await store.fileFromBytes(bytes(9, 8, 7), 'notes.txt');
    store.close();
    const again = new FileStore({ dbName, pendingStorage: null, onlineTarget: null });
    opened.push(again);
    const record = await again.fileRecord(src);
    expect(record?.type).toBe('text/plain');
    expect(await readBytes(record!.blob)).toEqual(bytes(9, 8, 7));
  });

  it('a File keeps its own name and type', async () => {
    const { store } = makeStore();
    const file = new File([bytes(1, 2)], 'clip.mp4', { type: 'video/mp4' });
    const stored = await store.uploadFile(file);
    expect(stored.name).toBe('clip.mp4');
    expect((await store.fileRecord(stored.src))?.type).toBe('video/mp4');
  });

  it.each([
    ['no blob', { name: 'x.txt' }],
    ['a string for bytes', { blob: 'hello', name: 'x.txt' }],
    ['nothing', null],
  ])('a file with %s is refused and nothing is stored', async (_name, input) => {
    const { store } = makeStore();
    await expect(store.uploadFile(input as never)).rejects.toThrow(SAVE_FAILED);
    expect(await store.allFiles()).toEqual([]);
  });

  it.each([
    ['QuotaExceededError', NO_SPACE],
    ['UnknownError', SAVE_FAILED],
  ])('a %s while saving is reported in words', async (errorName, message) => {
    const { store } = makeStore();
    const put = vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(() => {
      throw new DOMException('nope', errorName);
    });
    try {
      await expect(store.fileFromBytes(bytes(1), 'a.txt')).rejects.toThrow(message);
    } finally {
      put.mockRestore();
    }
  });

  it('a nameless file is called "file"', async () => {
    const { store } = makeStore();
    const stored = await store.uploadFile({ blob: new NodeBlob([bytes(1)]), name: '' });
    expect(stored.name).toBe('file');
  });

  it('one byte over the limit is refused and nothing is stored', async () => {
    const { store } = makeStore();
    const big = new NodeBlob([new Uint8Array(MAX_FILE_BYTES + 1)]);
    await expect(store.uploadFile({ blob: big, name: 'big.bin' })).rejects.toThrow(TOO_LARGE);
    expect(await store.allFiles()).toEqual([]);
  });

  it('a file of exactly the limit is accepted', async () => {
    const { store } = makeStore();
    const exact = new NodeBlob([new Uint8Array(MAX_FILE_BYTES)]);
    const stored = await store.uploadFile({ blob: exact, name: 'exact.bin' });
    expect(stored.size).toBe(209715200);
    expect((await store.fileRecord(stored.src))?.size).toBe(209715200);
  });

  it.each([
    ['photo.JPG', 'image/jpeg'],
    ['a.b.jpeg', 'image/jpeg'],
    ['anim.GIF', 'image/gif'],
    ['logo.svg', 'image/svg+xml'],
    ['x.avif', 'image/avif'],
    ['talk.mov', 'video/quicktime'],
    ['song.mp3', 'audio/mpeg'],
    ['voice.m4a', 'audio/mp4'],
    ['doc.pdf', 'application/pdf'],
    ['data.csv', 'text/csv'],
    ['bundle.zip', 'application/zip'],
    ['README', 'application/octet-stream'],
    ['archive.tar.gz', 'application/octet-stream'],
    ['trailing.', 'application/octet-stream'],
  ])('%s made from bytes gets %s', async (name, type) => {
    expect(mediaTypeFor(name)).toBe(type);
  });

  it('a file made from bytes without a type takes it from its name; a given type wins', async () => {
    const { store } = makeStore();
    const a = await store.fileFromBytes(bytes(1), 'photo.JPG');
    const b = await store.fileFromBytes(bytes(1), 'photo.JPG', 'image/webp');
    expect((await store.fileRecord(a.src))?.type).toBe('image/jpeg');
    expect((await store.fileRecord(b.src))?.type).toBe('image/webp');
  });

  it.each([
    ['image/png', 'image'],
    ['video/webm', 'video'],
    ['audio/ogg', 'audio'],
    ['application/pdf', 'file'],
    ['', 'file'],
  ] as const)('type %j shows as a %s block', (type, kind) => {
    expect(mediaKindFor(type)).toBe(kind);
  });
});

describe('resolving references', () => {
  it('the same reference resolves to the same cached address', async () => {
    const { store, made } = makeStore();
    const { src } = await store.fileFromBytes(bytes(1, 2, 3), 'a.png');
    const first = await store.resolveFile(src);
    expect(await store.resolveFile(src)).toBe(first);
    expect(made()).toBe(1);
  });

  it('overlapping resolves of one file make one address', async () => {
    const { store, made } = makeStore();
    const { src } = await store.fileFromBytes(bytes(1), 'a.png');
    const [a, b] = await Promise.all([store.resolveFile(src), store.resolveFile(src)]);
    expect(a).toBe(b);
    expect(made()).toBe(1);
  });

  it('a real object address serves the stored bytes', async () => {
    const store = new FileStore({ dbName: `files-test-${++dbCount}`, pendingStorage: null, onlineTarget: null });
    opened.push(store);
    const { src } = await store.fileFromBytes(bytes(5, 6, 7), 'a.bin');
    const url = await store.resolveFile(src);
    expect(url).toMatch(/^blob:/);
    const { resolveObjectURL } = await import('node:buffer');
    expect(new Uint8Array(await resolveObjectURL(url)!.arrayBuffer())).toEqual(bytes(5, 6, 7));
  });

  it('a web address resolves to itself without touching storage', async () => {
    const { store, dbName } = makeStore();
    expect(await store.resolveFile('https://example.com/cat.png')).toBe('https://example.com/cat.png');
    expect((await indexedDB.databases()).map((d) => d.name)).not.toContain(dbName);
  });

  it.each([
    ['https://example.com/a.png', true],
    ['http://example.com/a.png', true],
    ['blob:http://127.0.0.1/x', true],
    ['data:image/png;base64,AAAA', true],
    ['images/a.png', true],
    ['javascript:alert(1)', false],
    [' JavaScript:alert(1)', false],
    ['data:text/html,<script>1</script>', false],
    ['file:///C:/secret.txt', false],
    ['vbscript:x', false],
    ['', false],
  ])('%j may be shown: %s', (ref, safe) => {
    expect(isSafeFileAddress(ref)).toBe(safe);
  });

  it('an unsafe address is refused as not found', async () => {
    const { store } = makeStore();
    await expect(store.resolveFile('javascript:alert(1)')).rejects.toThrow(NOT_FOUND);
  });

  it.each([['local:AAAAAAAAAAAAAAAA'], ['local:'], ['local:../../etc'], ['local:a/b']])('%s is not found', async (ref) => {
    const { store } = makeStore();
    await expect(store.resolveFile(ref)).rejects.toThrow(NOT_FOUND);
    expect(await store.fileRecord(ref)).toBeUndefined();
  });

  it('a damaged record is treated as missing and left out of the listing', async () => {
    const { store, dbName } = makeStore();
    const { src } = await store.fileFromBytes(bytes(1), 'good.txt');
    await store.allFiles(); // opens and creates the database
    const raw = await openDB(dbName, 1);
    await raw.put('files', { blob: 'not a blob', name: 'bad' }, 'BADBADBADBADBADB');
    raw.close();
    await expect(store.resolveFile('local:BADBADBADBADBADB')).rejects.toThrow(NOT_FOUND);
    expect((await store.allFiles()).map((f) => f.name)).toEqual(['good.txt']);
    expect(await store.resolveFile(src)).toMatch(/^blob:/);
  });
});

describe('restore and deletion', () => {
  it('putFile stores under the given id, takes the size from the bytes and replaces a stale address', async () => {
    const { store, revoked } = makeStore();
    await store.putFile('restoredFile0001', { blob: new NodeBlob([bytes(1)]), name: 'old.txt', type: 'text/plain', size: 1 });
    const before = await store.resolveFile('local:restoredFile0001');
    await store.putFile('restoredFile0001', { blob: new NodeBlob([bytes(4, 5)]), name: 'new.txt', type: 'text/plain', size: 999 });
    expect(revoked).toEqual([before]);
    const record = await store.fileRecord('local:restoredFile0001');
    expect(record).toMatchObject({ name: 'new.txt', size: 2 });
    expect(await readBytes(record!.blob)).toEqual(bytes(4, 5));
    expect(await store.resolveFile('local:restoredFile0001')).not.toBe(before);
  });

  it.each([['../files'], [''], ['a b'], ['x'.repeat(65)]])('putFile refuses the id %j', async (id) => {
    const { store } = makeStore();
    await expect(store.putFile(id, { blob: new NodeBlob([bytes(1)]) })).rejects.toThrow(BAD_FILE_ID);
  });

  it('deleting a file removes its bytes, revokes its address and leaves others', async () => {
    const { store, revoked } = makeStore();
    const a = await store.fileFromBytes(bytes(1), 'a.txt');
    const b = await store.fileFromBytes(bytes(2), 'b.txt');
    const url = await store.resolveFile(a.src);
    await store.deleteFile(a.src);
    expect(revoked).toEqual([url]);
    expect(await store.fileRecord(a.src)).toBeUndefined();
    await expect(store.resolveFile(a.src)).rejects.toThrow(NOT_FOUND);
    expect((await store.allFiles()).map((f) => f.name)).toEqual(['b.txt']);
    expect(await store.fileRecord(b.src)).toBeDefined();
  });

  it('closing revokes every address made', async () => {
    const { store, revoked } = makeStore();
    const a = await store.fileFromBytes(bytes(1), 'a.txt');
    const b = await store.fileFromBytes(bytes(2), 'b.txt');
    const urls = [await store.resolveFile(a.src), await store.resolveFile(b.src)];
    store.close();
    expect(revoked.sort()).toEqual(urls.sort());
  });
});

/** A fake server API: answers uploads by `ok`, serves downloads from `served`. */
function fakeServer(ok: () => boolean, served: Record<string, { body: Uint8Array; type: string; disposition?: string }> = {}) {
  const calls: { path: string; init: RequestInit }[] = [];
  const request: FileServerRequest = async (path, init) => {
    calls.push({ path, init });
    if (init.method === 'GET') {
      const id = decodeURIComponent(path.split('/').pop()!);
      const file = served[id];
      if (!file) return new Response('missing', { status: 404 });
      return new Response(new NodeBlob([file.body as BlobPart], { type: file.type }), {
        headers: { 'content-type': file.type, ...(file.disposition ? { 'content-disposition': file.disposition } : {}) },
      });
    }
    if (!ok()) throw new TypeError('Failed to fetch');
    return new Response(null, { status: 201 });
  };
  return { request, calls };
}

describe('uploads to a shared workspace', () => {
  it('with no upload workspace nothing is sent and nothing is pending', async () => {
    const server = fakeServer(() => true);
    const { store, pendingStorage } = makeStore({ server: server.request });
    await store.fileFromBytes(bytes(1), 'a.txt');
    await store.upload('local:whatever');
    expect(server.calls).toEqual([]);
    expect(pendingStorage.data.has(PENDING_KEY)).toBe(false);
  });

  it('a successful upload sends the bytes with their headers and leaves nothing pending', async () => {
    const server = fakeServer(() => true);
    const { store, pendingStorage } = makeStore({ server: server.request });
    store.setUploadWorkspace('ws1');
    const { src } = await store.fileFromBytes(bytes(1, 2), 'mój plik.txt');
    await vi.waitFor(() => expect(server.calls).toHaveLength(1));
    const { path, init } = server.calls[0];
    expect(path).toBe('/api/workspaces/ws1/files');
    expect(init.headers).toEqual({ 'content-type': 'text/plain', 'x-file-id': src.slice(6), 'x-file-name': 'm%C3%B3j%20plik.txt' });
    expect(await readBytes(init.body as Blob)).toEqual(bytes(1, 2));
    expect(pendingStorage.data.has(PENDING_KEY)).toBe(false);
  });

  it('a failed upload stays pending and goes when the device is back online', async () => {
    let up = false;
    const server = fakeServer(() => up);
    const online = new EventTarget();
    const { store, pendingStorage } = makeStore({ server: server.request, onlineTarget: online as unknown as Window });
    store.setUploadWorkspace('ws1');
    const { src } = await store.fileFromBytes(bytes(3), 'a.txt');
    await vi.waitFor(() => expect(readPending(pendingStorage)).toEqual({ ws1: [src.slice(6)] }));
    await store.upload(src);
    expect(readPending(pendingStorage)).toEqual({ ws1: [src.slice(6)] });
    up = true;
    online.dispatchEvent(new Event('online'));
    await vi.waitFor(() => expect(pendingStorage.data.has(PENDING_KEY)).toBe(false));
  });

  it('a pending id whose file is gone counts as done; other workspaces keep theirs', async () => {
    const server = fakeServer(() => false);
    const { store, pendingStorage } = makeStore({ server: server.request });
    const { src } = await store.fileFromBytes(bytes(1), 'kept.txt');
    pendingStorage.data.set(PENDING_KEY, JSON.stringify({ ws1: ['GoneGoneGoneGone'], ws2: [src.slice(6)] }));
    await store.retryPending();
    expect(readPending(pendingStorage)).toEqual({ ws2: [src.slice(6)] });
  });

  it('a file missing here is fetched from the shared workspace and kept', async () => {
    const server = fakeServer(() => true, {
      RemoteRemoteRemo: { body: bytes(7, 7), type: 'image/png', disposition: "attachment; filename*=UTF-8''caf%C3%A9.png; size=2" },
    });
    const { store } = makeStore({ server: server.request });
    store.setUploadWorkspace('ws1');
    expect(await store.resolveFile('local:RemoteRemoteRemo')).toMatch(/^blob:/);
    const record = await store.fileRecord('local:RemoteRemoteRemo');
    expect(record).toMatchObject({ name: 'café.png', type: 'image/png', size: 2 });
    await expect(store.resolveFile('local:NotOnServer00000')).rejects.toThrow(NOT_FOUND);
  });

  it.each([
    ["attachment; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf", 'résumé.pdf'],
    ["filename*=UTF-8''a.txt;x=1", 'a.txt'],
    ['attachment; filename="plain.txt"', 'file'],
    ["filename*=UTF-8''%E0%A4%A", 'file'],
    [null, 'file'],
  ])('content-disposition %j names the file %j', (header, name) => {
    expect(fileNameFromDisposition(header)).toBe(name);
  });

  it.each([
    ['{', {}],
    ['[1,2]', {}],
    ['{"ws":"abc","ok":["a","a",3,"b"],"empty":[]}', { ok: ['a', 'b'] }],
  ])('pending uploads stored as %s read as %j', (stored, expected) => {
    expect(readPending(memoryStorage(stored))).toEqual(expected);
  });
});

describe('storage estimate', () => {
  it('reads the platform estimate, or nothing', async () => {
    expect(await storageEstimate({ estimate: async () => ({ usage: 1536, quota: 10_000 }) })).toEqual({ usage: 1536, quota: 10_000 });
    expect(await storageEstimate({ estimate: async () => Promise.reject(new Error('denied')) })).toBeNull();
    expect(await storageEstimate(undefined)).toBeNull();
  });

  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1536, '1.5 KB'],
    [12 * 1024 * 1024, '12 MB'],
    [3.24 * 1024 ** 3, '3.2 GB'],
  ])('%i bytes read %j', (n, text) => {
    expect(formatBytes(n)).toBe(text);
  });
});
