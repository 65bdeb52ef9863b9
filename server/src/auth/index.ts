/**
 * Who sent a request. Contract for the HTTP API and the sync hub:
 *   authenticateRequest(storage, req) -> the signed-in user, or null.
 * The session token is read from "authorization: Bearer {token}", then from a
 * WebSocket sub-protocol "tesk.{token}" (header sec-websocket-protocol; a socket
 * cannot send an authorization header), then from the cookie "tesk_session".
 * Only the token's sha-256 is looked up; expired sessions count as absent.
 * A cookie counts only when the request has no Origin or comes from this
 * server's own origin, so another site cannot open a socket in the user's name.
 */
import type { IncomingMessage } from 'node:http';
import type { Storage, UserRecord } from '../storage/types';
import { hashToken, isTokenShape } from './tokens';

export const SESSION_COOKIE = 'tesk_session';
export const SESSION_MS = 30 * 86_400_000;

/** The value of one cookie of the request, or null. */
export function readCookie(req: IncomingMessage, name: string): string | null {
  const header = req.headers.cookie;
  if (!header) return null;
  for (const part of header.split(';')) {
    const eq = part.indexOf('=');
    if (eq < 0) continue;
    if (part.slice(0, eq).trim() !== name) continue;
    try {
      return decodeURIComponent(part.slice(eq + 1).trim());
    } catch {
      return null;
    }
  }
  return null;
}

/** The session token a request carries, by the order above, or null. */
export function requestToken(req: IncomingMessage): string | null {
  const auth = req.headers.authorization;
  if (typeof auth === 'string') {
    const match = /^Bearer\s+(\S+)$/i.exec(auth.trim());
    if (match && isTokenShape(match[1])) return match[1];
  }
  const protocols = req.headers['sec-websocket-protocol'];
  if (typeof protocols === 'string') {
    for (const protocol of protocols.split(',')) {
      const p = protocol.trim();
      if (p.startsWith('tesk.') && isTokenShape(p.slice(5))) return p.slice(5);
    }
  }
  const cookie = readCookie(req, SESSION_COOKIE);
  return cookie && isTokenShape(cookie) && sameOrigin(req) ? cookie : null;
}

/** Whether the request's Origin (when it has one) names this server, as the client or a proxy in front of it addressed it. */
function sameOrigin(req: IncomingMessage): boolean {
  const origin = req.headers.origin;
  if (origin === undefined) return true;
  let host: string;
  try {
    host = new URL(origin).host.toLowerCase();
  } catch {
    return false;
  }
  const own = [req.headers.host, req.headers['x-forwarded-host']].flatMap((h) => (typeof h === 'string' ? h.split(',') : []));
  return own.some((h) => h.trim().toLowerCase() === host);
}

/** The signed-in user of a request (HTTP or WebSocket upgrade), or null. */
export async function authenticateRequest(storage: Storage, req: IncomingMessage): Promise<UserRecord | null> {
  const token = requestToken(req);
  if (!token) return null;
  const session = await storage.sessionByTokenHash(hashToken(token), Date.now());
  if (!session) return null;
  return storage.userById(session.userId);
}
