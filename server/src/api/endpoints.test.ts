import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestServer, type TestServer } from '../testkit';

// Every endpoint that needs a signed-in user, with ids of a valid shape.
const SIGNED_IN: [string, string][] = [
  ['GET', '/api/auth/me'],
  ['PATCH', '/api/auth/me'],
  ['DELETE', '/api/auth/me'],
  ['POST', '/api/workspaces'],
  ['GET', '/api/workspaces/WS'],
  ['PATCH', '/api/workspaces/WS'],
  ['DELETE', '/api/workspaces/WS'],
  ['POST', '/api/workspaces/WS/restore'],
  ['GET', '/api/workspaces/WS/notifications'],
  ['POST', '/api/workspaces/WS/notifications/read'],
  ['PUT', '/api/workspaces/WS/pages/page00000001/access'],
  ['PUT', '/api/workspaces/WS/pages/page00000001/publish'],
  ['DELETE', '/api/workspaces/WS/pages/page00000001/publish'],
  ['POST', '/api/workspaces/WS/invites'],
  ['PATCH', '/api/workspaces/WS/members/user0000000000001'],
  ['DELETE', '/api/workspaces/WS/members/user0000000000001'],
  ['POST', `/api/invites/${'T'.repeat(43)}/accept`],
  ['POST', '/api/workspaces/WS/files'],
  ['GET', '/api/workspaces/WS/files/file000000000001'],
  ['GET', '/api/unfurl?url=https%3A%2F%2Fexample.com'],
  ['POST', '/api/webhook'],
];
const STATE_CHANGING = SIGNED_IN.filter(([method]) => method !== 'GET');

let t: TestServer;
let ws = '';
let token = '';
beforeAll(async () => {
  t = await startTestServer();
  token = (await t.signUp('Ann')).token;
  ws = String((await t.call('POST', '/api/workspaces', { token, body: { name: 'W' } })).body.id);
});
afterAll(async () => {
  await t.stop();
});

const path = (p: string) => p.replace('/WS', `/${ws}`);

describe('every endpoint', () => {
  it.each(SIGNED_IN)('%s %s refuses a request without a token or with an unknown one', async (method, p) => {
    for (const bearer of [null, 'u'.repeat(43)]) {
      const answer = await t.call(method, path(p), { token: bearer, body: method === 'GET' ? undefined : {} });
      expect([bearer, answer.status, answer.body.error]).toEqual([bearer, 401, 'Log in to continue.']);
    }
  });

  it.each(STATE_CHANGING)('%s %s refuses a request without x-tesk-request, even signed in', async (method, p) => {
    const answer = await t.call(method, path(p), { token, body: {}, noGuard: true });
    expect(answer.status).toBe(403);
  });

  it('answers errors as JSON with a message', async () => {
    const answer = await t.call('GET', `/api/workspaces/${ws}/files/file000000000001`, { token });
    expect(answer.headers.get('content-type')).toBe('application/json; charset=utf-8');
    expect(answer.body).toEqual({ error: 'File not found' });
  });
});
