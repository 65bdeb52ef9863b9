/**
 * The embedded store: one SQLite file (DATA/tesk.sqlite) through node-sqlite3-wasm.
 * The driver is synchronous; every method is async only to match `Storage`.
 * Writes of more than one row run inside one transaction.
 */
import { claimSqliteFile } from './sqliteClaim';
import sqlite3 from 'node-sqlite3-wasm';
import type { Database } from 'node-sqlite3-wasm';
import { isAccessLevel, isWorkspaceRole, type AccessEntry, type AccessLevel, type WorkspaceRole } from '../../../core/shared/access';
import {
  ConflictError,
  WorkspaceGoneError,
  type DocUpdateRecord,
  type FileRecord,
  type InviteRecord,
  type MemberRecord,
  type NotificationRecord,
  type PublishedRecord,
  type SessionRecord,
  type Storage,
  type UserRecord,
  type WorkspaceRecord,
} from './types';

type Row = Record<string, number | bigint | string | Uint8Array | null>;

const SCHEMA = `
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
  password_hash TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, created_at INTEGER NOT NULL, expires_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_user ON sessions(user_id);
CREATE TABLE IF NOT EXISTS workspaces (id TEXT PRIMARY KEY, name TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS members (
  workspace_id TEXT NOT NULL, user_id TEXT NOT NULL, role TEXT NOT NULL, PRIMARY KEY (workspace_id, user_id));
CREATE INDEX IF NOT EXISTS members_user ON members(user_id);
CREATE TABLE IF NOT EXISTS access (
  workspace_id TEXT NOT NULL, page_id TEXT NOT NULL, principal TEXT NOT NULL, user_id TEXT NOT NULL, level TEXT NOT NULL,
  PRIMARY KEY (workspace_id, page_id, principal, user_id));
CREATE TABLE IF NOT EXISTS invites (
  token_hash TEXT PRIMARY KEY, workspace_id TEXT NOT NULL, invited_by TEXT NOT NULL, role TEXT NOT NULL,
  page_id TEXT, level TEXT, expires_at INTEGER NOT NULL, single_use INTEGER NOT NULL, used_at INTEGER);
CREATE TABLE IF NOT EXISTS publications (
  workspace_id TEXT NOT NULL, page_id TEXT NOT NULL, slug TEXT NOT NULL UNIQUE,
  indexable INTEGER NOT NULL, subpages INTEGER NOT NULL, duplicate INTEGER NOT NULL, PRIMARY KEY (workspace_id, page_id));
CREATE TABLE IF NOT EXISTS notifications (
  id TEXT PRIMARY KEY, workspace_id TEXT NOT NULL, user_id TEXT NOT NULL, kind TEXT NOT NULL, text TEXT NOT NULL,
  page_id TEXT, created_at INTEGER NOT NULL, read INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS notifications_user ON notifications(workspace_id, user_id, created_at);
CREATE TABLE IF NOT EXISTS files (
  workspace_id TEXT NOT NULL, file_id TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, size INTEGER NOT NULL,
  bytes BLOB NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY (workspace_id, file_id));
CREATE TABLE IF NOT EXISTS doc_updates (
  workspace_id TEXT NOT NULL, doc_name TEXT NOT NULL, seq INTEGER NOT NULL, data BLOB NOT NULL,
  PRIMARY KEY (workspace_id, doc_name, seq));
`;

const num = (v: unknown): number => (typeof v === 'bigint' ? Number(v) : typeof v === 'number' ? v : 0);
const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const strOrNull = (v: unknown): string | null => (typeof v === 'string' ? v : null);
const bytes = (v: unknown): Uint8Array => (v instanceof Uint8Array ? v : new Uint8Array(0));
const role = (v: unknown): WorkspaceRole => (isWorkspaceRole(v) ? v : 'guest');
const level = (v: unknown): AccessLevel => (isAccessLevel(v) ? v : 'none');

const toUser = (r: Row): UserRecord => ({
  id: str(r.id),
  email: str(r.email),
  name: str(r.name),
  passwordHash: str(r.password_hash),
  createdAt: num(r.created_at),
});

const toPublished = (r: Row): PublishedRecord => ({
  workspaceId: str(r.workspace_id),
  pageId: str(r.page_id),
  slug: str(r.slug),
  indexable: num(r.indexable) === 1,
  subpages: num(r.subpages) === 1,
  duplicate: num(r.duplicate) === 1,
});

const isUniqueViolation = (error: unknown) => error instanceof Error && /UNIQUE constraint failed/i.test(error.message);

/** `Storage` over one SQLite file. */
export class SqliteStorage implements Storage {
  private db: Database | null = null;
  private release: (() => void) | null = null;

  constructor(private readonly file: string) {}

  private get conn(): Database {
    if (!this.db) throw new Error('The database is not open');
    return this.db;
  }

  private all(sql: string, values: (string | number | Uint8Array | null)[] = []): Row[] {
    return this.conn.all(sql, values) as Row[];
  }

  private get(sql: string, values: (string | number | Uint8Array | null)[] = []): Row | null {
    return (this.conn.get(sql, values) as Row | null) ?? null;
  }

  private run(sql: string, values: (string | number | Uint8Array | null)[] = []): number {
    return this.conn.run(sql, values).changes;
  }

  /** Runs `work` in one transaction: all of it is written, or none. */
  private tx<T>(work: () => T): T {
    const db = this.conn;
    db.exec('BEGIN IMMEDIATE');
    try {
      const result = work();
      db.exec('COMMIT');
      return result;
    } catch (error) {
      if (db.inTransaction) db.exec('ROLLBACK');
      throw error;
    }
  }

  async init(): Promise<void> {
    // The package is CommonJS: under plain Node only its default export is there.
    if (!this.db) {
      // A server killed inside a transaction leaves the driver's lock behind; claiming the file clears it.
      this.release = this.file === ':memory:' ? null : claimSqliteFile(this.file);
      this.db = new sqlite3.Database(this.file);
    }
    const db = this.conn;
    // WAL needs shared memory, which the WASM build lacks; then a truncated (not deleted) rollback
    // journal, which saves a file deletion per commit and is as durable.
    const journal = db.get('PRAGMA journal_mode=WAL') as { journal_mode?: string } | null;
    if (journal?.journal_mode !== 'wal') db.get('PRAGMA journal_mode=TRUNCATE');
    db.exec('PRAGMA synchronous=FULL');
    db.exec('PRAGMA busy_timeout=5000');
    this.tx(() => db.exec(SCHEMA));
  }

  async close(): Promise<void> {
    this.db?.close();
    this.db = null;
    this.release?.();
    this.release = null;
  }

  // ---- accounts and sessions ----

  async createUser(user: UserRecord): Promise<void> {
    try {
      this.run('INSERT INTO users (id, email, name, password_hash, created_at) VALUES (?, ?, ?, ?, ?)', [
        user.id,
        user.email.toLowerCase(),
        user.name,
        user.passwordHash,
        user.createdAt,
      ]);
    } catch (error) {
      if (isUniqueViolation(error)) throw new ConflictError('An account with this email already exists.');
      throw error;
    }
  }

  async userById(id: string): Promise<UserRecord | null> {
    const row = this.get('SELECT * FROM users WHERE id = ?', [id]);
    return row ? toUser(row) : null;
  }

  async userByEmail(email: string): Promise<UserRecord | null> {
    const row = this.get('SELECT * FROM users WHERE email = ?', [email.toLowerCase()]);
    return row ? toUser(row) : null;
  }

  async updateUser(id: string, patch: Partial<Pick<UserRecord, 'email' | 'name' | 'passwordHash'>>): Promise<void> {
    const fields: [string, string | undefined][] = [
      ['email', patch.email?.toLowerCase()],
      ['name', patch.name],
      ['password_hash', patch.passwordHash],
    ];
    const given = fields.filter((f): f is [string, string] => f[1] !== undefined);
    const sets = given.map(([column]) => `${column} = ?`);
    const values = given.map(([, value]) => value);
    if (sets.length === 0) return;
    try {
      this.run(`UPDATE users SET ${sets.join(', ')} WHERE id = ?`, [...values, id]);
    } catch (error) {
      if (isUniqueViolation(error)) throw new ConflictError('An account with this email already exists.');
      throw error;
    }
  }

  async deleteUser(id: string): Promise<void> {
    this.tx(() => {
      this.run('DELETE FROM sessions WHERE user_id = ?', [id]);
      this.run('DELETE FROM members WHERE user_id = ?', [id]);
      this.run("DELETE FROM access WHERE principal = 'user' AND user_id = ?", [id]);
      this.run('DELETE FROM notifications WHERE user_id = ?', [id]);
      this.run('DELETE FROM invites WHERE invited_by = ?', [id]);
      this.run('DELETE FROM users WHERE id = ?', [id]);
    });
  }

  async createSession(session: SessionRecord): Promise<void> {
    this.run('INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)', [
      session.tokenHash,
      session.userId,
      session.createdAt,
      session.expiresAt,
    ]);
  }

  async sessionByTokenHash(tokenHash: string, now: number): Promise<SessionRecord | null> {
    const row = this.get('SELECT * FROM sessions WHERE token_hash = ? AND expires_at > ?', [tokenHash, now]);
    if (!row) return null;
    return { tokenHash: str(row.token_hash), userId: str(row.user_id), createdAt: num(row.created_at), expiresAt: num(row.expires_at) };
  }

  async deleteSession(tokenHash: string): Promise<void> {
    this.run('DELETE FROM sessions WHERE token_hash = ?', [tokenHash]);
  }

  async deleteSessionsOf(userId: string, exceptTokenHash?: string): Promise<void> {
    this.run('DELETE FROM sessions WHERE user_id = ? AND token_hash != ?', [userId, exceptTokenHash ?? '']);
  }

  // ---- workspaces and members ----

  async createWorkspace(workspace: WorkspaceRecord, ownerId: string): Promise<void> {
    this.tx(() => {
      this.run('INSERT INTO workspaces (id, name, created_at) VALUES (?, ?, ?)', [workspace.id, workspace.name, workspace.createdAt]);
      this.run("INSERT INTO members (workspace_id, user_id, role) VALUES (?, ?, 'owner')", [workspace.id, ownerId]);
    });
  }

  async workspaceById(id: string): Promise<WorkspaceRecord | null> {
    const row = this.get('SELECT * FROM workspaces WHERE id = ?', [id]);
    return row ? { id: str(row.id), name: str(row.name), createdAt: num(row.created_at) } : null;
  }

  async renameWorkspace(id: string, name: string): Promise<void> {
    this.run('UPDATE workspaces SET name = ? WHERE id = ?', [name, id]);
  }

  async deleteWorkspace(id: string): Promise<void> {
    this.tx(() => {
      for (const table of ['members', 'access', 'invites', 'publications', 'notifications', 'files', 'doc_updates']) {
        this.run(`DELETE FROM ${table} WHERE workspace_id = ?`, [id]);
      }
      this.run('DELETE FROM workspaces WHERE id = ?', [id]);
    });
  }

  async workspacesOf(userId: string): Promise<Array<{ id: string; name: string; role: WorkspaceRole }>> {
    return this.all(
      'SELECT w.id, w.name, m.role FROM members m JOIN workspaces w ON w.id = m.workspace_id WHERE m.user_id = ? ORDER BY w.created_at, w.id',
      [userId],
    ).map((r) => ({ id: str(r.id), name: str(r.name), role: role(r.role) }));
  }

  async members(workspaceId: string): Promise<MemberRecord[]> {
    return this.all('SELECT * FROM members WHERE workspace_id = ? ORDER BY rowid', [workspaceId]).map((r) => ({
      workspaceId: str(r.workspace_id),
      userId: str(r.user_id),
      role: role(r.role),
    }));
  }

  async memberRole(workspaceId: string, userId: string): Promise<WorkspaceRole | null> {
    const row = this.get('SELECT role FROM members WHERE workspace_id = ? AND user_id = ?', [workspaceId, userId]);
    return row ? role(row.role) : null;
  }

  async setMember(member: MemberRecord): Promise<void> {
    this.run(
      'INSERT INTO members (workspace_id, user_id, role) VALUES (?, ?, ?) ON CONFLICT (workspace_id, user_id) DO UPDATE SET role = excluded.role',
      [member.workspaceId, member.userId, member.role],
    );
  }

  async removeMember(workspaceId: string, userId: string): Promise<void> {
    this.tx(() => {
      this.run('DELETE FROM members WHERE workspace_id = ? AND user_id = ?', [workspaceId, userId]);
      this.run("DELETE FROM access WHERE workspace_id = ? AND principal = 'user' AND user_id = ?", [workspaceId, userId]);
      this.run('DELETE FROM notifications WHERE workspace_id = ? AND user_id = ?', [workspaceId, userId]);
    });
  }

  // ---- page access ----

  async accessEntries(workspaceId: string): Promise<AccessEntry[]> {
    return this.all('SELECT * FROM access WHERE workspace_id = ? ORDER BY rowid', [workspaceId]).map((r) => {
      const principal = r.principal === 'members' ? 'members' : 'user';
      return { pageId: str(r.page_id), principal, userId: principal === 'user' ? str(r.user_id) : null, level: level(r.level) };
    });
  }

  async setAccess(workspaceId: string, entry: Omit<AccessEntry, 'level'> & { level: AccessLevel | null }): Promise<void> {
    const userId = entry.principal === 'user' ? (entry.userId ?? '') : '';
    const key = [workspaceId, entry.pageId, entry.principal, userId];
    if (entry.level === null) {
      this.run('DELETE FROM access WHERE workspace_id = ? AND page_id = ? AND principal = ? AND user_id = ?', key);
      return;
    }
    this.run(
      `INSERT INTO access (workspace_id, page_id, principal, user_id, level) VALUES (?, ?, ?, ?, ?)
       ON CONFLICT (workspace_id, page_id, principal, user_id) DO UPDATE SET level = excluded.level`,
      [...key, entry.level],
    );
  }

  // ---- invitations ----

  async createInvite(invite: InviteRecord): Promise<void> {
    this.run(
      'INSERT INTO invites (token_hash, workspace_id, invited_by, role, page_id, level, expires_at, single_use, used_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)',
      [
        invite.tokenHash,
        invite.workspaceId,
        invite.invitedBy,
        invite.role,
        invite.pageId,
        invite.level,
        invite.expiresAt,
        invite.singleUse ? 1 : 0,
        invite.usedAt,
      ],
    );
  }

  async inviteByTokenHash(tokenHash: string): Promise<InviteRecord | null> {
    const r = this.get('SELECT * FROM invites WHERE token_hash = ?', [tokenHash]);
    if (!r) return null;
    return {
      tokenHash: str(r.token_hash),
      workspaceId: str(r.workspace_id),
      invitedBy: str(r.invited_by),
      role: role(r.role),
      pageId: strOrNull(r.page_id),
      level: isAccessLevel(r.level) ? r.level : null,
      expiresAt: num(r.expires_at),
      singleUse: num(r.single_use) === 1,
      usedAt: r.used_at === null ? null : num(r.used_at),
    };
  }

  async useInvite(tokenHash: string, now: number): Promise<boolean> {
    const invite = await this.inviteByTokenHash(tokenHash);
    if (!invite) return false;
    if (!invite.singleUse) return true;
    return this.run('UPDATE invites SET used_at = ? WHERE token_hash = ? AND used_at IS NULL', [now, tokenHash]) === 1;
  }

  // ---- publishing ----

  async publications(workspaceId: string): Promise<PublishedRecord[]> {
    return this.all('SELECT * FROM publications WHERE workspace_id = ? ORDER BY rowid', [workspaceId]).map(toPublished);
  }

  async publicationBySlug(slug: string): Promise<PublishedRecord | null> {
    const row = this.get('SELECT * FROM publications WHERE slug = ?', [slug]);
    return row ? toPublished(row) : null;
  }

  async publish(record: PublishedRecord): Promise<void> {
    try {
      this.run(
        `INSERT INTO publications (workspace_id, page_id, slug, indexable, subpages, duplicate) VALUES (?, ?, ?, ?, ?, ?)
         ON CONFLICT (workspace_id, page_id) DO UPDATE SET slug = excluded.slug, indexable = excluded.indexable,
         subpages = excluded.subpages, duplicate = excluded.duplicate`,
        [record.workspaceId, record.pageId, record.slug, record.indexable ? 1 : 0, record.subpages ? 1 : 0, record.duplicate ? 1 : 0],
      );
    } catch (error) {
      if (isUniqueViolation(error)) throw new ConflictError('That address is taken. Choose another one.');
      throw error;
    }
  }

  async unpublish(workspaceId: string, pageId: string): Promise<void> {
    this.run('DELETE FROM publications WHERE workspace_id = ? AND page_id = ?', [workspaceId, pageId]);
  }

  // ---- notifications ----

  async addNotification(n: NotificationRecord): Promise<boolean> {
    return (
      this.run(
        'INSERT OR IGNORE INTO notifications (id, workspace_id, user_id, kind, text, page_id, created_at, read) VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
        [n.id, n.workspaceId, n.userId, n.kind, n.text, n.pageId, n.createdAt, n.read ? 1 : 0],
      ) > 0
    );
  }

  async notifications(workspaceId: string, userId: string, limit: number): Promise<NotificationRecord[]> {
    return this.all(
      'SELECT * FROM notifications WHERE workspace_id = ? AND user_id = ? ORDER BY created_at DESC, rowid DESC LIMIT ?',
      [workspaceId, userId, Math.max(0, Math.floor(limit))],
    ).map((r) => ({
      id: str(r.id),
      workspaceId: str(r.workspace_id),
      userId: str(r.user_id),
      kind: (['mention', 'comment_mention', 'comment_reply', 'shared'] as const).find((k) => k === r.kind) ?? 'mention',
      text: str(r.text),
      pageId: strOrNull(r.page_id),
      createdAt: num(r.created_at),
      read: num(r.read) === 1,
    }));
  }

  async markNotifications(workspaceId: string, userId: string, ids: readonly string[] | 'all', read: boolean): Promise<void> {
    const flag = read ? 1 : 0;
    if (ids === 'all') {
      this.run('UPDATE notifications SET read = ? WHERE workspace_id = ? AND user_id = ?', [flag, workspaceId, userId]);
      return;
    }
    this.tx(() => {
      for (const id of ids) {
        this.run('UPDATE notifications SET read = ? WHERE workspace_id = ? AND user_id = ? AND id = ?', [flag, workspaceId, userId, id]);
      }
    });
  }

  // ---- files ----

  async putFile(file: FileRecord): Promise<void> {
    this.run(
      `INSERT INTO files (workspace_id, file_id, name, type, size, bytes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)
       ON CONFLICT (workspace_id, file_id) DO UPDATE SET name = excluded.name, type = excluded.type, size = excluded.size,
       bytes = excluded.bytes, created_at = excluded.created_at`,
      [file.workspaceId, file.fileId, file.name, file.type, file.size, file.bytes, file.createdAt],
    );
  }

  async getFile(workspaceId: string, fileId: string): Promise<FileRecord | null> {
    const r = this.get('SELECT * FROM files WHERE workspace_id = ? AND file_id = ?', [workspaceId, fileId]);
    if (!r) return null;
    return {
      workspaceId: str(r.workspace_id),
      fileId: str(r.file_id),
      name: str(r.name),
      type: str(r.type),
      size: num(r.size),
      bytes: bytes(r.bytes),
      createdAt: num(r.created_at),
    };
  }

  async filesUsage(workspaceId: string): Promise<number> {
    return num(this.get('SELECT COALESCE(SUM(size), 0) AS total FROM files WHERE workspace_id = ?', [workspaceId])?.total);
  }

  // ---- documents ----

  async appendUpdate(workspaceId: string, docName: string, update: Uint8Array): Promise<number> {
    return this.tx(() => {
      if (!this.workspaceExists(workspaceId)) throw new WorkspaceGoneError();
      const seq =
        num(this.get('SELECT COALESCE(MAX(seq), 0) AS top FROM doc_updates WHERE workspace_id = ? AND doc_name = ?', [workspaceId, docName])?.top) + 1;
      this.run('INSERT INTO doc_updates (workspace_id, doc_name, seq, data) VALUES (?, ?, ?, ?)', [workspaceId, docName, seq, update]);
      return seq;
    });
  }

  private workspaceExists(workspaceId: string): boolean {
    return Boolean(this.get('SELECT 1 AS found FROM workspaces WHERE id = ?', [workspaceId]));
  }

  async loadUpdates(workspaceId: string, docName: string): Promise<DocUpdateRecord[]> {
    return this.all('SELECT seq, data FROM doc_updates WHERE workspace_id = ? AND doc_name = ? ORDER BY seq', [workspaceId, docName]).map(
      (r) => ({ seq: num(r.seq), update: bytes(r.data) }),
    );
  }

  async compactUpdates(workspaceId: string, docName: string, merged: Uint8Array, upToSeq: number): Promise<void> {
    this.tx(() => {
      // A compaction that was under way when the workspace went must not leave its merged record behind.
      if (!this.workspaceExists(workspaceId)) return;
      this.run('DELETE FROM doc_updates WHERE workspace_id = ? AND doc_name = ? AND seq <= ?', [workspaceId, docName, upToSeq]);
      this.run('INSERT INTO doc_updates (workspace_id, doc_name, seq, data) VALUES (?, ?, ?, ?)', [workspaceId, docName, upToSeq, merged]);
    });
  }

  async importWorkspace(workspaceId: string, docs: readonly (readonly [string, Uint8Array])[], files: readonly FileRecord[]): Promise<void> {
    this.tx(() => {
      if (this.get('SELECT 1 AS found FROM doc_updates WHERE workspace_id = ? LIMIT 1', [workspaceId])) {
        throw new ConflictError('Only a new, empty workspace can be filled from a backup.');
      }
      for (const [name, update] of docs) {
        this.run('INSERT INTO doc_updates (workspace_id, doc_name, seq, data) VALUES (?, ?, 1, ?)', [workspaceId, name, update]);
      }
      for (const file of files) {
        this.run(
          `INSERT INTO files (workspace_id, file_id, name, type, size, bytes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)
           ON CONFLICT (workspace_id, file_id) DO UPDATE SET name = excluded.name, type = excluded.type, size = excluded.size,
           bytes = excluded.bytes, created_at = excluded.created_at`,
          [workspaceId, file.fileId, file.name, file.type, file.size, file.bytes, file.createdAt],
        );
      }
    });
  }

  async documentNames(workspaceId: string): Promise<string[]> {
    return this.all('SELECT DISTINCT doc_name FROM doc_updates WHERE workspace_id = ? ORDER BY doc_name', [workspaceId]).map((r) =>
      str(r.doc_name),
    );
  }
}
