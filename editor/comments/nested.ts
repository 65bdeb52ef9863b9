import type { EditorHost } from '../host';

/**
 * The host as an editor inside a block sees it: without comments, since its
 * positions belong to another document than the page's threads.
 */
export function hostWithoutComments(host: EditorHost | null): EditorHost | null {
  if (!host?.comments) return host;
  // Delegates to the host, so hosts whose services are methods keep their `this`.
  return Object.create(host, { comments: { value: undefined, enumerable: true } }) as EditorHost;
}
