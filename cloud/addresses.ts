import { session, LOCAL_WORKSPACE } from './storedSession';

/** The window's address, or a neutral one outside a window (tests, workers). */
function here(): { origin: string; pathname: string; search: string } {
  if (typeof location === 'undefined') return { origin: 'http://localhost', pathname: '/', search: '' };
  return location;
}

/** A server address the user entered, cut to its origin and path without a trailing slash; '' when unusable. */
export function cleanServerUrl(value: string): string {
  const text = value.trim();
  if (!text) return '';
  try {
    const url = new URL(text);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return '';
    return `${url.origin}${url.pathname}`.replace(/\/+$/, '');
  } catch {
    return '';
  }
}

/** Where API requests go: the chosen server, or '' for the window's own origin. */
export function serverBase(): string {
  if (LOCAL_ONLY) return '';
  return cleanServerUrl(session.get().serverUrl);
}

/** The base of public page links: the server, or the window's origin. */
export function publicBase(): string {
  return serverBase() || here().origin;
}

/** The window's origin and path followed by the hash (invite links). */
export function appUrl(hash: string): string {
  const { origin, pathname } = here();
  return `${origin}${pathname}${hash}`;
}

/** The sync socket's address for a workspace. */
export function syncUrl(workspaceId: string): string {
  return `${publicBase().replace(/^http/, 'ws')}/sync/${encodeURIComponent(workspaceId)}`;
}

/** The token-carrying sub-protocol (a WebSocket cannot send an authorization header). */
export function syncProtocols(): string[] {
  const token = session.token();
  return token ? [`tesk.${token}`] : [];
}

/** The authorization header when a token is held. */
export function authHeaders(): Record<string, string> {
  const token = session.token();
  return token ? { authorization: `Bearer ${token}` } : {};
}

/**
 * The workspace to open: "local", or a shared workspace id from the address's
 * "workspace" parameter (shared links carry it) or the stored session.
 */
export function currentWorkspace(): string {
  if (LOCAL_ONLY) return LOCAL_WORKSPACE;
  const fromLink = new URLSearchParams(here().search).get('workspace');
  return fromLink || session.get().workspace;
}
