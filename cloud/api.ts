import { authHeaders, serverBase } from './addresses';
import { session } from './storedSession';

export const UNREACHABLE = "Can't reach the server. Check your connection.";
export const NOT_A_SERVER = 'There’s no Tesk server here.';
export const requestFailed = (status: number): string => `Request failed (${status})`;

/** A failed request: the HTTP status (0 for transport and format failures) and a message for the user. */
export class ApiError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
    this.name = 'ApiError';
  }
}

/** A body sent as it is, never as JSON. */
export type RawBody = Blob | ArrayBuffer | Uint8Array;

export const isRawBody = (body: unknown): body is RawBody =>
  body instanceof Uint8Array || body instanceof ArrayBuffer || (typeof Blob !== 'undefined' && body instanceof Blob);

export interface ApiDeps {
  base(): string;
  token(): string | null;
  /** The window's origin, to tell whether the server is elsewhere. */
  origin(): string;
  fetch: typeof fetch;
}

export type Api = <T = unknown>(method: string, path: string, body?: unknown, headers?: Record<string, string>) => Promise<T>;

function onOtherOrigin(base: string, origin: string): boolean {
  if (!base) return false;
  try {
    return new URL(base).origin !== origin;
  } catch {
    return false;
  }
}

/** The request function over its dependencies; the window's `api` uses the stored session. */
export function createApi(deps: ApiDeps): Api {
  return async <T>(method: string, path: string, body?: unknown, extra: Record<string, string> = {}): Promise<T> => {
    const base = deps.base();
    const token = deps.token();
    const raw = isRawBody(body);
    const headers: Record<string, string> = { 'x-tesk-request': '1' };
    if (!raw) headers['content-type'] = 'application/json';
    if (token) headers.authorization = `Bearer ${token}`;
    if (token || onOtherOrigin(base, deps.origin())) headers['x-tesk-client'] = 'desktop';
    Object.assign(headers, extra);
    let response: Response;
    let text: string;
    try {
      response = await deps.fetch(base + path, {
        method,
        credentials: 'include',
        headers,
        body: body === undefined ? undefined : raw ? (body as BodyInit) : JSON.stringify(body),
      });
      text = await response.text();
    } catch {
      throw new ApiError(0, UNREACHABLE);
    }
    let parsed: unknown;
    try {
      parsed = text.trim() === '' ? {} : JSON.parse(text);
    } catch {
      throw new ApiError(0, NOT_A_SERVER);
    }
    if (response.status < 200 || response.status > 299) {
      const error = typeof parsed === 'object' && parsed !== null ? (parsed as { error?: unknown }).error : undefined;
      throw new ApiError(response.status, typeof error === 'string' && error ? error : requestFailed(response.status));
    }
    return parsed as T;
  };
}

/** Requests to the Tesk server with the window's session. */
export const api: Api = /* @__PURE__ */ createApi({
  base: serverBase,
  token: () => session.token(),
  origin: () => (typeof location === 'undefined' ? '' : location.origin),
  fetch: (input, init) => fetch(input, init),
});

/** A request for bytes (attachments): the server base with cookies and the authorization header. */
export function serverRequest(path: string, init: RequestInit): Promise<Response> {
  const headers = new Headers(init.headers);
  for (const [name, value] of Object.entries(authHeaders())) if (!headers.has(name)) headers.set(name, value);
  headers.set('x-tesk-request', '1');
  return fetch(serverBase() + path, { ...init, credentials: 'include', headers });
}

/** A message for the user from any failure, with a fallback. */
export function errorText(error: unknown, fallback = 'Something went wrong'): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

/** Encodes a path part that came from a user or a token. */
export const part = (value: string): string => encodeURIComponent(value);
