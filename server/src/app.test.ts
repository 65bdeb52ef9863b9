import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import type { IncomingMessage } from 'node:http';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import WebSocket from 'ws';
import { authenticateRequest } from './auth';
import { startTestServer, type TestServer } from './testkit';

let t: TestServer | null = null;
const cleanups: (() => void)[] = [];
afterEach(async () => {
  await t?.stop();
  t = null;
  for (const cleanup of cleanups.splice(0)) cleanup();
});

const fakeRequest = (headers: Record<string, string>) => ({ headers }) as unknown as IncomingMessage;

describe('authenticateRequest', () => {
  it('finds the user from a bearer token, a "tesk.{token}" sub-protocol or the session cookie', async () => {
    t = await startTestServer();
    const { token, id } = await t.signUp('Ann');
    const cases: [string, Record<string, string>, string | null][] = [
      ['bearer', { authorization: `Bearer ${token}` }, id],
      ['sub-protocol', { 'sec-websocket-protocol': `tesk, tesk.${token}` }, id],
      ['cookie', { cookie: `other=1; tesk_session=${token}` }, id],
      ['nothing', {}, null],
      ['unknown token', { authorization: `Bearer ${'x'.repeat(43)}` }, null],
      ['only "tesk"', { 'sec-websocket-protocol': 'tesk' }, null],
      ['malformed cookie', { cookie: 'tesk_session=%E0%A4%A' }, null],
      ['cookie from this origin', { cookie: `tesk_session=${token}`, host: 'tesk.example:8787', origin: 'https://tesk.example:8787' }, id],
      ['cookie from another site', { cookie: `tesk_session=${token}`, host: 'tesk.example:8787', origin: 'https://evil.example' }, null],
      ['cookie with a bad origin', { cookie: `tesk_session=${token}`, host: 'tesk.example', origin: 'null' }, null],
      ['bearer from another site', { authorization: `Bearer ${token}`, host: 'tesk.example', origin: 'https://app.example' }, id],
    ];
    for (const [label, headers, expected] of cases) {
      expect([label, (await authenticateRequest(t.storage, fakeRequest(headers)))?.id ?? null]).toEqual([label, expected]);
    }
  });
});

describe('the server', () => {
  it('serves the web app with its security policy, and index.html for app paths only', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'tesk-static-'));
    cleanups.push(() => rmSync(dir, { recursive: true, force: true }));
    mkdirSync(join(dir, 'assets'), { recursive: true });
    writeFileSync(join(dir, 'index.html'), '<!doctype html><title>Tesk</title>');
    writeFileSync(join(dir, 'assets', 'app-abc123.js'), 'console.log(1)');
    t = await startTestServer({ staticDir: dir });
    const page = await t.call('GET', '/');
    expect(page.status).toBe(200);
    expect(page.headers.get('content-security-policy')).toMatch(/script-src 'self'; .*object-src 'none'/);
    expect(page.headers.get('x-frame-options')).toBe('DENY');
    const asset = await t.call('GET', '/assets/app-abc123.js');
    expect([asset.headers.get('content-type'), asset.headers.get('cache-control')]).toEqual(['text/javascript; charset=utf-8', 'public, max-age=31536000, immutable']);
    expect((await t.call('GET', '/settings')).status).toBe(200); // an app path
    for (const path of ['/assets/missing.js', '/api/nothing', '/p/', '/..%2f..%2fetc%2fhosts.txt']) {
      expect([path, (await t.call('GET', path)).status]).toEqual([path, 404]);
    }
    // Paths that climb out of the folder never reach a file outside it.
    for (const path of ['/%2e%2e/%2e%2e/etc/passwd', '/..%2f..%2fetc%2fpasswd', '/assets/..%2f..%2f..%2fetc%2fpasswd']) {
      const answer = Buffer.from((await t.call('GET', path)).bytes).toString('utf8');
      expect([path, answer.includes('root:')]).toEqual([path, false]);
    }
  });

  it('answers a wrong method with 405 and an unknown API path with JSON 404', async () => {
    t = await startTestServer();
    const wrong = await t.call('PUT', '/api/auth/login', { body: {} });
    expect([wrong.status, typeof wrong.body.error]).toEqual([405, 'string']);
    const missing = await t.call('GET', '/api/nothing/here');
    expect([missing.status, missing.body.error]).toEqual([404, 'Not found']);
  });

  it('refuses WebSocket upgrades with 404 when no sync hub is attached, and hands them to one that is', async () => {
    t = await startTestServer();
    const url = t.base.replace('http', 'ws') + '/sync/some-workspace';
    const refused = await new Promise<number>((resolve) => {
      const socket = new WebSocket(url, ['tesk']);
      socket.on('unexpected-response', (_, res) => resolve(res.statusCode ?? 0));
      socket.on('error', () => resolve(-1));
    });
    expect(refused).toBe(404);
    await t.stop();
    const seen: string[] = [];
    t = await startTestServer({
      onUpgrade: (req, socket) => {
        seen.push(req.url ?? '');
        socket.end('HTTP/1.1 418 Teapot\r\ncontent-length: 0\r\n\r\n');
      },
    });
    const handed = await new Promise<number>((resolve) => {
      const socket = new WebSocket(t!.base.replace('http', 'ws') + '/sync/ws1', ['tesk']);
      socket.on('unexpected-response', (_, res) => resolve(res.statusCode ?? 0));
      socket.on('error', () => resolve(-1));
    });
    expect([handed, seen]).toEqual([418, ['/sync/ws1']]);
  });
});
