import { readFileSync } from 'node:fs';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { FailureLimiter } from '../auth/rateLimit';
import { PASSWORD, startTestServer, type TestServer } from '../testkit';
import { TOO_MANY, WRONG_LOGIN } from './auth';

let t: TestServer;
beforeEach(async () => {
  t = await startTestServer();
});
afterEach(async () => {
  await t.stop();
});

const cookieOf = (headers: Headers) => headers.get('set-cookie') ?? '';
const sessionCookie = (headers: Headers) => /tesk_session=([^;]*)/.exec(cookieOf(headers))?.[1] ?? '';

describe('accounts', () => {
  it('signs up with a cookie session; the token is in the JSON only for the desktop app', async () => {
    const browser = await t.call('POST', '/api/auth/register', { body: { email: 'Ann@Example.com', name: ' Ann ', password: PASSWORD, invite: null } });
    expect(browser.status).toBe(200);
    expect(browser.body.user).toEqual({ id: expect.any(String), name: 'Ann', email: 'ann@example.com' });
    expect(browser.body.workspaces).toEqual([]);
    expect(browser.body.token).toBeUndefined();
    expect(cookieOf(browser.headers)).toMatch(/^tesk_session=[A-Za-z0-9_-]{43}; HttpOnly; SameSite=Lax; Path=\/; Max-Age=\d+$/);
    // The cookie alone signs the browser in.
    const me = await t.call('GET', '/api/auth/me', { headers: { cookie: `tesk_session=${sessionCookie(browser.headers)}` } });
    expect(me.status).toBe(200);
    expect((me.body.user as { email: string }).email).toBe('ann@example.com');

    const desktop = await t.call('POST', '/api/auth/login', { body: { email: 'ANN@example.com', password: PASSWORD }, headers: { 'x-tesk-client': 'desktop' } });
    expect(desktop.status).toBe(200);
    expect(desktop.body.token).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect((await t.call('GET', '/api/auth/me', { token: String(desktop.body.token) })).status).toBe(200);
  });

  it('names a user without a name after the email, and refuses bad sign-ups', async () => {
    const ok = await t.call('POST', '/api/auth/register', { body: { email: 'bea.k@example.com', password: PASSWORD } });
    expect((ok.body.user as { name: string }).name).toBe('bea.k');
    const cases: [unknown, number, RegExp][] = [
      [{ email: 'bea.k@example.com', password: PASSWORD }, 409, /already exists/],
      [{ email: 'not-an-email', password: PASSWORD }, 400, /valid email/],
      [{ email: 'c@example.com', password: 'short' }, 400, /at least 10/],
      [{ email: 'c@example.com', password: 'x'.repeat(2000) }, 400, /too long/],
      [{ email: 'c@example.com', password: PASSWORD, name: 'n'.repeat(101) }, 400, /at most 100/],
    ];
    for (const [body, status, message] of cases) {
      const answer = await t.call('POST', '/api/auth/register', { body });
      expect([answer.status, answer.body.error]).toEqual([status, expect.stringMatching(message)]);
    }
  });

  it('refuses a wrong password, an unknown account and a wrong or absent token alike', async () => {
    await t.signUp('Cleo');
    for (const body of [
      { email: 'cleo@example.com', password: 'wrong password!' },
      { email: 'nobody@example.com', password: PASSWORD },
      {},
    ]) {
      const answer = await t.call('POST', '/api/auth/login', { body });
      expect([answer.status, answer.body.error]).toEqual([401, WRONG_LOGIN]);
    }
    for (const token of [null, 'A'.repeat(43), 'not a token']) {
      expect((await t.call('GET', '/api/auth/me', { token })).status).toBe(401);
    }
    expect((await t.call('GET', '/api/auth/me', { headers: { cookie: 'tesk_session=forged-but-well-formed-token-xxxxx' } })).status).toBe(401);
  });

  it('logs out: the token stops working and the cookie is cleared', async () => {
    const { token } = await t.signUp('Dan');
    const out = await t.call('POST', '/api/auth/logout', { token });
    expect(out.status).toBe(200);
    expect(cookieOf(out.headers)).toMatch(/^tesk_session=; .*Max-Age=0/);
    expect((await t.call('GET', '/api/auth/me', { token })).status).toBe(401);
  });

  it('changes name freely, email and password only with the current password, and ends other sessions', async () => {
    const { token } = await t.signUp('Eve');
    const other = await t.call('POST', '/api/auth/login', { body: { email: 'eve@example.com', password: PASSWORD }, headers: { 'x-tesk-client': 'desktop' } });
    const renamed = await t.call('PATCH', '/api/auth/me', { token, body: { name: 'Eve K' } });
    expect((renamed.body.user as { name: string }).name).toBe('Eve K');
    expect((await t.call('PATCH', '/api/auth/me', { token, body: { password: 'a brand new secret' } })).status).toBe(403);
    expect((await t.call('PATCH', '/api/auth/me', { token, body: { email: 'x@example.com', currentPassword: 'nope' } })).status).toBe(403);
    await t.signUp('Fay');
    expect((await t.call('PATCH', '/api/auth/me', { token, body: { email: 'fay@example.com', currentPassword: PASSWORD } })).status).toBe(409);
    const changed = await t.call('PATCH', '/api/auth/me', { token, body: { password: 'a brand new secret', currentPassword: PASSWORD } });
    expect(changed.status).toBe(200);
    expect((await t.call('GET', '/api/auth/me', { token })).status).toBe(200);
    expect((await t.call('GET', '/api/auth/me', { token: String(other.body.token) })).status).toBe(401);
    expect((await t.call('POST', '/api/auth/login', { body: { email: 'eve@example.com', password: 'a brand new secret' } })).status).toBe(200);
  });

  it('deletes an account with its password; a sole owner of a shared workspace must hand it over first', async () => {
    const gus = await t.signUp('Gus');
    const hal = await t.signUp('Hal');
    const solo = await t.call('POST', '/api/workspaces', { token: gus.token, body: { name: 'Solo' } });
    const shared = await t.call('POST', '/api/workspaces', { token: gus.token, body: { name: 'Shared' } });
    await t.storage.setMember({ workspaceId: String(shared.body.id), userId: hal.id, role: 'member' });
    expect((await t.call('DELETE', '/api/auth/me', { token: gus.token, body: { password: 'wrong one!!' } })).status).toBe(403);
    const blocked = await t.call('DELETE', '/api/auth/me', { token: gus.token, body: { password: PASSWORD } });
    expect([blocked.status, blocked.body.error]).toEqual([409, 'Make someone else an owner of “Shared” first, or delete it.']);
    expect(await t.storage.workspaceById(String(solo.body.id))).not.toBeNull(); // nothing was deleted by the refusal
    await t.storage.setMember({ workspaceId: String(shared.body.id), userId: hal.id, role: 'owner' });
    const removed: string[] = [];
    const deleted: string[] = [];
    t.server.events.on('removed', (ws, user) => removed.push(`${ws}/${user}`));
    t.server.events.on('deleted', (ws) => deleted.push(ws));
    expect((await t.call('DELETE', '/api/auth/me', { token: gus.token, body: { password: PASSWORD } })).status).toBe(200);
    expect(await t.storage.userById(gus.id)).toBeNull();
    expect(await t.storage.workspaceById(String(solo.body.id))).toBeNull();
    expect(await t.storage.members(String(shared.body.id))).toEqual([{ workspaceId: shared.body.id, userId: hal.id, role: 'owner' }]);
    expect(deleted).toEqual([solo.body.id]);
    expect(removed).toEqual([`${shared.body.id}/${gus.id}`]);
    expect((await t.call('GET', '/api/auth/me', { token: gus.token })).status).toBe(401);
  });

  it('refuses every state-changing request without x-tesk-request', async () => {
    const { token } = await t.signUp('Ida');
    const cases: [string, string][] = [
      ['POST', '/api/auth/register'],
      ['POST', '/api/auth/login'],
      ['POST', '/api/auth/logout'],
      ['PATCH', '/api/auth/me'],
      ['DELETE', '/api/auth/me'],
      ['POST', '/api/workspaces'],
      ['POST', '/api/webhook'],
    ];
    for (const [method, path] of cases) {
      const answer = await t.call(method, path, { token, body: {}, noGuard: true });
      expect([method, path, answer.status]).toEqual([method, path, 403]);
      expect(answer.body.error).toMatch(/x-tesk-request/);
    }
    expect((await t.call('GET', '/api/auth/me', { token })).status).toBe(200);
    expect((await t.call('GET', '/api/auth/me', { token, noGuard: true })).status).toBe(200);
  });

  it('refuses oversize and malformed JSON bodies', async () => {
    const big = await t.call('POST', '/api/auth/login', { raw: new Uint8Array(1024 * 1024 + 10).fill(32), headers: { 'content-type': 'application/json' } });
    expect(big.status).toBe(413);
    for (const text of ['{', '[1,2]', '"text"', 'null']) {
      const answer = await t.call('POST', '/api/auth/login', { raw: new TextEncoder().encode(text), headers: { 'content-type': 'application/json' } });
      expect([text, answer.status]).toEqual([text, 400]);
    }
  });

  it('keeps no password, session token or invite token in the database file', async () => {
    const owner = await t.signUp('Jo');
    const ws = await t.call('POST', '/api/workspaces', { token: owner.token, body: { name: 'Secrets' } });
    const invite = await t.call('POST', `/api/workspaces/${ws.body.id}/invites`, { token: owner.token, body: { role: 'member' } });
    const browser = await t.call('POST', '/api/auth/login', { body: { email: 'jo@example.com', password: PASSWORD } });
    await t.storage.close();
    const raw = readFileSync(t.dbFile).toString('latin1');
    await t.storage.init();
    expect(raw).toContain('jo@example.com'); // the file is the real store
    for (const secret of [PASSWORD, owner.token, String(invite.body.token), sessionCookie(browser.headers)]) {
      expect(secret.length).toBeGreaterThan(10);
      expect(raw.includes(secret)).toBe(false);
      expect(raw.includes(Buffer.from(secret).toString('base64'))).toBe(false);
    }
    expect(raw).toMatch(/scrypt\$16384\$8\$1\$/);
  });
});

describe('log-in rate limit', () => {
  it('refuses an account after 10 failures, from any address, even with the right password', async () => {
    await t.stop();
    t = await startTestServer({ loginLimiter: new FailureLimiter(10, 15 * 60_000) });
    await t.signUp('Kim');
    for (let i = 0; i < 10; i++) {
      expect((await t.call('POST', '/api/auth/login', { body: { email: 'kim@example.com', password: `wrong ${i} attempt` } })).status).toBe(401);
    }
    const locked = await t.call('POST', '/api/auth/login', { body: { email: 'kim@example.com', password: PASSWORD } });
    expect([locked.status, locked.body.error]).toEqual([429, TOO_MANY]);
  });

  it('refuses an address after 10 failures across accounts, and forgets failures after the window', async () => {
    let now = 1_000_000;
    const limiter = new FailureLimiter(10, 15 * 60_000, () => now);
    await t.stop();
    t = await startTestServer({ loginLimiter: limiter });
    await t.signUp('Lou');
    for (let i = 0; i < 10; i++) {
      expect((await t.call('POST', '/api/auth/login', { body: { email: `someone${i}@example.com`, password: PASSWORD } })).status).toBe(401);
    }
    expect((await t.call('POST', '/api/auth/login', { body: { email: 'lou@example.com', password: PASSWORD } })).status).toBe(429);
    now += 15 * 60_000 + 1;
    expect((await t.call('POST', '/api/auth/login', { body: { email: 'lou@example.com', password: PASSWORD } })).status).toBe(200);
  });

  it('limits sign-ups per address, each one counted whether or not it made an account', async () => {
    let now = 5_000_000;
    await t.stop();
    t = await startTestServer({ signupLimiter: new FailureLimiter(3, 60 * 60_000, () => now), trustProxy: true });
    const register = (email: string, from = '203.0.113.1', password = PASSWORD) =>
      t.call('POST', '/api/auth/register', { body: { email, password }, headers: { 'x-forwarded-for': from } });
    expect((await register('a1@example.com')).status).toBe(200);
    expect((await register('a1@example.com')).status).toBe(409); // hashed before the clash was found: it counts
    // Refused before any hashing: these do not count.
    expect((await register('not-an-email')).status).toBe(400);
    expect((await register('a2@example.com', '203.0.113.1', 'short')).status).toBe(400);
    expect((await register('a2@example.com')).status).toBe(200);
    const refused = await register('a3@example.com');
    expect([refused.status, refused.body.error]).toEqual([429, TOO_MANY]);
    expect(await t.storage.userByEmail('a3@example.com')).toBeNull();
    // Another address signs up; log-ins from the limited one still work.
    expect((await register('b1@example.com', '198.51.100.2')).status).toBe(200);
    const login = await t.call('POST', '/api/auth/login', { body: { email: 'a1@example.com', password: PASSWORD }, headers: { 'x-forwarded-for': '203.0.113.1' } });
    expect(login.status).toBe(200);
    now += 60 * 60_000 + 1;
    expect((await register('a3@example.com')).status).toBe(200);
  });

  it('counts by x-forwarded-for only behind a trusted proxy, so a forged header cannot dodge the limit', async () => {
    const attempt = (forwardedFor: string, email: string) =>
      t.call('POST', '/api/auth/login', { body: { email, password: PASSWORD }, headers: { 'x-forwarded-for': forwardedFor } });
    await t.signUp('Mia');
    for (let i = 0; i < 10; i++) expect((await attempt(`203.0.113.${i}`, `nobody${i}@example.com`)).status).toBe(401);
    expect((await attempt('198.51.100.7', 'mia@example.com')).status).toBe(429);

    await t.stop();
    t = await startTestServer({ trustProxy: true });
    await t.signUp('Mia');
    for (let i = 0; i < 10; i++) expect((await attempt(`10.0.0.1, 203.0.113.9`, `nobody${i}@example.com`)).status).toBe(401);
    expect((await attempt('203.0.113.9', 'mia@example.com')).status).toBe(429);
    expect((await attempt('198.51.100.7', 'mia@example.com')).status).toBe(200);
  });
});
