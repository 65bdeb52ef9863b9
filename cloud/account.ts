import { Listenable } from '../core/shared/listenable';
import { isWorkspaceRole, type WorkspaceRole } from '../core/shared/access';
import { api as windowApi, ApiError, type Api } from './api';
import { currentWorkspace } from './addresses';
import { session as windowSession, LOCAL_WORKSPACE, type SessionStore } from './storedSession';

export interface AccountUser {
  readonly id: string;
  readonly name: string;
  readonly email: string;
  readonly [field: string]: unknown;
}

export interface AccountWorkspace {
  readonly id: string;
  readonly name: string;
  readonly role: WorkspaceRole;
}

export type AccountStatus = 'unavailable' | 'signed-out' | 'signed-in';

export interface AccountState {
  readonly status: AccountStatus;
  readonly user: AccountUser | null;
  readonly workspaces: readonly AccountWorkspace[];
}

export const INITIAL_ACCOUNT: AccountState = Object.freeze({ status: 'unavailable', user: null, workspaces: Object.freeze([]) });

/** A server's user object, or null when it lacks the fields the client needs. */
export function readUser(value: unknown): AccountUser | null {
  if (typeof value !== 'object' || value === null) return null;
  const u = value as Record<string, unknown>;
  if (typeof u.id !== 'string' || u.id === '') return null;
  return Object.freeze({ ...u, id: u.id, name: typeof u.name === 'string' ? u.name : '', email: typeof u.email === 'string' ? u.email : '' });
}

/** The server's workspace list, keeping the well-formed entries. */
export function readWorkspaces(value: unknown): AccountWorkspace[] {
  if (!Array.isArray(value)) return [];
  const out: AccountWorkspace[] = [];
  for (const w of value) {
    if (typeof w !== 'object' || w === null) continue;
    const { id, name, role } = w as Record<string, unknown>;
    if (typeof id !== 'string' || !id || !isWorkspaceRole(role)) continue;
    out.push(Object.freeze({ id, name: typeof name === 'string' ? name : '', role }));
  }
  return out;
}

/** The signed-in account, rebuilt at each start; the one place its state changes. */
export class AccountStore extends Listenable {
  private state: AccountState = INITIAL_ACCOUNT;

  constructor(
    private readonly api: Api,
    private readonly session: SessionStore,
    /** Restarts the window in another workspace. */
    private readonly switchTo: (id: string, hash?: string) => void,
    /** The desktop build never asks a server. */
    private readonly localOnly: boolean = LOCAL_ONLY,
  ) {
    super('account');
  }

  get(): AccountState {
    return this.state;
  }

  set(next: AccountState): void {
    this.state = Object.freeze({ ...next, workspaces: Object.freeze([...next.workspaces]) });
    if (next.status === 'signed-in' && next.user) this.session.setLastUser(next.user);
    else if (next.status === 'signed-out') this.session.setLastUser(null);
    this.emit();
  }

  /** Applies a sign-in answer: keeps its token, and signs in with its user (or out without one). */
  apply(response: unknown): AccountState {
    const r = (typeof response === 'object' && response !== null ? response : {}) as Record<string, unknown>;
    if (typeof r.token === 'string' && r.token) this.session.setToken(r.token);
    const user = readUser(r.user);
    this.set(user ? { status: 'signed-in', user, workspaces: readWorkspaces(r.workspaces) } : { status: 'signed-out', user: null, workspaces: [] });
    return this.state;
  }

  /** Asks the server who is signed in; ends signed in, signed out (401) or unavailable. */
  async refresh(): Promise<AccountState> {
    if (this.localOnly) return this.state;
    try {
      return this.apply(await this.api('GET', '/api/auth/me'));
    } catch (error) {
      if (error instanceof ApiError && error.status === 401) {
        this.set({ status: 'signed-out', user: null, workspaces: [] });
      } else {
        this.set(INITIAL_ACCOUNT);
      }
      return this.state;
    }
  }

  async signUp(email: string, name: string, password: string, invite: string | null = null): Promise<AccountState> {
    return this.apply(await this.api('POST', '/api/auth/register', { email, name, password, invite }));
  }

  async logIn(email: string, password: string): Promise<AccountState> {
    return this.apply(await this.api('POST', '/api/auth/login', { email, password }));
  }

  async updateAccount(patch: Record<string, unknown>): Promise<AccountState> {
    return this.apply(await this.api('PATCH', '/api/auth/me', patch));
  }

  async logOut(): Promise<void> {
    try {
      await this.api('POST', '/api/auth/logout');
    } catch {
      // Signing out here does not depend on the server hearing it.
    }
    this.signedOut();
  }

  async deleteAccount(password: string): Promise<void> {
    await this.api('DELETE', '/api/auth/me', { password });
    this.signedOut();
  }

  private signedOut(): void {
    this.session.setToken(null);
    this.set({ status: 'signed-out', user: null, workspaces: [] });
    if (currentWorkspace() !== LOCAL_WORKSPACE) this.switchTo(LOCAL_WORKSPACE);
  }
}

/**
 * Opens another workspace: stores it, then loads the application address
 * without its "workspace" parameter and with the hash; reloads when only the
 * hash would change, so the application always starts again.
 */
export function switchWorkspace(id: string, hash = '#/'): void {
  windowSession.set({ workspace: id });
  const url = new URL(location.href);
  url.searchParams.delete('workspace');
  url.hash = hash;
  const next = url.toString();
  const sameDocument = `${location.origin}${location.pathname}${location.search}` === `${url.origin}${url.pathname}${url.search}`;
  location.assign(next);
  if (sameDocument) location.reload();
}

/** The window's account. */
export const account = /* @__PURE__ */ new AccountStore(windowApi, windowSession, switchWorkspace);

export const getAccount = (): AccountState => account.get();
export const refreshAccount = (): Promise<AccountState> => account.refresh();
export const signUp = (email: string, name: string, password: string, invite: string | null = null) => account.signUp(email, name, password, invite);
export const logIn = (email: string, password: string) => account.logIn(email, password);
export const logOut = (): Promise<void> => account.logOut();
export const updateAccount = (patch: Record<string, unknown>) => account.updateAccount(patch);
export const deleteAccount = (password: string): Promise<void> => account.deleteAccount(password);
