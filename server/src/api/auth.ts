/**
 * Accounts: sign-up (rate-limited per address), log-in (rate-limited per address
 * and per account), log-out,
 * account changes and deletion. A session token goes out as an HttpOnly cookie;
 * it is also returned in the JSON to clients that say they are the desktop app
 * (x-tesk-client: desktop), which cannot rely on cookies across origins. Browser
 * pages on this origin never see the token, so a script injected there cannot take it.
 */
import type { IncomingMessage, ServerResponse } from 'node:http';
import { newId } from '../../../core/shared/newId';
import { requestToken, SESSION_COOKIE, SESSION_MS } from '../auth';
import { dummyHash, hashPassword, verifyPassword } from '../auth/passwords';
import { hashToken, newToken } from '../auth/tokens';
import { HttpError, readJson } from '../http/respond';
import type { Route } from '../http/router';
import { ConflictError, type UserRecord } from '../storage/types';
import { publicUser, requireUser, type ApiDeps } from './context';

export const TOO_MANY = 'Too many attempts. Try again later.';
export const WRONG_LOGIN = 'Wrong email or password.';
const MIN_PASSWORD = 10;
const MAX_PASSWORD = 1024;

function emailOf(value: unknown): string {
  const email = typeof value === 'string' ? value.trim().toLowerCase() : '';
  if (email.length > 254 || !/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(email)) throw new HttpError(400, 'Enter a valid email address.');
  return email;
}

function newPassword(value: unknown): string {
  if (typeof value !== 'string' || value.length < MIN_PASSWORD) throw new HttpError(400, 'Passwords need at least 10 characters.');
  if (value.length > MAX_PASSWORD) throw new HttpError(400, 'That password is too long.');
  return value;
}

function nameOf(value: unknown, email: string): string {
  const name = typeof value === 'string' ? value.trim() : '';
  if (name.length > 100) throw new HttpError(400, 'Names can have at most 100 characters.');
  return name || email.split('@')[0];
}

const secure = (req: IncomingMessage) =>
  Boolean((req.socket as { encrypted?: boolean }).encrypted) || req.headers['x-forwarded-proto'] === 'https';

function cookie(req: IncomingMessage, value: string, maxAgeSeconds: number): string {
  return `${SESSION_COOKIE}=${value}; HttpOnly; SameSite=Lax; Path=/; Max-Age=${maxAgeSeconds}${secure(req) ? '; Secure' : ''}`;
}

/** The account answer: the user, their workspaces and, for the desktop app, the token. */
async function accountAnswer(deps: ApiDeps, user: UserRecord, req: IncomingMessage, token?: string) {
  const answer: Record<string, unknown> = { user: publicUser(user), workspaces: await deps.storage.workspacesOf(user.id) };
  if (token && req.headers['x-tesk-client'] === 'desktop') answer.token = token;
  return answer;
}

async function startSession(deps: ApiDeps, user: UserRecord, req: IncomingMessage, res: ServerResponse) {
  const token = newToken();
  const now = deps.now();
  await deps.storage.createSession({ tokenHash: hashToken(token), userId: user.id, createdAt: now, expiresAt: now + SESSION_MS });
  res.setHeader('set-cookie', cookie(req, token, Math.floor(SESSION_MS / 1000)));
  return accountAnswer(deps, user, req, token);
}

/** The address failures are counted for: the socket's, or behind a trusted proxy the one it saw last. */
function clientAddress(deps: ApiDeps, req: IncomingMessage): string {
  const forwarded = req.headers['x-forwarded-for'];
  if (deps.trustProxy && typeof forwarded === 'string' && forwarded.trim()) return `ip:${forwarded.split(',').pop()?.trim()}`;
  return `ip:${req.socket.remoteAddress ?? 'unknown'}`;
}

export function authRoutes(deps: ApiDeps): Route[] {
  const { storage } = deps;
  return [
    {
      method: 'POST',
      path: '/api/auth/register',
      handler: async ({ req, res }) => {
        const body = await readJson(req, deps.limits.jsonBytes);
        const address = clientAddress(deps, req);
        if (deps.signupLimiter.blocked(address)) throw new HttpError(429, TOO_MANY);
        const email = emailOf(body.email);
        const password = newPassword(body.password);
        // Every sign-up that gets this far costs a password hash, whether or not the account is made.
        deps.signupLimiter.fail(address);
        const user: UserRecord = {
          id: newId(16),
          email,
          name: nameOf(body.name, email),
          passwordHash: await hashPassword(password),
          createdAt: deps.now(),
        };
        try {
          await storage.createUser(user);
        } catch (error) {
          if (error instanceof ConflictError) throw new HttpError(409, 'An account with this email already exists. Log in instead.');
          throw error;
        }
        // The invitation (body.invite) is accepted by the client afterwards, through the invite's own endpoint.
        return startSession(deps, user, req, res);
      },
    },
    {
      method: 'POST',
      path: '/api/auth/login',
      handler: async ({ req, res }) => {
        const body = await readJson(req, deps.limits.jsonBytes);
        const email = typeof body.email === 'string' ? body.email.trim().toLowerCase() : '';
        const password = typeof body.password === 'string' ? body.password : '';
        const keys = [clientAddress(deps, req), `account:${email}`];
        if (deps.loginLimiter.blocked(...keys)) throw new HttpError(429, TOO_MANY);
        const user = email && email.length <= 254 ? await storage.userByEmail(email) : null;
        const ok = password.length <= MAX_PASSWORD && (await verifyPassword(password, user?.passwordHash ?? (await dummyHash())));
        if (!user || !ok) {
          deps.loginLimiter.fail(...keys);
          throw new HttpError(401, WRONG_LOGIN);
        }
        deps.loginLimiter.clear(`account:${email}`);
        return startSession(deps, user, req, res);
      },
    },
    {
      method: 'POST',
      path: '/api/auth/logout',
      handler: async ({ req, res }) => {
        const token = requestToken(req);
        if (token) await storage.deleteSession(hashToken(token));
        res.setHeader('set-cookie', cookie(req, '', 0));
        return {};
      },
    },
    {
      method: 'GET',
      path: '/api/auth/me',
      handler: async ({ req }) => accountAnswer(deps, await requireUser(deps, req), req),
    },
    {
      method: 'PATCH',
      path: '/api/auth/me',
      handler: async ({ req }) => {
        const user = await requireUser(deps, req);
        const body = await readJson(req, deps.limits.jsonBytes);
        const patch: { name?: string; email?: string; passwordHash?: string } = {};
        if (body.name !== undefined) patch.name = nameOf(body.name, user.email);
        const email = body.email !== undefined ? emailOf(body.email) : user.email;
        const changesSecret = email !== user.email || body.password !== undefined;
        // Taking over an account from an unattended session must need the password.
        if (changesSecret) {
          const current = typeof body.currentPassword === 'string' ? body.currentPassword : '';
          if (!(await verifyPassword(current, user.passwordHash))) throw new HttpError(403, 'Your current password is wrong.');
        }
        if (email !== user.email) patch.email = email;
        if (body.password !== undefined) patch.passwordHash = await hashPassword(newPassword(body.password));
        try {
          await storage.updateUser(user.id, patch);
        } catch (error) {
          if (error instanceof ConflictError) throw new HttpError(409, 'An account with this email already exists.');
          throw error;
        }
        const token = requestToken(req);
        if (patch.passwordHash && storage.deleteSessionsOf) await storage.deleteSessionsOf(user.id, token ? hashToken(token) : undefined);
        const updated = await storage.userById(user.id);
        return accountAnswer(deps, updated ?? user, req);
      },
    },
    {
      method: 'DELETE',
      path: '/api/auth/me',
      handler: async ({ req, res }) => {
        const user = await requireUser(deps, req);
        const body = await readJson(req, deps.limits.jsonBytes);
        const password = typeof body.password === 'string' ? body.password : '';
        if (!(await verifyPassword(password, user.passwordHash))) throw new HttpError(403, 'That password is wrong.');
        const workspaces = await storage.workspacesOf(user.id);
        const alone: string[] = [];
        for (const ws of workspaces) {
          const members = await storage.members(ws.id);
          if (members.length === 1) alone.push(ws.id);
          else if (ws.role === 'owner' && !members.some((m) => m.userId !== user.id && m.role === 'owner')) {
            throw new HttpError(409, `Make someone else an owner of “${ws.name}” first, or delete it.`);
          }
        }
        for (const id of alone) {
          await storage.deleteWorkspace(id);
          deps.events.emit('deleted', id);
        }
        await storage.deleteUser(user.id);
        for (const ws of workspaces) if (!alone.includes(ws.id)) deps.events.emit('removed', ws.id, user.id);
        res.setHeader('set-cookie', cookie(req, '', 0));
        return {};
      },
    },
  ];
}
