/** What every API module works with: the store, the events for the sync hub, limits and the checks of who may do what. */
import type { IncomingMessage } from 'node:http';
import { effectiveLevel, type AccessLevel, type WorkspaceRole } from '../../../core/shared/access';
import { authenticateRequest } from '../auth';
import type { FailureLimiter } from '../auth/rateLimit';
import type { ServerEvents } from '../events';
import { HttpError, NO_ACCESS, SIGN_IN } from '../http/respond';
import type { Resolver } from '../net/fetchGuard';
import type { Storage, UserRecord, WorkspaceRecord } from '../storage/types';
import { loadWorkspaceTree, type WorkspaceTree } from '../workspaceTree';

export interface Limits {
  /** JSON bodies */
  readonly jsonBytes: number;
  /** one uploaded file */
  readonly fileBytes: number;
  /** a backup zip sent to restore, and everything it inflates to */
  readonly restoreBytes: number;
  /** file storage of one workspace */
  readonly workspaceBytes: number;
}

export const DEFAULT_LIMITS: Limits = {
  jsonBytes: 1024 * 1024,
  fileBytes: 25 * 1024 * 1024,
  restoreBytes: 200 * 1024 * 1024,
  workspaceBytes: 2 * 1024 * 1024 * 1024,
};

export interface ApiDeps {
  readonly storage: Storage;
  readonly events: ServerEvents;
  readonly limits: Limits;
  readonly loginLimiter: FailureLimiter;
  /** Counts sign-ups per address: each one costs a password hash. */
  readonly signupLimiter: FailureLimiter;
  /** "host:port" names that outside fetches may reach although they resolve to a refused address (tests only). */
  readonly fetchAllow: readonly string[];
  readonly resolve?: Resolver;
  /** Read the client's address from x-forwarded-for (only behind a proxy that sets it). */
  readonly trustProxy: boolean;
  readonly now: () => number;
}

/** Ids the server makes and the app makes (newId's alphabet); anything else is refused before a lookup. */
export const isId = (value: unknown): value is string => typeof value === 'string' && /^[A-Za-z0-9_-]{1,64}$/.test(value);

export function requireId(value: string, what = 'That address'): string {
  if (!isId(value)) throw new HttpError(400, `${what} isn’t valid.`);
  return value;
}

export async function requireUser(deps: ApiDeps, req: IncomingMessage): Promise<UserRecord> {
  const user = await authenticateRequest(deps.storage, req);
  if (!user) throw new HttpError(401, SIGN_IN);
  return user;
}

export interface Membership {
  readonly user: UserRecord;
  readonly workspace: WorkspaceRecord;
  readonly role: WorkspaceRole;
}

/** The signed-in user's membership of a workspace; 404 for no such workspace, 403 for not a member. */
export async function requireMember(deps: ApiDeps, req: IncomingMessage, workspaceId: string): Promise<Membership> {
  const user = await requireUser(deps, req);
  requireId(workspaceId);
  const workspace = await deps.storage.workspaceById(workspaceId);
  if (!workspace) throw new HttpError(404, 'Workspace not found');
  const role = await deps.storage.memberRole(workspaceId, user.id);
  if (!role) throw new HttpError(403, NO_ACCESS);
  return { user, workspace, role };
}

export function requireRole(membership: Membership, roles: readonly WorkspaceRole[]): void {
  if (!roles.includes(membership.role)) throw new HttpError(403, NO_ACCESS);
}

export const isManager = (role: WorkspaceRole) => role === 'owner' || role === 'admin';

/** A user's level on a page, by the shared rules, over the stored tree and entries. */
export async function levelOn(deps: ApiDeps, m: Membership, pageId: string, tree?: WorkspaceTree): Promise<AccessLevel> {
  if (isManager(m.role)) return 'full';
  const t = tree ?? (await loadWorkspaceTree(deps.storage, m.workspace.id));
  const entries = await deps.storage.accessEntries(m.workspace.id);
  return effectiveLevel({ role: m.role, userId: m.user.id, chain: t.chain(pageId), entries });
}

/** The page must exist in the workspace's tree. */
export async function requirePage(deps: ApiDeps, workspaceId: string, pageId: string): Promise<WorkspaceTree> {
  requireId(pageId, 'That page');
  const tree = await loadWorkspaceTree(deps.storage, workspaceId);
  if (!tree.page(pageId)) throw new HttpError(404, 'Page not found');
  return tree;
}

/** The user object the client keeps: never the hash. */
export const publicUser = (user: UserRecord) => ({ id: user.id, name: user.name, email: user.email });
