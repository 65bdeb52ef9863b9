// The virtual file set: every picked file, and every file inside a picked zip, by path.
import { unzipSync } from 'fflate';
import { extensionOf, lastSegment } from './names';

/** The most one import reads: 500 MiB of picked files, and 500 MiB of files in the set once zips are unpacked. */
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

/**
 * What the set may still grow by. Every zip, however deeply nested, draws on
 * the one allowance of its import: unpacking a zip gives back its own bytes
 * (they leave the set) and takes its entries' sizes.
 */
class Allowance {
  private used = 0;
  constructor(private readonly limit: number) {}
  take(bytes: number): void {
    this.used += bytes;
    if (this.used > this.limit) throw new Error(TOO_BIG);
  }
  giveBack(bytes: number): void {
    this.used = Math.max(0, this.used - bytes);
  }
}

function skipped(name: string): boolean {
  return name.endsWith('/') || name.startsWith('__MACOSX/') || lastSegment(name) === '.DS_Store';
}

function unzipInto(out: Map<string, VirtualFile>, name: string, bytes: Uint8Array, allowance: Allowance): void {
  // The declared sizes are taken before anything is inflated, so a small archive cannot expand past the limit;
  // an entry never inflates past its declared size (the output buffer is that size).
  allowance.giveBack(bytes.length);
  let entries: Record<string, Uint8Array>;
  const declared = new Map<string, number>();
  try {
    entries = unzipSync(bytes, {
      filter: (entry) => {
        if (skipped(entry.name)) return false;
        allowance.take(entry.originalSize);
        declared.set(entry.name, entry.originalSize);
        return true;
      },
    });
  } catch (error) {
    if (error instanceof Error && error.message === TOO_BIG) throw error;
    throw new Error(notAZip(name), { cause: error });
  }
  for (const [entry, data] of Object.entries(entries)) {
    // The real size replaces the declared one.
    allowance.giveBack(declared.get(entry) ?? 0);
    allowance.take(data.length);
    if (extensionOf(entry) === 'zip') unzipInto(out, lastSegment(entry), data, allowance);
    else out.set(entry, { path: entry, data });
  }
}

/**
 * Reads the picked files into a set, unpacking zips (and zips inside them).
 * Fails with the message to show: too large, a broken zip, or nothing to import.
 */
export async function readFileSet(files: readonly ImportFile[], limit = MAX_IMPORT_BYTES): Promise<VirtualFileSet> {
  const picked = new Allowance(limit);
  for (const file of files) picked.take(file.size);
  const allowance = new Allowance(limit);
  const out = new Map<string, VirtualFile>();
  for (const file of files) {
    const data = await file.read();
    allowance.take(data.length);
    if (extensionOf(file.path) === 'zip') unzipInto(out, lastSegment(file.path), data, allowance);
    else out.set(file.path, { path: file.path, data });
  }
  if (out.size === 0) throw new Error(NO_FILES);
  return out;
}

export const notText = (name: string) => `${name} isn't a UTF-8 text file, so it can't be imported.`;

/** How many undecodable sequences a text file may hold (a stray byte or two from an editor) before it counts as binary. */
export const MAX_BAD_SEQUENCES = 8;

const decoded = new WeakMap<VirtualFile, string>();

function decode(data: Uint8Array): string {
  // Some editors save UTF-16 with its byte order mark.
  if (data[0] === 0xff && data[1] === 0xfe) return new TextDecoder('utf-16le').decode(data.subarray(2));
  if (data[0] === 0xfe && data[1] === 0xff) return new TextDecoder('utf-16be').decode(data.subarray(2));
  return new TextDecoder('utf-8').decode(data).replace(/^\uFEFF/, '');
}

/** Whether decoded text is what a text file gives: no NUL, and at most a few undecodable sequences. */
export function looksLikeText(text: string): boolean {
  if (text.includes('\0')) return false;
  let bad = 0;
  for (let at = text.indexOf('\uFFFD'); at !== -1; at = text.indexOf('\uFFFD', at + 1)) if (++bad > MAX_BAD_SEQUENCES) return false;
  return true;
}

/** The text of a file: UTF-8 (or UTF-16 with its mark), a leading byte order mark dropped. Fails when the file is not text. */
export function textOf(file: VirtualFile): string {
  let text = decoded.get(file);
  if (text === undefined) {
    text = decode(file.data);
    if (!looksLikeText(text)) throw new Error(notText(lastSegment(file.path)));
    decoded.set(file, text);
  }
  return text;
}

/** The files whose extension is one of the given ones, in path order. */
export function filesWith(vfs: VirtualFileSet, ...extensions: string[]): VirtualFile[] {
  return [...vfs.values()].filter((f) => extensions.includes(extensionOf(f.path))).sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
}
