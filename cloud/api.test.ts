import { createServer, type IncomingHttpHeaders, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ApiError, createApi, NOT_A_SERVER, UNREACHABLE } from './api';

// A tiny server whose answer per path is a row of the table below.
const ANSWERS: Record<string, { status: number; type: string; body: string }> = {
  '/html': { status: 200, type: 'text/html', body: '<!doctype html><title>Hi</title>' },
  '/forbidden': { status: 403, type: 'application/json', body: '{"error":"No access"}' },
  '/broken': { status: 500, type: 'text/plain', body: '' },
  '/ok': { status: 200, type: 'application/json', body: '{"id":"w1"}' },
  '/empty': { status: 204, type: 'text/plain', body: '' },
};

let server: Server;
let base = '';
const seen: { path: string; headers: IncomingHttpHeaders; body: string }[] = [];

beforeAll(async () => {
  server = createServer((req, res) => {
    let body = '';
    req.on('data', (chunk: Buffer) => (body += chunk.toString('latin1')));
    req.on('end', () => {
      seen.push({ path: req.url ?? '', headers: req.headers, body });
      const answer = ANSWERS[req.url ?? ''] ?? ANSWERS['/ok'];
      res.writeHead(answer.status, { 'content-type': answer.type });
      res.end(answer.body);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

const apiWith = (token: string | null, origin = base, at = () => base) => createApi({ base: at, token: () => token, origin: () => origin, fetch });

async function failure(promise: Promise<unknown>): Promise<{ status: number; message: string }> {
  try {
    await promise;
  } catch (error) {
    expect(error).toBeInstanceOf(ApiError);
    return { status: (error as ApiError).status, message: (error as ApiError).message };
  }
  throw new Error('the request did not fail');
}

describe('api', () => {
  it.each([
    ['/html', 0, NOT_A_SERVER],
    ['/forbidden', 403, 'No access'],
    ['/broken', 500, 'Request failed (500)'],
  ])('%s fails with status %i and "%s"', async (path, status, message) => {
    expect(await failure(apiWith(null)('GET', path))).toEqual({ status, message });
  });

  it('gives the parsed body, and {} for an empty answer', async () => {
    expect(await apiWith(null)('GET', '/ok')).toEqual({ id: 'w1' });
    expect(await apiWith(null)('DELETE', '/empty')).toEqual({});
  });

  it('reports an unreachable server with status 0', async () => {
    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const port = (closed.address() as AddressInfo).port;
    await new Promise<void>((resolve) => closed.close(() => resolve()));
    const api = apiWith(null, base, () => `http://127.0.0.1:${port}`);
    expect(await failure(api('GET', '/ok'))).toEqual({ status: 0, message: UNREACHABLE });
  });

  it('sends JSON with its headers, the token and the desktop mark', async () => {
    seen.length = 0;
    await apiWith('tok123')('POST', '/ok', { name: 'A' });
    const { headers, body } = seen[0];
    expect(headers['x-tesk-request']).toBe('1');
    expect(headers['content-type']).toBe('application/json');
    expect(headers.authorization).toBe('Bearer tok123');
    expect(headers['x-tesk-client']).toBe('desktop');
    expect(JSON.parse(body)).toEqual({ name: 'A' });
  });

  it.each([
    ['same origin, no token', null, true, false],
    ['other origin, no token', null, false, true],
  ])('marks the desktop client only when needed: %s', async (_case, token, sameOrigin, marked) => {
    seen.length = 0;
    await apiWith(token, sameOrigin ? base : 'http://app.example')('GET', '/ok');
    expect(seen[0].headers['x-tesk-client'] === 'desktop').toBe(marked);
    expect(seen[0].headers.authorization).toBeUndefined();
  });

  it('sends raw bytes as they are, keeping their own headers and no JSON type', async () => {
    seen.length = 0;
    const bytes = new Uint8Array([0x50, 0x4b, 3, 4, 0xff]);
    await apiWith(null)('POST', '/ok', bytes, { 'content-type': 'application/zip', 'x-file-id': 'abc' });
    await apiWith(null)('POST', '/ok', new Blob([bytes]), { 'x-file-name': 'a%20b' });
    expect(seen[0].headers['content-type']).toBe('application/zip');
    expect(seen[0].headers['x-file-id']).toBe('abc');
    expect(Buffer.from(seen[0].body, 'latin1')).toEqual(Buffer.from(bytes));
    expect(seen[1].headers['content-type']).not.toBe('application/json');
    expect(seen[1].headers['x-file-name']).toBe('a%20b');
  });
});
