/**
 * The one storage interface of the Tesk server. SQLite (the embedded default)
 * and PostgreSQL implement it; the HTTP API and the sync hub see only this.
 * Every method that writes more than one row does so in one transaction.
 * Ids are opaque strings made by the server; times are milliseconds since 1970.
 */
import type { AccessEntry, AccessLevel, WorkspaceRole } from '../../../core/shared/access';

export interface UserRecord {
  readonly id: string;
  readonly email: string; // lower-cased
  readonly name: string;
  /** scrypt hash with its parameters and per-user salt, never the password */
  readonly passwordHash: string;
  readonly createdAt: number;
}

export interface SessionRecord {
  readonly tokenHash: string; // sha-256 of the random token; the token itself is never stored
  readonly userId: string;
  readonly createdAt: number;
  readonly expiresAt: number;
}

export interface WorkspaceRecord {
  readonly id: string;
  readonly name: string;
  readonly createdAt: number;
}

export interface MemberRecord {
  readonly workspaceId: string;
  readonly userId: string;
  readonly role: WorkspaceRole;
}

export interface InviteRecord {
  readonly tokenHash: string;
  readonly workspaceId: string;
  readonly invitedBy: string; // user id
  readonly role: WorkspaceRole;
  readonly pageId: string | null; // guests are invited to one page
  readonly level: AccessLevel | null;
  readonly expiresAt: number;
  readonly singleUse: boolean;
  readonly usedAt: number | null;
}

export interface PublishedRecord {
  readonly workspaceId: string;
  readonly pageId: string;
  readonly slug: string; // unique over the server
  readonly indexable: boolean;
  readonly subpages: boolean;
  readonly duplicate: boolean;
}

export interface NotificationRecord {
  readonly id: string;
  readonly workspaceId: string;
  readonly userId: string;
  readonly kind: 'mention' | 'comment_mention' | 'comment_reply' | 'shared';
  readonly text: string;
  readonly pageId: string | null;
  readonly createdAt: number;
  readonly read: boolean;
}

export interface FileRecord {
  readonly workspaceId: string;
  readonly fileId: string;
  readonly name: string;
  readonly type: string;
  readonly size: number;
  readonly bytes: Uint8Array;
  readonly createdAt: number;
}

/** One stored Yjs update of a document, in the order the server accepted it. */
export interface DocUpdateRecord {
  readonly seq: number; // increases per document; compaction keeps the highest merged seq
  readonly update: Uint8Array;
}

export interface Storage {
  /** Creates tables when missing; safe to call on every start. */
  init(): Promise<void>;
  close(): Promise<void>;

  // accounts and sessions
  createUser(user: UserRecord): Promise<void>; // throws `ConflictError` for a taken email
  userById(id: string): Promise<UserRecord | null>;
  userByEmail(email: string): Promise<UserRecord | null>;
  updateUser(id: string, patch: Partial<Pick<UserRecord, 'email' | 'name' | 'passwordHash'>>): Promise<void>;
  /** Deletes the user with their sessions, memberships, access entries and notifications. */
  deleteUser(id: string): Promise<void>;
  createSession(session: SessionRecord): Promise<void>;
  sessionByTokenHash(tokenHash: string, now: number): Promise<SessionRecord | null>; // expired ones count as absent
  deleteSession(tokenHash: string): Promise<void>;
  /** Ends every session of the user but `exceptTokenHash` (after a password change). Optional: without it, other sessions stay until they expire. */
  deleteSessionsOf?(userId: string, exceptTokenHash?: string): Promise<void>;

  // workspaces and members
  /** Creates the workspace with `ownerId` as its owner, in one transaction. */
  createWorkspace(workspace: WorkspaceRecord, ownerId: string): Promise<void>;
  workspaceById(id: string): Promise<WorkspaceRecord | null>;
  renameWorkspace(id: string, name: string): Promise<void>;
  /** Deletes the workspace and everything in it: members, access, invites, publications, files, documents. */
  deleteWorkspace(id: string): Promise<void>;
  workspacesOf(userId: string): Promise<Array<{ id: string; name: string; role: WorkspaceRole }>>;
  members(workspaceId: string): Promise<MemberRecord[]>;
  memberRole(workspaceId: string, userId: string): Promise<WorkspaceRole | null>;
  setMember(member: MemberRecord): Promise<void>; // insert or change the role
  removeMember(workspaceId: string, userId: string): Promise<void>; // also drops that user's access entries there

  // page access
  accessEntries(workspaceId: string): Promise<AccessEntry[]>;
  /** Sets one entry; level null removes it (the page inherits again). */
  setAccess(workspaceId: string, entry: Omit<AccessEntry, 'level'> & { level: AccessLevel | null }): Promise<void>;

  // invitations
  createInvite(invite: InviteRecord): Promise<void>;
  inviteByTokenHash(tokenHash: string): Promise<InviteRecord | null>;
  /** Marks a single-use invite used; false when it was used already (so two accepts cannot both win). */
  useInvite(tokenHash: string, now: number): Promise<boolean>;

  // publishing
  publications(workspaceId: string): Promise<PublishedRecord[]>;
  publicationBySlug(slug: string): Promise<PublishedRecord | null>;
  publish(record: PublishedRecord): Promise<void>; // throws `ConflictError` for a slug another page holds
  unpublish(workspaceId: string, pageId: string): Promise<void>;

  // notifications
  /** Adds a notification; false (and the stored one kept) when one with that id exists. */
  addNotification(record: NotificationRecord): Promise<boolean>;
  notifications(workspaceId: string, userId: string, limit: number): Promise<NotificationRecord[]>;
  markNotifications(workspaceId: string, userId: string, ids: readonly string[] | 'all', read: boolean): Promise<void>;

  // files
  putFile(file: FileRecord): Promise<void>; // replaces a file of the same id
  getFile(workspaceId: string, fileId: string): Promise<FileRecord | null>;
  filesUsage(workspaceId: string): Promise<number>; // bytes

  // documents: the sync hub's log of accepted Yjs updates
  /** Appends one update and returns its seq. */
  /** Throws `WorkspaceGoneError` when the workspace does not exist, even when it is deleted while the update is stored. */
  appendUpdate(workspaceId: string, docName: string, update: Uint8Array): Promise<number>;
  /** Every stored update of the document, lowest seq first. */
  loadUpdates(workspaceId: string, docName: string): Promise<DocUpdateRecord[]>;
  /**
   * Compaction: replaces the updates with seq ≤ `upToSeq` by `merged` (stored
   * under `upToSeq`), in one transaction. Updates appended meanwhile (higher
   * seq, possibly by another server process) are kept: only what was merged
   * is deleted.
   */
  /** Writes nothing for a workspace that does not exist. */
  compactUpdates(workspaceId: string, docName: string, merged: Uint8Array, upToSeq: number): Promise<void>;
  documentNames(workspaceId: string): Promise<string[]>;
  /**
   * Fills an empty workspace from a checked backup: every document's update and
   * every file, in one transaction; throws `ConflictError` when the workspace
   * already has documents. Optional: without it, the caller appends one by one.
   */
  importWorkspace?(workspaceId: string, docs: readonly (readonly [string, Uint8Array])[], files: readonly FileRecord[]): Promise<void>;
}

/** A unique value (email, slug) is taken. */
/** A document write for a workspace that was deleted (meanwhile, perhaps): nothing was stored. */
export class WorkspaceGoneError extends Error {
  constructor() {
    super('This workspace was deleted.');
    this.name = 'WorkspaceGoneError';
  }
}

export class ConflictError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ConflictError';
  }
}
