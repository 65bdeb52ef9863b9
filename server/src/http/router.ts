/**
 * A small router: routes are rows of method, path pattern and handler. Path
 * parameters are percent-decoded; a part that does not decode is a 400.
 * A handler's result is sent as JSON unless it answered itself.
 */
import type { IncomingMessage, ServerResponse } from 'node:http';
import { HttpError, sendError, sendJson } from './respond';

export type Method = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

export interface RequestContext {
  readonly req: IncomingMessage;
  readonly res: ServerResponse;
  readonly params: Readonly<Record<string, string>>;
  readonly url: URL;
}

export type Handler = (ctx: RequestContext) => Promise<unknown>;

export interface Route {
  readonly method: Method;
  readonly path: string; // "/api/workspaces/:id"
  readonly handler: Handler;
}

interface Compiled {
  readonly method: Method;
  readonly parts: readonly string[];
  readonly handler: Handler;
}

const STATE_CHANGING = new Set(['POST', 'PUT', 'PATCH', 'DELETE']);

/** Matches a request against the routes; `handle` answers and returns true when a route's path matched. */
export class Router {
  private readonly routes: Compiled[];

  constructor(routes: readonly Route[]) {
    this.routes = routes.map((r) => ({ method: r.method, parts: r.path.split('/').slice(1), handler: r.handler }));
  }

  private match(path: string): { route: Compiled; params: Record<string, string> }[] {
    const segments = path.split('/').slice(1);
    const found: { route: Compiled; params: Record<string, string> }[] = [];
    for (const route of this.routes) {
      if (route.parts.length !== segments.length) continue;
      const params: Record<string, string> = {};
      let ok = true;
      for (let i = 0; i < segments.length && ok; i++) {
        const part = route.parts[i];
        if (part.startsWith(':')) {
          if (segments[i] === '') ok = false;
          else params[part.slice(1)] = segments[i];
        } else if (part !== segments[i]) ok = false;
      }
      if (ok) found.push({ route, params });
    }
    return found;
  }

  async handle(req: IncomingMessage, res: ServerResponse, url: URL): Promise<boolean> {
    const candidates = this.match(url.pathname);
    if (candidates.length === 0) return false;
    const method = req.method === 'HEAD' ? 'GET' : req.method;
    const hit = candidates.find((c) => c.route.method === method);
    try {
      if (!hit) throw new HttpError(405, 'That method isn’t allowed here.');
      // The CSRF guard: a page on another site cannot add a custom header without a preflight we never grant.
      if (STATE_CHANGING.has(hit.route.method) && req.headers['x-tesk-request'] !== '1') {
        throw new HttpError(403, 'This request was refused (the x-tesk-request header is missing).');
      }
      const params: Record<string, string> = {};
      for (const [key, raw] of Object.entries(hit.params)) {
        try {
          params[key] = decodeURIComponent(raw);
        } catch {
          throw new HttpError(400, 'That address isn’t valid.');
        }
      }
      const result = await hit.route.handler({ req, res, params, url });
      if (!res.headersSent) sendJson(res, 200, result ?? {});
    } catch (error) {
      if (error instanceof HttpError) sendError(res, error.status, error.message);
      else {
        // The route's pattern, never the path: paths carry invite tokens.
        console.error('[server] request failed:', req.method, hit?.route.parts.join('/') ?? '', error instanceof Error ? error.message : error);
        sendError(res, 500, 'Something went wrong on the server.');
      }
    }
    return true;
  }
}
