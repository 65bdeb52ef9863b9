// A synchronous side store for updates still on their way to IndexedDB. A
// window that closes (or reloads) right after a change can abort the write
// carrying it; what was stashed here when the window was hidden is applied and
// stored again the next time that document opens.

/** The part of local storage the journal uses. */
export interface JournalStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
  readonly length?: number;
  key?(index: number): string | null;
}

const PREFIX = 'tesk-unsaved.';

export function journalKey(dbName: string, docName: string): string {
  return `${PREFIX}${dbName}.${docName}`;
}

/** Local storage when the window has it; reading it can itself throw where site data is blocked. */
export function browserJournal(): JournalStorage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

function toBase64(bytes: Uint8Array): string {
  let text = '';
  const CHUNK = 0x8000;
  for (let i = 0; i < bytes.length; i += CHUNK) text += String.fromCharCode(...bytes.subarray(i, i + CHUNK));
  return btoa(text);
}

function fromBase64(text: string): Uint8Array {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

/** Stores the updates under the key; false when the storage refused them (full, blocked). */
export function writeJournal(storage: JournalStorage, key: string, updates: readonly Uint8Array[]): boolean {
  try {
    storage.setItem(key, JSON.stringify(updates.map(toBase64)));
    return true;
  } catch {
    return false;
  }
}

/** The stashed updates under the key; anything unreadable counts as none. */
export function readJournal(storage: JournalStorage, key: string): Uint8Array[] {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(key) ?? '[]');
    if (!Array.isArray(parsed)) return [];
    const out: Uint8Array[] = [];
    for (const entry of parsed) {
      if (typeof entry !== 'string') continue;
      try {
        out.push(fromBase64(entry));
      } catch {
        // one bad entry does not spoil the others
      }
    }
    return out;
  } catch {
    return [];
  }
}

export function dropJournal(storage: JournalStorage, key: string): void {
  try {
    storage.removeItem(key);
  } catch {
    // blocked storage: nothing was kept there either
  }
}

/** The documents of one database that have a stash waiting. */
export function stashedDocs(storage: JournalStorage, dbName: string): string[] {
  if (typeof storage.key !== 'function' || typeof storage.length !== 'number') return [];
  const prefix = `${PREFIX}${dbName}.`;
  const names: string[] = [];
  try {
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key?.startsWith(prefix)) names.push(key.slice(prefix.length));
    }
  } catch {
    return [];
  }
  return names;
}

/** Drops every journal entry of one database (a restore replaced it all). */
export function dropAllJournals(storage: JournalStorage, dbName: string): void {
  if (typeof storage.key !== 'function' || typeof storage.length !== 'number') return;
  const prefix = `${PREFIX}${dbName}.`;
  const doomed: string[] = [];
  try {
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key?.startsWith(prefix)) doomed.push(key);
    }
  } catch {
    return;
  }
  for (const key of doomed) dropJournal(storage, key);
}
