/**
 * The stored session: which server and workspace this device uses, and
 * whether a sign-in token is held. A browser build has no protected credential
 * storage, so the token lives under its own key and the session record only
 * notes that one exists; nothing else reads that key.
 */

export const SESSION_KEY = 'tesk-session';
export const TOKEN_KEY = 'tesk-session-token';
export const LOCAL_WORKSPACE = 'local';

export interface StoredSession {
  readonly serverUrl: string;
  /** Whether a token is held (the token itself is kept apart). */
  readonly token: boolean | null;
  readonly workspace: string;
}

export const DEFAULT_SESSION: StoredSession = Object.freeze({ serverUrl: '', token: null, workspace: LOCAL_WORKSPACE });

/** The part of local storage the session uses. */
export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

function windowStorage(): KeyValueStorage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

/** The session record and token over one storage; reads are never cached, so other windows' changes count. */
export class SessionStore {
  constructor(private readonly storage: KeyValueStorage | null = windowStorage()) {}

  /** The record merged over the defaults; an unreadable value gives the defaults. */
  get(): StoredSession {
    try {
      const raw: unknown = JSON.parse(this.storage?.getItem(SESSION_KEY) ?? 'null');
      if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) return DEFAULT_SESSION;
      const r = raw as Record<string, unknown>;
      return Object.freeze({
        serverUrl: typeof r.serverUrl === 'string' ? r.serverUrl : DEFAULT_SESSION.serverUrl,
        token: r.token === true ? true : null,
        workspace: typeof r.workspace === 'string' && r.workspace !== '' ? r.workspace : DEFAULT_SESSION.workspace,
      });
    } catch {
      return DEFAULT_SESSION;
    }
  }

  /** Merges a change into the record and writes it back at once; write failures are ignored. */
  set(patch: Partial<Omit<StoredSession, 'token'>>): void {
    this.write({ ...this.get(), ...patch });
  }

  /** The bearer token, or null. */
  token(): string | null {
    try {
      if (!this.get().token) return null;
      const token = this.storage?.getItem(TOKEN_KEY) ?? null;
      return token && token.length > 0 ? token : null;
    } catch {
      return null;
    }
  }

  /** The user last signed in on this device, so a shared workspace can open offline; null when unknown. */
  lastUser(): { id: string; name: string } | null {
    try {
      const raw = JSON.parse(this.storage?.getItem(SESSION_KEY) ?? 'null') as { user?: { id?: unknown; name?: unknown } } | null;
      const u = raw?.user;
      return u && typeof u.id === 'string' && u.id ? { id: u.id, name: typeof u.name === 'string' ? u.name : '' } : null;
    } catch {
      return null;
    }
  }

  /** Remembers (or forgets) the signed-in user beside the record. */
  setLastUser(user: { id: string; name: string } | null): void {
    try {
      const raw = JSON.parse(this.storage?.getItem(SESSION_KEY) ?? 'null') as Record<string, unknown> | null;
      const record: Record<string, unknown> = { ...(typeof raw === 'object' && raw !== null ? raw : {}), ...this.get() };
      if (user) record.user = { id: user.id, name: user.name };
      else delete record.user;
      this.storage?.setItem(SESSION_KEY, JSON.stringify(record));
    } catch {
      // Ignored: only offline start-up needs it.
    }
  }

  /** Keeps a token (or forgets it with null). */
  setToken(token: string | null): void {
    try {
      if (token) this.storage?.setItem(TOKEN_KEY, token);
      else this.storage?.removeItem(TOKEN_KEY);
    } catch {
      // Storage refused: the session falls back to its cookie.
    }
    this.write({ ...this.get(), token: token ? true : null });
  }

  private write(record: StoredSession): void {
    try {
      const user = this.lastUser();
      this.storage?.setItem(SESSION_KEY, JSON.stringify(user ? { ...record, user } : record));
    } catch {
      // Ignored: the next change writes again.
    }
  }
}

/** The window's session. */
export const session = /* @__PURE__ */ new SessionStore();
