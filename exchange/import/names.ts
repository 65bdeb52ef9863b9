// Paths of imported files: extensions, folders, display names and link targets.
// Paths only name pages and find files in the set; nothing is ever written under them.

/** The lower-cased text after the last "." of the last segment, or "" when there is none. */
export function extensionOf(path: string): string {
  const last = lastSegment(path);
  const dot = last.lastIndexOf('.');
  return dot < 0 ? '' : last.slice(dot + 1).toLowerCase();
}

/** The path with the last dot of its last segment and what follows it dropped. */
export function withoutExtension(path: string): string {
  const slash = path.lastIndexOf('/');
  const dot = path.lastIndexOf('.');
  return dot > slash ? path.slice(0, dot) : path;
}

/** Everything before the last "/", or "" for a path at the top. */
export function folderOf(path: string): string {
  const slash = path.lastIndexOf('/');
  return slash < 0 ? '' : path.slice(0, slash);
}

/** The part of a path after its last "/": a file's name. */
export function lastSegment(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

/** URI-decoded text, or the text itself when it is not valid percent-encoding. */
export function tryDecode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

// Export tools put a 32-digit id after a page's name ("Tasks 0f3a…") and "_all" after a full table.
const TRAILING_ID = /\s+[0-9a-f]{32}$/i;

/** The name a path segment stands for: decoded, without a trailing id or "_all", trimmed. */
export function displayName(segment: string): string {
  return tryDecode(segment).replace(TRAILING_ID, '').replace(/_all$/, '').trim();
}

/**
 * A link target resolved against the folder of the file that holds it. The
 * target's query and fragment are dropped; ".." climbs one segment (never
 * above the top), "." and empty segments are skipped.
 */
export function resolveTarget(folder: string, target: string): string {
  const bare = target.replace(/[?#].*$/s, '');
  const decoded = tryDecode(bare);
  const out: string[] = [];
  for (const segment of [...folder.split('/'), ...decoded.split('/')]) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') out.pop();
    else out.push(segment);
  }
  return out.join('/');
}

/** How many segments a path has; shallower paths are imported first. */
export function depthOf(path: string): number {
  return path.split('/').length;
}

/** Whether a link address names a scheme ("https:", "mailto:") rather than a file. */
export function hasScheme(href: string): boolean {
  return /^[a-z][a-z0-9+.-]*:/i.test(href.trim());
}
