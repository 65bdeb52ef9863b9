// The virtual file set: every picked file, and every file inside a picked zip, by path.
import { unzipSync } from 'fflate';
import { extensionOf, lastSegment } from './names';

/** The most one import reads: 500 MiB of input, and the same again inside any one zip. */
export const MAX_IMPORT_BYTES = 500 * 1024 * 1024;

export const TOO_BIG = 'Imports are limited to 500 MB at a time.';
export const NO_FILES = 'No files to import.';
export const notAZip = (name: string) => `${name} isn't a valid zip file.`;

/** One file of the set. */
export interface VirtualFile {
  readonly path: string;
  readonly data: Uint8Array;
}

/** The files of one import, keyed by path. */
export type VirtualFileSet = ReadonlyMap<string, VirtualFile>;

/** A file the user picked or dropped, read only after its size has been counted. */
export interface ImportFile {
  /** Its path within the chosen folder (beginning with the folder's name), or its name. */
  readonly path: string;
  readonly size: number;
  read(): Promise<Uint8Array>;
}

/** An in-memory file, for files already read (and for tests). */
export function bytesFile(path: string, data: Uint8Array | string): ImportFile {
  const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
  return { path, size: bytes.length, read: async () => bytes };
}

class SizeTotal {
  private total = 0;
  add(bytes: number): void {
    this.total += bytes;
    if (this.total > MAX_IMPORT_BYTES) throw new Error(TOO_BIG);
  }
}

function skipped(name: string): boolean {
  return name.endsWith('/') || name.startsWith('__MACOSX/') || lastSegment(name) === '.DS_Store';
}

function unzipInto(out: Map<string, VirtualFile>, name: string, bytes: Uint8Array): void {
  // The declared sizes are checked before anything is inflated, so a small archive cannot expand past the limit;
  // the real sizes are checked again below, since a zip can lie about them.
  const declared = new SizeTotal();
  let entries: Record<string, Uint8Array>;
  try {
    entries = unzipSync(bytes, {
      filter: (entry) => {
        if (skipped(entry.name)) return false;
        declared.add(entry.originalSize);
        return true;
      },
    });
  } catch (error) {
    if (error instanceof Error && error.message === TOO_BIG) throw error;
    throw new Error(notAZip(name), { cause: error });
  }
  // A zip's own contents count against a total of their own, as the archive's size already counted in the outer one.
  const total = new SizeTotal();
  for (const [entry, data] of Object.entries(entries)) {
    total.add(data.length);
    if (extensionOf(entry) === 'zip') unzipInto(out, lastSegment(entry), data);
    else out.set(entry, { path: entry, data });
  }
}

/**
 * Reads the picked files into a set, unpacking zips (and zips inside them).
 * Fails with the message to show: too large, a broken zip, or nothing to import.
 */
export async function readFileSet(files: readonly ImportFile[]): Promise<VirtualFileSet> {
  const total = new SizeTotal();
  const out = new Map<string, VirtualFile>();
  for (const file of files) {
    total.add(file.size);
    const data = await file.read();
    if (extensionOf(file.path) === 'zip') unzipInto(out, lastSegment(file.path), data);
    else out.set(file.path, { path: file.path, data });
  }
  if (out.size === 0) throw new Error(NO_FILES);
  return out;
}

/** The text of a file: UTF-8, with a leading byte order mark dropped. */
export function textOf(file: VirtualFile): string {
  return new TextDecoder('utf-8').decode(file.data).replace(/^\uFEFF/, '');
}

/** The files whose extension is one of the given ones, in path order. */
export function filesWith(vfs: VirtualFileSet, ...extensions: string[]): VirtualFile[] {
  return [...vfs.values()].filter((f) => extensions.includes(extensionOf(f.path))).sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
}
