/** A path inside an export: "{folder}/{name}", or the name alone in the top folder. */
export function joinPath(folder: string, name: string): string {
  return folder === '' ? name : `${folder}/${name}`;
}

/** The last segment of a path. */
export function baseName(path: string): string {
  const i = path.lastIndexOf('/');
  return i < 0 ? path : path.slice(i + 1);
}

/**
 * The relative address from file `from` to file `to`, both paths inside the
 * export: one ".." per folder of `from` that `to` does not share, then the
 * rest of `to`. The last segment of `to` is never shared away.
 */
export function relativePath(from: string, to: string): string {
  const folders = from.split('/').slice(0, -1);
  const target = to.split('/');
  let shared = 0;
  while (shared < folders.length && shared < target.length - 1 && folders[shared] === target[shared]) shared++;
  return [...folders.slice(shared).map(() => '..'), ...target.slice(shared)].join('/');
}

/**
 * An export path as a link address: "%" and "#" are escaped so a title such
 * as "C# notes" or "100%" still names its file rather than a fragment.
 */
export function hrefPath(path: string): string {
  return path.replace(/%/g, '%25').replace(/#/g, '%23');
}
