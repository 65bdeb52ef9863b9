/**
 * The Tesk server as a Node http.Server: the JSON API, public pages, the web
 * app's static files, and a seam for the sync hub's WebSocket upgrades.
 * Tests start it on port 0 with a store in a temporary folder.
 */
import http, { type IncomingMessage } from 'node:http';
import type { Duplex } from 'node:stream';
import { authRoutes } from './api/auth';
import { DEFAULT_LIMITS, type ApiDeps, type Limits } from './api/context';
import { fileRoutes } from './api/files';
import { inviteRoutes } from './api/invites';
import { outboundRoutes } from './api/outbound';
import { pageRoutes } from './api/pages';
import { publicRoutes } from './api/public';
import { restoreRoutes } from './api/restore';
import { workspaceRoutes } from './api/workspaces';
import { FailureLimiter } from './auth/rateLimit';
import { ServerEvents } from './events';
import { sendError } from './http/respond';
import { Router } from './http/router';
import { serveStatic } from './http/static';
import type { Resolver } from './net/fetchGuard';
import type { Storage } from './storage/types';

/** Sign-ups one address may make in an hour: enough for an office behind one address, too few to keep the CPU hashing. */
const SIGNUPS_PER_HOUR = 30;

export interface ServerOptions {
  readonly storage: Storage;
  /** the data folder (the SQLite file lives there); informational for the API */
  readonly dataDir?: string;
  /** the server-mode web app build; null serves no app */
  readonly staticDir?: string | null;
  readonly events?: ServerEvents;
  /** "host:port" names outside fetches may reach although they resolve to private addresses (tests) */
  readonly fetchAllow?: readonly string[];
  readonly resolve?: Resolver;
  readonly limits?: Partial<Limits>;
  readonly loginLimiter?: FailureLimiter;
  readonly signupLimiter?: FailureLimiter;
  /** behind a reverse proxy: count log-in failures by the x-forwarded-for address it sets */
  readonly trustProxy?: boolean;
  readonly now?: () => number;
  /** WebSocket upgrades on /sync/{workspaceId}; without it (and without another upgrade listener) they get 404 */
  readonly onUpgrade?: (req: IncomingMessage, socket: Duplex, head: Buffer) => void;
}

export interface TeskServer extends http.Server {
  readonly events: ServerEvents;
  readonly deps: ApiDeps;
}

export function createServer(options: ServerOptions): TeskServer {
  const deps: ApiDeps = {
    storage: options.storage,
    events: options.events ?? new ServerEvents(),
    limits: { ...DEFAULT_LIMITS, ...options.limits },
    loginLimiter: options.loginLimiter ?? new FailureLimiter(),
    signupLimiter: options.signupLimiter ?? new FailureLimiter(SIGNUPS_PER_HOUR, 60 * 60_000),
    fetchAllow: (options.fetchAllow ?? []).map((h) => h.toLowerCase()),
    resolve: options.resolve,
    trustProxy: options.trustProxy ?? false,
    now: options.now ?? Date.now,
  };
  const router = new Router([
    ...authRoutes(deps),
    ...workspaceRoutes(deps),
    ...pageRoutes(deps),
    ...inviteRoutes(deps),
    ...fileRoutes(deps),
    ...restoreRoutes(deps),
    ...publicRoutes(deps),
    ...outboundRoutes(deps),
  ]);
  const staticDir = options.staticDir ?? null;

  const server = http.createServer((req, res) => {
    let url: URL;
    try {
      url = new URL(req.url ?? '/', 'http://server.invalid');
    } catch {
      sendError(res, 400, 'That address isn’t valid.');
      return;
    }
    void (async () => {
      if (await router.handle(req, res, url)) return;
      if (url.pathname.startsWith('/api/') || url.pathname.startsWith('/p/')) {
        sendError(res, 404, 'Not found');
        return;
      }
      if (!serveStatic(staticDir, req, res, url)) sendError(res, 404, 'Not found');
    })().catch((error: unknown) => {
      console.error('[server] request failed:', error instanceof Error ? error.message : error);
      sendError(res, 500, 'Something went wrong on the server.');
    });
  }) as TeskServer;

  server.on('upgrade', (req: IncomingMessage, socket: Duplex, head: Buffer) => {
    const path = (req.url ?? '').split('?')[0];
    if (options.onUpgrade && path.startsWith('/sync/')) {
      options.onUpgrade(req, socket, head);
      return;
    }
    // A hub attached with its own upgrade listener answers instead.
    if (server.listenerCount('upgrade') > 1 && path.startsWith('/sync/')) return;
    socket.end('HTTP/1.1 404 Not Found\r\nconnection: close\r\ncontent-length: 0\r\n\r\n');
  });
  // Slow or stalled clients cannot hold sockets open for ever.
  server.requestTimeout = 120_000;
  server.headersTimeout = 20_000;
  Object.assign(server, { events: deps.events, deps });
  return server;
}
