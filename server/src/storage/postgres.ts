/**
 * The server's storage on PostgreSQL, for teams that run several server
 * processes over one database. Every multi-row write is one transaction; a
 * document's updates carry a per-document sequence taken under the row lock
 * of its head, so sequences commit in order across processes.
 */
import pg from 'pg';
import type { AccessEntry, AccessLevel, WorkspaceRole } from '../../../core/shared/access';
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

// bigint columns come back as strings by default; times and sizes fit a JS number.
pg.types.setTypeParser(pg.types.builtins.INT8, (value) => Number(value));

const SCHEMA = `
CREATE TABLE IF NOT EXISTS users (
  id text PRIMARY KEY,
  email text NOT NULL UNIQUE,
  name text NOT NULL,
  password_hash text NOT NULL,
  created_at bigint NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash text PRIMARY KEY,
  user_id text NOT NULL,
  created_at bigint NOT NULL,
  expires_at bigint NOT NULL
);
CREATE TABLE IF NOT EXISTS workspaces (
  id text PRIMARY KEY,
  name text NOT NULL,
  created_at bigint NOT NULL
);
CREATE TABLE IF NOT EXISTS members (
  workspace_id text NOT NULL,
  user_id text NOT NULL,
  role text NOT NULL,
  position bigserial,
  PRIMARY KEY (workspace_id, user_id)
);
CREATE INDEX IF NOT EXISTS members_user ON members(user_id);
CREATE TABLE IF NOT EXISTS access (
  workspace_id text NOT NULL,
  page_id text NOT NULL,
  principal text NOT NULL,
  user_id text NOT NULL DEFAULT '',
  level text NOT NULL,
  PRIMARY KEY (workspace_id, page_id, principal, user_id)
);
CREATE TABLE IF NOT EXISTS invites (
  token_hash text PRIMARY KEY,
  workspace_id text NOT NULL,
  invited_by text NOT NULL,
  role text NOT NULL,
  page_id text,
  level text,
  expires_at bigint NOT NULL,
  single_use boolean NOT NULL,
  used_at bigint
);
CREATE TABLE IF NOT EXISTS published (
  workspace_id text NOT NULL,
  page_id text NOT NULL,
  slug text NOT NULL UNIQUE,
  indexable boolean NOT NULL,
  subpages boolean NOT NULL,
  duplicate boolean NOT NULL,
  PRIMARY KEY (workspace_id, page_id)
);
CREATE TABLE IF NOT EXISTS notifications (
  id text PRIMARY KEY,
  workspace_id text NOT NULL,
  user_id text NOT NULL,
  kind text NOT NULL,
  text text NOT NULL,
  page_id text,
  created_at bigint NOT NULL,
  read boolean NOT NULL
);
CREATE INDEX IF NOT EXISTS notifications_user ON notifications(workspace_id, user_id, created_at);
CREATE TABLE IF NOT EXISTS files (
  workspace_id text NOT NULL,
  file_id text NOT NULL,
  name text NOT NULL,
  type text NOT NULL,
  size bigint NOT NULL,
  bytes bytea NOT NULL,
  created_at bigint NOT NULL,
  PRIMARY KEY (workspace_id, file_id)
);
CREATE TABLE IF NOT EXISTS doc_heads (
  workspace_id text NOT NULL,
  doc_name text NOT NULL,
  seq bigint NOT NULL,
  PRIMARY KEY (workspace_id, doc_name)
);
CREATE TABLE IF NOT EXISTS doc_updates (
  workspace_id text NOT NULL,
  doc_name text NOT NULL,
  seq bigint NOT NULL,
  data bytea NOT NULL,
  PRIMARY KEY (workspace_id, doc_name, seq),
  FOREIGN KEY (workspace_id, doc_name) REFERENCES doc_heads(workspace_id, doc_name) ON DELETE CASCADE
);
`;

type Row = Record<string, unknown>;

const UNIQUE_VIOLATION = '23505';
const isUniqueViolation = (error: unknown): boolean => (error as { code?: string })?.code === UNIQUE_VIOLATION;
const bytes = (value: unknown): Uint8Array => {
  const buffer = value as Buffer;
  return new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength);
};
const buffer = (value: Uint8Array): Buffer => Buffer.from(value.buffer, value.byteOffset, value.byteLength);

const userOf = (r: Row): UserRecord => ({
  id: r.id as string,
  email: r.email as string,
  name: r.name as string,
  passwordHash: r.password_hash as string,
  createdAt: r.created_at as number,
});
const sessionOf = (r: Row): SessionRecord => ({
  tokenHash: r.token_hash as string,
  userId: r.user_id as string,
  createdAt: r.created_at as number,
  expiresAt: r.expires_at as number,
});
const inviteOf = (r: Row): InviteRecord => ({
  tokenHash: r.token_hash as string,
  workspaceId: r.workspace_id as string,
  invitedBy: r.invited_by as string,
  role: r.role as WorkspaceRole,
  pageId: (r.page_id as string | null) ?? null,
  level: (r.level as AccessLevel | null) ?? null,
  expiresAt: r.expires_at as number,
  singleUse: r.single_use as boolean,
  usedAt: (r.used_at as number | null) ?? null,
});
const publishedOf = (r: Row): PublishedRecord => ({
  workspaceId: r.workspace_id as string,
  pageId: r.page_id as string,
  slug: r.slug as string,
  indexable: r.indexable as boolean,
  subpages: r.subpages as boolean,
  duplicate: r.duplicate as boolean,
});
const notificationOf = (r: Row): NotificationRecord => ({
  id: r.id as string,
  workspaceId: r.workspace_id as string,
  userId: r.user_id as string,
  kind: r.kind as NotificationRecord['kind'],
  text: r.text as string,
  pageId: (r.page_id as string | null) ?? null,
  createdAt: r.created_at as number,
  read: r.read as boolean,
});

/** `Storage` on a PostgreSQL database given by its connection string. */
export class PostgresStorage implements Storage {
  readonly pool: pg.Pool;

  constructor(connectionString: string, options: { max?: number } = {}) {
    this.pool = new pg.Pool({ connectionString, max: options.max ?? 10 });
    // An idle client losing its connection must not take the process down; the next query reconnects.
    this.pool.on('error', (error) => console.warn('[storage] PostgreSQL connection lost:', error.message));
  }

  private async rows(sql: string, params: unknown[] = []): Promise<Row[]> {
    return (await this.pool.query(sql, params)).rows as Row[];
  }

  /** Runs `work` in one transaction on one client. */
  private async transaction<T>(work: (client: pg.PoolClient) => Promise<T>): Promise<T> {
    const client = await this.pool.connect();
    try {
      await client.query('BEGIN');
      const result = await work(client);
      await client.query('COMMIT');
      return result;
    } catch (error) {
      await client.query('ROLLBACK').catch(() => {});
      throw error;
    } finally {
      client.release();
    }
  }

  async init(): Promise<void> {
    // Two processes starting together must not race on CREATE TABLE: one takes the lock, the other waits.
    await this.transaction(async (client) => {
      await client.query('SELECT pg_advisory_xact_lock(7355001)');
      await client.query(SCHEMA);
    });
  }

  async close(): Promise<void> {
    await this.pool.end();
  }

  // accounts and sessions

  async createUser(user: UserRecord): Promise<void> {
    try {
      await this.pool.query('INSERT INTO users (id, email, name, password_hash, created_at) VALUES ($1, $2, $3, $4, $5)', [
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
    const [row] = await this.rows('SELECT * FROM users WHERE id = $1', [id]);
    return row ? userOf(row) : null;
  }

  async userByEmail(email: string): Promise<UserRecord | null> {
    const [row] = await this.rows('SELECT * FROM users WHERE email = $1', [email.toLowerCase()]);
    return row ? userOf(row) : null;
  }

  async updateUser(id: string, patch: Partial<Pick<UserRecord, 'email' | 'name' | 'passwordHash'>>): Promise<void> {
    const columns: Array<[string, unknown]> = [];
    if (patch.email !== undefined) columns.push(['email', patch.email.toLowerCase()]);
    if (patch.name !== undefined) columns.push(['name', patch.name]);
    if (patch.passwordHash !== undefined) columns.push(['password_hash', patch.passwordHash]);
    if (!columns.length) return;
    const sets = columns.map(([column], i) => `${column} = $${i + 2}`).join(', ');
    try {
      await this.pool.query(`UPDATE users SET ${sets} WHERE id = $1`, [id, ...columns.map(([, value]) => value)]);
    } catch (error) {
      if (isUniqueViolation(error)) throw new ConflictError('An account with this email already exists.');
      throw error;
    }
  }

  async deleteUser(id: string): Promise<void> {
    await this.transaction(async (client) => {
      await client.query('DELETE FROM sessions WHERE user_id = $1', [id]);
      await client.query('DELETE FROM members WHERE user_id = $1', [id]);
      await client.query(`DELETE FROM access WHERE principal = 'user' AND user_id = $1`, [id]);
      await client.query('DELETE FROM notifications WHERE user_id = $1', [id]);
      await client.query('DELETE FROM invites WHERE invited_by = $1', [id]);
      await client.query('DELETE FROM users WHERE id = $1', [id]);
    });
  }

  async createSession(session: SessionRecord): Promise<void> {
    await this.pool.query('INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES ($1, $2, $3, $4)', [
      session.tokenHash,
      session.userId,
      session.createdAt,
      session.expiresAt,
    ]);
  }

  async sessionByTokenHash(tokenHash: string, now: number): Promise<SessionRecord | null> {
    const [row] = await this.rows('SELECT * FROM sessions WHERE token_hash = $1 AND expires_at > $2', [tokenHash, now]);
    return row ? sessionOf(row) : null;
  }

  async deleteSession(tokenHash: string): Promise<void> {
    await this.pool.query('DELETE FROM sessions WHERE token_hash = $1', [tokenHash]);
  }

  // workspaces and members

  async createWorkspace(workspace: WorkspaceRecord, ownerId: string): Promise<void> {
    await this.transaction(async (client) => {
      await client.query('INSERT INTO workspaces (id, name, created_at) VALUES ($1, $2, $3)', [workspace.id, workspace.name, workspace.createdAt]);
      await client.query(`INSERT INTO members (workspace_id, user_id, role) VALUES ($1, $2, 'owner')`, [workspace.id, ownerId]);
    });
  }

  async workspaceById(id: string): Promise<WorkspaceRecord | null> {
    const [row] = await this.rows('SELECT * FROM workspaces WHERE id = $1', [id]);
    return row ? { id: row.id as string, name: row.name as string, createdAt: row.created_at as number } : null;
  }

  async renameWorkspace(id: string, name: string): Promise<void> {
    await this.pool.query('UPDATE workspaces SET name = $2 WHERE id = $1', [id, name]);
  }

  async deleteWorkspace(id: string): Promise<void> {
    await this.transaction(async (client) => {
      // Locked first: an append under way finishes before (and is deleted here), or waits and finds no workspace.
      await client.query('SELECT id FROM workspaces WHERE id = $1 FOR UPDATE', [id]);
      // Document updates go with their heads (ON DELETE CASCADE).
      for (const table of ['members', 'access', 'invites', 'published', 'notifications', 'files', 'doc_heads']) {
        await client.query(`DELETE FROM ${table} WHERE workspace_id = $1`, [id]);
      }
      await client.query('DELETE FROM workspaces WHERE id = $1', [id]);
    });
  }

  async workspacesOf(userId: string): Promise<Array<{ id: string; name: string; role: WorkspaceRole }>> {
    const rows = await this.rows(
      'SELECT w.id, w.name, m.role FROM members m JOIN workspaces w ON w.id = m.workspace_id WHERE m.user_id = $1 ORDER BY w.created_at, w.id',
      [userId],
    );
    return rows.map((r) => ({ id: r.id as string, name: r.name as string, role: r.role as WorkspaceRole }));
  }

  async members(workspaceId: string): Promise<MemberRecord[]> {
    const rows = await this.rows('SELECT workspace_id, user_id, role FROM members WHERE workspace_id = $1 ORDER BY position', [workspaceId]);
    return rows.map((r) => ({ workspaceId: r.workspace_id as string, userId: r.user_id as string, role: r.role as WorkspaceRole }));
  }

  async memberRole(workspaceId: string, userId: string): Promise<WorkspaceRole | null> {
    const [row] = await this.rows('SELECT role FROM members WHERE workspace_id = $1 AND user_id = $2', [workspaceId, userId]);
    return row ? (row.role as WorkspaceRole) : null;
  }

  async setMember(member: MemberRecord): Promise<void> {
    await this.pool.query(
      'INSERT INTO members (workspace_id, user_id, role) VALUES ($1, $2, $3) ON CONFLICT (workspace_id, user_id) DO UPDATE SET role = EXCLUDED.role',
      [member.workspaceId, member.userId, member.role],
    );
  }

  async removeMember(workspaceId: string, userId: string): Promise<void> {
    await this.transaction(async (client) => {
      await client.query('DELETE FROM members WHERE workspace_id = $1 AND user_id = $2', [workspaceId, userId]);
      await client.query(`DELETE FROM access WHERE workspace_id = $1 AND principal = 'user' AND user_id = $2`, [workspaceId, userId]);
      await client.query('DELETE FROM notifications WHERE workspace_id = $1 AND user_id = $2', [workspaceId, userId]);
    });
  }

  // page access

  async accessEntries(workspaceId: string): Promise<AccessEntry[]> {
    const rows = await this.rows('SELECT page_id, principal, user_id, level FROM access WHERE workspace_id = $1 ORDER BY page_id, principal, user_id', [
      workspaceId,
    ]);
    return rows.map((r) => ({
      pageId: r.page_id as string,
      principal: r.principal as AccessEntry['principal'],
      userId: r.principal === 'user' ? (r.user_id as string) : null,
      level: r.level as AccessLevel,
    }));
  }

  async setAccess(workspaceId: string, entry: Omit<AccessEntry, 'level'> & { level: AccessLevel | null }): Promise<void> {
    const userKey = entry.principal === 'user' ? (entry.userId ?? '') : '';
    if (entry.level === null) {
      await this.pool.query('DELETE FROM access WHERE workspace_id = $1 AND page_id = $2 AND principal = $3 AND user_id = $4', [
        workspaceId,
        entry.pageId,
        entry.principal,
        userKey,
      ]);
      return;
    }
    await this.pool.query(
      `INSERT INTO access (workspace_id, page_id, principal, user_id, level) VALUES ($1, $2, $3, $4, $5)
       ON CONFLICT (workspace_id, page_id, principal, user_id) DO UPDATE SET level = EXCLUDED.level`,
      [workspaceId, entry.pageId, entry.principal, userKey, entry.level],
    );
  }

  // invitations

  async createInvite(invite: InviteRecord): Promise<void> {
    await this.pool.query(
      `INSERT INTO invites (token_hash, workspace_id, invited_by, role, page_id, level, expires_at, single_use, used_at)
       VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)`,
      [invite.tokenHash, invite.workspaceId, invite.invitedBy, invite.role, invite.pageId, invite.level, invite.expiresAt, invite.singleUse, invite.usedAt],
    );
  }

  async inviteByTokenHash(tokenHash: string): Promise<InviteRecord | null> {
    const [row] = await this.rows('SELECT * FROM invites WHERE token_hash = $1', [tokenHash]);
    return row ? inviteOf(row) : null;
  }

  async useInvite(tokenHash: string, now: number): Promise<boolean> {
    // One conditional update: of two concurrent accepts of a single-use invite, only one changes the row.
    const result = await this.pool.query(
      'UPDATE invites SET used_at = $2 WHERE token_hash = $1 AND (NOT single_use OR used_at IS NULL) RETURNING token_hash',
      [tokenHash, now],
    );
    return (result.rowCount ?? 0) > 0;
  }

  // publishing

  async publications(workspaceId: string): Promise<PublishedRecord[]> {
    return (await this.rows('SELECT * FROM published WHERE workspace_id = $1 ORDER BY page_id', [workspaceId])).map(publishedOf);
  }

  async publicationBySlug(slug: string): Promise<PublishedRecord | null> {
    const [row] = await this.rows('SELECT * FROM published WHERE slug = $1', [slug]);
    return row ? publishedOf(row) : null;
  }

  async publish(record: PublishedRecord): Promise<void> {
    try {
      await this.pool.query(
        `INSERT INTO published (workspace_id, page_id, slug, indexable, subpages, duplicate) VALUES ($1, $2, $3, $4, $5, $6)
         ON CONFLICT (workspace_id, page_id) DO UPDATE
         SET slug = EXCLUDED.slug, indexable = EXCLUDED.indexable, subpages = EXCLUDED.subpages, duplicate = EXCLUDED.duplicate`,
        [record.workspaceId, record.pageId, record.slug, record.indexable, record.subpages, record.duplicate],
      );
    } catch (error) {
      if (isUniqueViolation(error)) throw new ConflictError('That address is taken. Choose another one.');
      throw error;
    }
  }

  async unpublish(workspaceId: string, pageId: string): Promise<void> {
    await this.pool.query('DELETE FROM published WHERE workspace_id = $1 AND page_id = $2', [workspaceId, pageId]);
  }

  // notifications

  async addNotification(record: NotificationRecord): Promise<boolean> {
    const result = await this.pool.query(
      'INSERT INTO notifications (id, workspace_id, user_id, kind, text, page_id, created_at, read) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (id) DO NOTHING',
      [record.id, record.workspaceId, record.userId, record.kind, record.text, record.pageId, record.createdAt, record.read],
    );
    return (result.rowCount ?? 0) > 0;
  }

  async notifications(workspaceId: string, userId: string, limit: number): Promise<NotificationRecord[]> {
    const rows = await this.rows(
      'SELECT * FROM notifications WHERE workspace_id = $1 AND user_id = $2 ORDER BY created_at DESC, id DESC LIMIT $3',
      [workspaceId, userId, limit],
    );
    return rows.map(notificationOf);
  }

  async markNotifications(workspaceId: string, userId: string, ids: readonly string[] | 'all', read: boolean): Promise<void> {
    if (ids === 'all') {
      await this.pool.query('UPDATE notifications SET read = $3 WHERE workspace_id = $1 AND user_id = $2', [workspaceId, userId, read]);
    } else if (ids.length) {
      await this.pool.query('UPDATE notifications SET read = $3 WHERE workspace_id = $1 AND user_id = $2 AND id = ANY($4::text[])', [
        workspaceId,
        userId,
        read,
        [...ids],
      ]);
    }
  }

  // files

  async putFile(file: FileRecord): Promise<void> {
    await this.pool.query(
      `INSERT INTO files (workspace_id, file_id, name, type, size, bytes, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7)
       ON CONFLICT (workspace_id, file_id) DO UPDATE
       SET name = EXCLUDED.name, type = EXCLUDED.type, size = EXCLUDED.size, bytes = EXCLUDED.bytes, created_at = EXCLUDED.created_at`,
      [file.workspaceId, file.fileId, file.name, file.type, file.size, buffer(file.bytes), file.createdAt],
    );
  }

  async getFile(workspaceId: string, fileId: string): Promise<FileRecord | null> {
    const [row] = await this.rows('SELECT * FROM files WHERE workspace_id = $1 AND file_id = $2', [workspaceId, fileId]);
    if (!row) return null;
    return {
      workspaceId: row.workspace_id as string,
      fileId: row.file_id as string,
      name: row.name as string,
      type: row.type as string,
      size: row.size as number,
      bytes: bytes(row.bytes),
      createdAt: row.created_at as number,
    };
  }

  async filesUsage(workspaceId: string): Promise<number> {
    const [row] = await this.rows('SELECT COALESCE(SUM(size), 0)::bigint AS used FROM files WHERE workspace_id = $1', [workspaceId]);
    return row.used as number;
  }

  // documents

  async appendUpdate(workspaceId: string, docName: string, update: Uint8Array): Promise<number> {
    // One statement, so one transaction: the head row stays locked until the update is in, so seqs commit in order.
    // The workspace row is share-locked meanwhile, so a deletion cannot slip in between and leave this update behind.
    const [row] = await this.rows(
      `WITH ws AS (
         SELECT id FROM workspaces WHERE id = $1 FOR KEY SHARE
       ), head AS (
         INSERT INTO doc_heads (workspace_id, doc_name, seq) SELECT $1, $2, 1 FROM ws
         ON CONFLICT (workspace_id, doc_name) DO UPDATE SET seq = doc_heads.seq + 1
         RETURNING seq
       )
       INSERT INTO doc_updates (workspace_id, doc_name, seq, data) SELECT $1, $2, seq, $3 FROM head RETURNING seq`,
      [workspaceId, docName, buffer(update)],
    );
    if (!row) throw new WorkspaceGoneError();
    return row.seq as number;
  }

  async loadUpdates(workspaceId: string, docName: string): Promise<DocUpdateRecord[]> {
    const rows = await this.rows('SELECT seq, data FROM doc_updates WHERE workspace_id = $1 AND doc_name = $2 ORDER BY seq', [workspaceId, docName]);
    return rows.map((r) => ({ seq: r.seq as number, update: bytes(r.data) }));
  }

  async compactUpdates(workspaceId: string, docName: string, merged: Uint8Array, upToSeq: number): Promise<void> {
    await this.transaction(async (client) => {
      // The head's lock orders this against appends and other compactions of the document.
      const head = await client.query('SELECT seq FROM doc_heads WHERE workspace_id = $1 AND doc_name = $2 FOR UPDATE', [workspaceId, docName]);
      if (!head.rowCount) return; // the document (or its workspace) is gone
      await client.query('DELETE FROM doc_updates WHERE workspace_id = $1 AND doc_name = $2 AND seq <= $3', [workspaceId, docName, upToSeq]);
      await client.query('INSERT INTO doc_updates (workspace_id, doc_name, seq, data) VALUES ($1, $2, $3, $4)', [
        workspaceId,
        docName,
        upToSeq,
        buffer(merged),
      ]);
    });
  }

  async documentNames(workspaceId: string): Promise<string[]> {
    const rows = await this.rows('SELECT doc_name FROM doc_heads WHERE workspace_id = $1 ORDER BY doc_name', [workspaceId]);
    return rows.map((r) => r.doc_name as string);
  }
}
