/** The view shown, read from the window's address fragment. */
export type Route =
  | { readonly kind: 'home' }
  | { readonly kind: 'inbox' }
  | { readonly kind: 'maps' }
  | { readonly kind: 'page'; readonly id: string; readonly block?: string }
  | { readonly kind: 'invite'; readonly token: string }
  | { readonly kind: 'duplicate'; readonly slug: string };

const HOME: Route = Object.freeze({ kind: 'home' });

// A malformed escape ("%E0%A4%A") would throw; the raw text is the best we can do with it.
function decodeSafely(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

function queryParam(query: string, name: string): string | undefined {
  for (const pair of query.split('&')) {
    const eq = pair.indexOf('=');
    const key = eq < 0 ? pair : pair.slice(0, eq);
    if (decodeSafely(key) === name) return decodeSafely(eq < 0 ? '' : pair.slice(eq + 1));
  }
  return undefined;
}

/** Parses an address fragment, with or without its "#"; anything unknown is home. */
export function parseRoute(fragment: string): Route {
  const body = fragment.startsWith('#') ? fragment.slice(1) : fragment;
  const q = body.indexOf('?');
  const path = q < 0 ? body : body.slice(0, q);
  const query = q < 0 ? '' : body.slice(q + 1);
  const parts = path.split('/').filter((p) => p !== '');
  const [head, arg] = parts;
  switch (head) {
    case 'page': {
      if (!arg) return HOME;
      const block = queryParam(query, 'block');
      return Object.freeze(block ? { kind: 'page', id: arg, block } : { kind: 'page', id: arg });
    }
    case 'inbox':
      return Object.freeze({ kind: 'inbox' });
    case 'maps':
      return Object.freeze({ kind: 'maps' });
    case 'invite':
      return arg ? Object.freeze({ kind: 'invite', token: decodeSafely(arg) }) : HOME;
    case 'duplicate':
      return arg ? Object.freeze({ kind: 'duplicate', slug: decodeSafely(arg) }) : HOME;
    default:
      return HOME;
  }
}

/** The address of a page, optionally naming a block to show. */
export function pageAddress(pageId: string, blockId?: string): string {
  return `#/page/${pageId}` + (blockId ? `?block=${encodeURIComponent(blockId)}` : '');
}

/** The address fragment of a route. */
export function formatRoute(route: Route): string {
  switch (route.kind) {
    case 'page':
      return pageAddress(route.id, route.block);
    case 'inbox':
      return '#/inbox';
    case 'maps':
      return '#/maps';
    case 'invite':
      return `#/invite/${encodeURIComponent(route.token)}`;
    case 'duplicate':
      return `#/duplicate/${encodeURIComponent(route.slug)}`;
    case 'home':
      return '#/home';
  }
}

/** The part of `window.location` links and navigation need. */
export interface LocationLike {
  origin: string;
  pathname: string;
  hash: string;
}

function windowLocation(): LocationLike | null {
  return typeof location === 'undefined' ? null : location;
}

/** A full link to a page: the window's origin and path followed by the page address. */
export function pageLink(pageId: string, blockId?: string, loc: LocationLike | null = windowLocation()): string {
  return (loc ? loc.origin + loc.pathname : '') + pageAddress(pageId, blockId);
}

/** Whether the address names a route at all (not empty and not just "#"). */
export function hasRoute(hash: string): boolean {
  return hash !== '' && hash !== '#';
}

/** Goes to an address, setting the fragment only when it differs from the current one. */
export function navigate(address: string, loc: LocationLike | null = windowLocation()): void {
  if (!loc) return;
  const target = address.startsWith('#') ? address : `#${address}`;
  if (loc.hash !== target) loc.hash = target;
}

let lastHash: string | null = null;
let lastRoute: Route = HOME;

/**
 * The route of the window's current address. The same record comes back while the
 * fragment is unchanged, so it can serve as a `useSyncExternalStore` snapshot.
 */
export function currentRoute(loc: LocationLike | null = windowLocation()): Route {
  const hash = loc?.hash ?? '';
  if (hash !== lastHash) {
    lastHash = hash;
    lastRoute = parseRoute(hash);
  }
  return lastRoute;
}

/** Calls the listener on every fragment change; returns the disposer. */
export function subscribeRoute(listener: () => void, target: Pick<Window, 'addEventListener' | 'removeEventListener'> | null = typeof window === 'undefined' ? null : window): () => void {
  if (!target) return () => {};
  target.addEventListener('hashchange', listener);
  return () => target.removeEventListener('hashchange', listener);
}
