/**
 * An in-memory `Storage` for the sync hub's tests: documents, members and
 * access entries as the hub uses them. Parts the hub never calls throw, so a
 * test that strays there fails loudly. `failAppends` makes appends fail.
 */
import type { AccessEntry, AccessLevel, WorkspaceRole } from '../../../../core/shared/access';
import { WorkspaceGoneError, type DocUpdateRecord, type MemberRecord, type NotificationRecord, type Storage, type UserRecord, type WorkspaceRecord } from '../../storage/types';

const notInFake = (what: string) => () => Promise.reject(new Error(`${what} is not in the memory storage`));

export class MemoryStorage implements Storage {
  readonly users = new Map<string, UserRecord>();
  readonly workspaces = new Map<string, WorkspaceRecord>();
  readonly memberRoles = new Map<string, WorkspaceRole>(); // `${ws}\n${user}`
  private entries = new Map<string, AccessEntry[]>();
  private docs = new Map<string, DocUpdateRecord[]>(); // `${ws}\n${doc}`
  private seqs = new Map<string, number>();
  /** Notifications the hub made, oldest first. */
  readonly notes: NotificationRecord[] = [];
  failAppends = false;
  /** While set, appends wait for it before they store anything (a slow disk). */
  appendGate: Promise<void> | null = null;
  /** Appends that got through the gate. */
  gatedAppends = 0;
  /** Appends seen, for tests that count writes. */
  appends = 0;

  async init(): Promise<void> {}
  async close(): Promise<void> {}

  async createUser(user: UserRecord): Promise<void> {
    this.users.set(user.id, user);
  }
  async userById(id: string): Promise<UserRecord | null> {
    return this.users.get(id) ?? null;
  }
  async userByEmail(email: string): Promise<UserRecord | null> {
    return [...this.users.values()].find((u) => u.email === email) ?? null;
  }
  updateUser = notInFake('updateUser');
  deleteUser = notInFake('deleteUser');
  createSession = notInFake('createSession');
  sessionByTokenHash = notInFake('sessionByTokenHash');
  deleteSession = notInFake('deleteSession');

  async createWorkspace(workspace: WorkspaceRecord, ownerId: string): Promise<void> {
    this.workspaces.set(workspace.id, workspace);
    this.memberRoles.set(`${workspace.id}\n${ownerId}`, 'owner');
  }
  async workspaceById(id: string): Promise<WorkspaceRecord | null> {
    return this.workspaces.get(id) ?? null;
  }
  renameWorkspace = notInFake('renameWorkspace');
  async deleteWorkspace(id: string): Promise<void> {
    this.workspaces.delete(id);
    for (const key of [...this.memberRoles.keys()]) if (key.startsWith(`${id}\n`)) this.memberRoles.delete(key);
    for (const key of [...this.docs.keys()]) if (key.startsWith(`${id}\n`)) this.docs.delete(key);
    this.entries.delete(id);
  }
  workspacesOf = notInFake('workspacesOf');
  async members(workspaceId: string): Promise<MemberRecord[]> {
    return [...this.memberRoles]
      .filter(([key]) => key.startsWith(`${workspaceId}\n`))
      .map(([key, role]) => ({ workspaceId, userId: key.split('\n')[1], role }));
  }
  async memberRole(workspaceId: string, userId: string): Promise<WorkspaceRole | null> {
    return this.memberRoles.get(`${workspaceId}\n${userId}`) ?? null;
  }
  async setMember(member: MemberRecord): Promise<void> {
    this.memberRoles.set(`${member.workspaceId}\n${member.userId}`, member.role);
  }
  async removeMember(workspaceId: string, userId: string): Promise<void> {
    this.memberRoles.delete(`${workspaceId}\n${userId}`);
    this.entries.set(workspaceId, (this.entries.get(workspaceId) ?? []).filter((e) => e.userId !== userId));
  }

  async accessEntries(workspaceId: string): Promise<AccessEntry[]> {
    return [...(this.entries.get(workspaceId) ?? [])];
  }
  async setAccess(workspaceId: string, entry: Omit<AccessEntry, 'level'> & { level: AccessLevel | null }): Promise<void> {
    const rest = (this.entries.get(workspaceId) ?? []).filter(
      (e) => !(e.pageId === entry.pageId && e.principal === entry.principal && e.userId === entry.userId),
    );
    if (entry.level) rest.push({ ...entry, level: entry.level });
    this.entries.set(workspaceId, rest);
  }

  createInvite = notInFake('createInvite');
  inviteByTokenHash = notInFake('inviteByTokenHash');
  useInvite = notInFake('useInvite');
  publications = notInFake('publications');
  publicationBySlug = notInFake('publicationBySlug');
  publish = notInFake('publish');
  unpublish = notInFake('unpublish');
  async addNotification(record: NotificationRecord): Promise<boolean> {
    if (this.notes.some((n) => n.id === record.id)) return false;
    this.notes.push(record);
    return true;
  }
  async notifications(workspaceId: string, userId: string, limit: number): Promise<NotificationRecord[]> {
    return this.notes.filter((n) => n.workspaceId === workspaceId && n.userId === userId).reverse().slice(0, limit);
  }
  markNotifications = notInFake('markNotifications');
  putFile = notInFake('putFile');
  getFile = notInFake('getFile');
  filesUsage = notInFake('filesUsage');

  async appendUpdate(workspaceId: string, docName: string, update: Uint8Array): Promise<number> {
    this.appends++;
    if (this.failAppends) throw new Error('disk full');
    if (this.appendGate) {
      await this.appendGate;
      this.gatedAppends++;
    }
    if (!this.workspaces.has(workspaceId)) throw new WorkspaceGoneError();
    const key = `${workspaceId}\n${docName}`;
    const seq = (this.seqs.get(key) ?? 0) + 1;
    this.seqs.set(key, seq);
    this.docs.set(key, [...(this.docs.get(key) ?? []), { seq, update: update.slice() }]);
    return seq;
  }
  async loadUpdates(workspaceId: string, docName: string): Promise<DocUpdateRecord[]> {
    return [...(this.docs.get(`${workspaceId}\n${docName}`) ?? [])];
  }
  async compactUpdates(workspaceId: string, docName: string, merged: Uint8Array, upToSeq: number): Promise<void> {
    const key = `${workspaceId}\n${docName}`;
    const kept = (this.docs.get(key) ?? []).filter((r) => r.seq > upToSeq);
    this.docs.set(key, [{ seq: upToSeq, update: merged.slice() }, ...kept]);
  }
  async documentNames(workspaceId: string): Promise<string[]> {
    return [...this.docs.keys()].filter((k) => k.startsWith(`${workspaceId}\n`)).map((k) => k.split('\n')[1]);
  }
}
