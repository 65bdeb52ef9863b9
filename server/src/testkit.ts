/**
 * For the server's tests: a real server on a free port over a real SQLite file
 * in a temporary folder, a small client that speaks the API as the app does,
 * and builders for workspace and page documents as the app stores them.
 */
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as Y from 'yjs';
import { WorkspaceStore } from '../../core/workspace/store';
import { appendBlocks, contentFragment } from '../../editor/content/blocks';
import type { BlockJson } from '../../editor/content/types';
import { createServer, type ServerOptions, type TeskServer } from './app';
import { SqliteStorage } from './storage/sqlite';

export interface Answer {
  readonly status: number;
  readonly body: Record<string, unknown> & { error?: string };
  readonly headers: Headers;
  readonly bytes: Uint8Array;
}

export interface CallOptions {
  readonly token?: string | null;
  readonly body?: unknown;
  readonly raw?: Uint8Array;
  readonly headers?: Record<string, string>;
  /** leaves out x-tesk-request */
  readonly noGuard?: boolean;
}

export interface TestServer {
  readonly base: string;
  readonly dir: string;
  readonly dbFile: string;
  readonly storage: SqliteStorage;
  readonly server: TeskServer;
  call(method: string, path: string, options?: CallOptions): Promise<Answer>;
  /** Signs up a user through the API and returns the token and user id. */
  signUp(name: string): Promise<{ token: string; id: string; email: string }>;
  stop(): Promise<void>;
}

export const PASSWORD = 'correct horse battery';

export async function startTestServer(options: Partial<ServerOptions> = {}): Promise<TestServer> {
  const dir = mkdtempSync(join(tmpdir(), 'tesk-server-'));
  const dbFile = join(dir, 'tesk.sqlite');
  const storage = new SqliteStorage(dbFile);
  await storage.init();
  const server = createServer({ storage, dataDir: dir, staticDir: null, ...options });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  const base = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;

  const call = async (method: string, path: string, o: CallOptions = {}): Promise<Answer> => {
    const headers: Record<string, string> = {};
    if (!o.noGuard) headers['x-tesk-request'] = '1';
    if (o.token) headers.authorization = `Bearer ${o.token}`;
    if (o.body !== undefined) headers['content-type'] = 'application/json';
    Object.assign(headers, o.headers);
    const response = await fetch(base + path, {
      method,
      headers,
      body: o.raw ? Buffer.from(o.raw) : o.body !== undefined ? JSON.stringify(o.body) : undefined,
      redirect: 'manual',
    });
    const bytes = new Uint8Array(await response.arrayBuffer());
    let body: Answer['body'] = {};
    if ((response.headers.get('content-type') ?? '').startsWith('application/json')) body = JSON.parse(Buffer.from(bytes).toString('utf8'));
    return { status: response.status, body, headers: response.headers, bytes };
  };

  const signUp = async (name: string) => {
    const email = `${name.toLowerCase()}@example.com`;
    const answer = await call('POST', '/api/auth/register', {
      body: { email, name, password: PASSWORD },
      headers: { 'x-tesk-client': 'desktop' },
    });
    if (answer.status !== 200) throw new Error(`sign-up failed: ${answer.status} ${answer.body.error}`);
    return { token: String(answer.body.token), id: String((answer.body.user as { id: string }).id), email };
  };

  return {
    base,
    dir,
    dbFile,
    storage,
    server,
    call,
    signUp,
    stop: async () => {
      server.closeAllConnections();
      await new Promise<void>((done) => server.close(() => done()));
      await storage.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

/** A workspace document with pages made by the app's own store; returns its update and the page ids by title. */
export function workspaceDoc(pages: readonly { title: string; parent?: string; cover?: string }[]): { update: Uint8Array; ids: Record<string, string> } {
  const doc = new Y.Doc();
  const store = new WorkspaceStore(doc);
  const ids: Record<string, string> = {};
  for (const p of pages) {
    const page = store.createPage({ title: p.title, parentId: p.parent ? ids[p.parent] : null });
    ids[p.title] = page.id;
    if (p.cover) store.updatePage(page.id, { cover: p.cover });
  }
  const update = Y.encodeStateAsUpdate(doc);
  doc.destroy();
  return { update, ids };
}

/** A page document holding these blocks, as the editor stores them. */
export function pageDoc(blocks: readonly BlockJson[]): Uint8Array {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), blocks);
  const update = Y.encodeStateAsUpdate(doc);
  doc.destroy();
  return update;
}

export const para = (text: string): BlockJson => ({ type: 'paragraph', content: [{ type: 'text', text }] });
