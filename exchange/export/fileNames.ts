/** The longest file name an export writes, before its extension. */
export const MAX_NAME_LENGTH = 80;

// Characters that some file system refuses, and the control characters.
// eslint-disable-next-line no-control-regex
const UNSAFE = /[\\/:*?"<>|\u0000-\u001f]/g;

/**
 * A title made safe as a file or folder name on every common file system.
 * Leading dots go (with the spaces between them), so "../.." cannot climb out
 * of the export and nothing becomes a hidden file.
 */
export function safeFileName(title: unknown, fallback = 'Untitled'): string {
  const text = typeof title === 'string' ? title : '';
  const cleaned = text.replace(UNSAFE, ' ').replace(/\s+/g, ' ').trim().replace(/^[.\s]+/, '');
  // Cut by characters, not UTF-16 units, so an emoji is never split in half.
  const cut = Array.from(cleaned).slice(0, MAX_NAME_LENGTH).join('').trimEnd();
  return cut === '' ? fallback : cut;
}

/**
 * Gives out names unique within each folder, ignoring case: the first keeps
 * its base name, later ones become "{base} 2", "{base} 3", … (the first free number).
 */
export class FolderNames {
  private readonly used = new Map<string, Set<string>>();

  /** A free name for `base` in `folder`, now taken. */
  take(folder: string, base: string): string {
    const key = folder.toLowerCase();
    let names = this.used.get(key);
    if (!names) {
      names = new Set();
      this.used.set(key, names);
    }
    let name = base;
    for (let n = 2; names.has(name.toLowerCase()); n++) name = `${base} ${n}`;
    names.add(name.toLowerCase());
    return name;
  }
}
