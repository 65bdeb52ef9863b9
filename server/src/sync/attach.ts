/**
 * Puts the sync hub on an HTTP server: WebSocket upgrades on
 * "/sync/{workspaceId}" from signed-in members are accepted with the
 * sub-protocol "tesk" (never the "tesk.{token}" entry that carried the
 * token); anything else is refused with an HTTP status before any frame.
 */
import type http from 'node:http';
import type { Duplex } from 'node:stream';
import { WebSocketServer } from 'ws';
import type { ServerEvents } from '../events';
import type { Storage, UserRecord } from '../storage/types';
import { createLocalBus, type SyncBus, type SyncEventKind } from './bus';
import { SyncHub } from './hub';

export interface SyncDeps {
  readonly storage: Storage;
  /** The workspace events the HTTP side raises. */
  readonly events: ServerEvents;
  readonly authenticate: (req: http.IncomingMessage) => Promise<UserRecord | null>;
  readonly server: http.Server;
  /** Other server processes over the same database; alone, an in-process bus. */
  readonly bus?: SyncBus;
  /** Appends after which a document's log is compacted (default 500). */
  readonly compactAfter?: number;
  /** How long a document nobody follows stays loaded (default 30 s). */
  readonly unloadAfterMs?: number;
}

/** The largest frame accepted; a bigger one closes the socket with 1009. */
export const MAX_FRAME_BYTES = 10 * 1024 * 1024;

const SYNC_PATH = /^\/sync\/([^/?#]+)\/?$/;
const EVENTS: readonly SyncEventKind[] = ['access', 'removed', 'deleted', 'notifications'];

/** Handles sync upgrades on `server` until the returned `close`, which also closes every socket. */
export function attachSync(deps: SyncDeps): { close(): Promise<void> } {
  const bus = deps.bus ?? createLocalBus();
  const hub = new SyncHub({ storage: deps.storage, bus, compactAfter: deps.compactAfter, unloadAfterMs: deps.unloadAfterMs });
  const wss = new WebSocketServer({
    noServer: true,
    maxPayload: MAX_FRAME_BYTES,
    perMessageDeflate: false,
    // Only ever "tesk": the token entry must not come back in the handshake.
    handleProtocols: (protocols) => (protocols.has('tesk') ? 'tesk' : false),
  });

  const onUpgrade = (req: http.IncomingMessage, socket: Duplex, head: Buffer) => {
    const path = (req.url ?? '').split('?')[0];
    const match = SYNC_PATH.exec(path);
    if (!match) {
      // Leave other paths to other upgrade handlers; alone, refuse them.
      if (deps.server.listenerCount('upgrade') === 1) refuse(socket, 404, 'Not Found');
      return;
    }
    socket.on('error', () => socket.destroy());
    void (async () => {
      let workspaceId: string;
      try {
        workspaceId = decodeURIComponent(match[1]);
      } catch {
        return refuse(socket, 400, 'Bad Request');
      }
      const offered = offeredProtocols(req);
      if (!offered.includes('tesk')) return refuse(socket, 400, 'Bad Request');
      if (!sameOriginOrBearer(req, offered)) return refuse(socket, 403, 'Forbidden');
      const user = await deps.authenticate(req);
      if (!user) return refuse(socket, 401, 'Unauthorized');
      const role = await deps.storage.memberRole(workspaceId, user.id);
      if (!role) return refuse(socket, 403, 'Forbidden');
      if (socket.destroyed) return;
      wss.handleUpgrade(req, socket, head, (ws) => {
        void hub.open(ws, user, workspaceId, role);
      });
    })().catch((error) => {
      console.error('[sync] upgrade failed:', error);
      refuse(socket, 500, 'Internal Server Error');
    });
  };
  deps.server.on('upgrade', onUpgrade);

  const listeners = EVENTS.map((event) => deps.events.on(event, (workspaceId: string, userId?: string) => hub.event(event, workspaceId, userId)));

  let closing: Promise<void> | null = null;
  return {
    close() {
      closing ??= (async () => {
        deps.server.off('upgrade', onUpgrade);
        for (const stop of listeners) stop();
        await hub.close();
        await new Promise<void>((resolve) => wss.close(() => resolve()));
      })();
      return closing;
    },
  };
}

function offeredProtocols(req: http.IncomingMessage): string[] {
  const header = req.headers['sec-websocket-protocol'];
  return (Array.isArray(header) ? header.join(',') : (header ?? ''))
    .split(',')
    .map((p) => p.trim())
    .filter(Boolean);
}

/**
 * A page of another site must not ride on the user's session cookie. A socket
 * from another origin is accepted only when it carries its own bearer token
 * (the desktop app, whose origin is its own).
 */
function sameOriginOrBearer(req: http.IncomingMessage, offered: readonly string[]): boolean {
  if (offered.some((p) => p.startsWith('tesk.'))) return true;
  const origin = req.headers.origin;
  if (!origin) return true; // not a browser page: nothing ambient to abuse
  try {
    const host = new URL(origin).host;
    // Behind a proxy that rewrites Host, the forwarded name is the one the page was loaded from; a page
    // cannot set either header on its own socket, so both are safe to compare against.
    const forwarded = String(req.headers['x-forwarded-host'] ?? '').split(',')[0].trim();
    return host === (req.headers.host ?? '').toLowerCase() || (forwarded !== '' && host === forwarded.toLowerCase());
  } catch {
    return false;
  }
}

function refuse(socket: Duplex, status: number, text: string): void {
  if (socket.destroyed) return;
  socket.end(`HTTP/1.1 ${status} ${text}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
}
