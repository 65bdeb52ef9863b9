/**
 * The cases every `Storage` must pass, run against a factory so SQLite and
 * PostgreSQL answer the same table. Call it from a `*.test.ts`:
 *   runStorageConformance('sqlite', async () => ({ storage, reopen, cleanup }))
 */
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ConflictError, WorkspaceGoneError, type NotificationRecord, type Storage, type UserRecord } from './types';

export interface StorageFixture {
  readonly storage: Storage;
  /** Closes this store and opens the same data again (proves durability); optional. */
  readonly reopen?: () => Promise<Storage>;
  readonly cleanup: () => Promise<void>;
}

const user = (id: string, email = `${id}@example.com`): UserRecord => ({
  id,
  email,
  name: `User ${id}`,
  passwordHash: `scrypt$hash-of-${id}`,
  createdAt: 1000,
});

const note = (id: string, userId: string, createdAt: number, workspaceId = 'w1'): NotificationRecord => ({
  id,
  workspaceId,
  userId,
  kind: 'mention',
  text: `note ${id}`,
  pageId: 'p1',
  createdAt,
  read: false,
});

const u8 = (...values: number[]) => new Uint8Array(values);

/** Runs the shared storage cases against stores made by `make`. */
export function runStorageConformance(name: string, make: () => Promise<StorageFixture>): void {
  describe(`Storage conformance: ${name}`, () => {
    let fixture: StorageFixture;
    let s: Storage;

    beforeEach(async () => {
      fixture = await make();
      s = fixture.storage;
      await s.init();
      await s.init(); // safe to call twice
    });

    afterEach(async () => {
      await fixture.cleanup();
    });

    it('stores users by id and case-insensitive email, refuses a taken email, updates and deletes', async () => {
      await s.createUser(user('u1', 'Ann@Example.com'));
      expect((await s.userById('u1'))?.email).toBe('ann@example.com');
      expect((await s.userByEmail('ANN@example.COM'))?.id).toBe('u1');
      await expect(s.createUser(user('u2', 'ann@example.com'))).rejects.toBeInstanceOf(ConflictError);
      await s.createUser(user('u2'));
      await expect(s.updateUser('u2', { email: 'ann@example.com' })).rejects.toBeInstanceOf(ConflictError);
      await s.updateUser('u2', { name: 'Bea', passwordHash: 'scrypt$new' });
      expect(await s.userById('u2')).toMatchObject({ name: 'Bea', passwordHash: 'scrypt$new', email: 'u2@example.com' });
      expect(await s.userById('missing')).toBeNull();
      expect(await s.userByEmail('nobody@example.com')).toBeNull();
    });

    it('finds sessions until they expire and forgets deleted ones', async () => {
      await s.createUser(user('u1'));
      await s.createSession({ tokenHash: 'h1', userId: 'u1', createdAt: 10, expiresAt: 100 });
      await s.createSession({ tokenHash: 'h2', userId: 'u1', createdAt: 10, expiresAt: 100 });
      expect((await s.sessionByTokenHash('h1', 99))?.userId).toBe('u1');
      expect(await s.sessionByTokenHash('h1', 100)).toBeNull();
      await s.deleteSession('h1');
      expect(await s.sessionByTokenHash('h1', 50)).toBeNull();
      expect(await s.sessionByTokenHash('h2', 50)).not.toBeNull();
      if (s.deleteSessionsOf) {
        await s.createSession({ tokenHash: 'h3', userId: 'u1', createdAt: 10, expiresAt: 100 });
        await s.deleteSessionsOf('u1', 'h3');
        expect(await s.sessionByTokenHash('h2', 50)).toBeNull();
        expect(await s.sessionByTokenHash('h3', 50)).not.toBeNull();
      }
    });

    it('creates a workspace with its owner, lists, renames and changes members', async () => {
      await s.createUser(user('u1'));
      await s.createUser(user('u2'));
      await s.createWorkspace({ id: 'w1', name: 'Team', createdAt: 5 }, 'u1');
      expect(await s.workspaceById('w1')).toEqual({ id: 'w1', name: 'Team', createdAt: 5 });
      expect(await s.memberRole('w1', 'u1')).toBe('owner');
      expect(await s.memberRole('w1', 'u2')).toBeNull();
      await s.setMember({ workspaceId: 'w1', userId: 'u2', role: 'member' });
      await s.setMember({ workspaceId: 'w1', userId: 'u2', role: 'admin' });
      const members = [...(await s.members('w1'))].sort((a, b) => a.userId.localeCompare(b.userId));
      expect(members).toEqual([
        { workspaceId: 'w1', userId: 'u1', role: 'owner' },
        { workspaceId: 'w1', userId: 'u2', role: 'admin' },
      ]);
      await s.renameWorkspace('w1', 'Renamed');
      expect(await s.workspacesOf('u2')).toEqual([{ id: 'w1', name: 'Renamed', role: 'admin' }]);
      expect(await s.workspacesOf('nobody')).toEqual([]);
    });

    it('sets, replaces and removes access entries; removing a member drops their entries only', async () => {
      await s.createWorkspace({ id: 'w1', name: 'Team', createdAt: 5 }, 'u1');
      await s.setMember({ workspaceId: 'w1', userId: 'u2', role: 'guest' });
      await s.setAccess('w1', { pageId: 'p1', principal: 'members', userId: null, level: 'view' });
      await s.setAccess('w1', { pageId: 'p1', principal: 'user', userId: 'u2', level: 'comment' });
      await s.setAccess('w1', { pageId: 'p1', principal: 'user', userId: 'u2', level: 'edit' });
      await s.setAccess('w1', { pageId: 'p2', principal: 'user', userId: 'u3', level: 'full' });
      const sorted = async () => [...(await s.accessEntries('w1'))].sort((a, b) => `${a.pageId}${a.principal}`.localeCompare(`${b.pageId}${b.principal}`));
      expect(await sorted()).toEqual([
        { pageId: 'p1', principal: 'members', userId: null, level: 'view' },
        { pageId: 'p1', principal: 'user', userId: 'u2', level: 'edit' },
        { pageId: 'p2', principal: 'user', userId: 'u3', level: 'full' },
      ]);
      await s.setAccess('w1', { pageId: 'p1', principal: 'members', userId: null, level: null });
      await s.addNotification(note('n1', 'u2', 1));
      await s.removeMember('w1', 'u2');
      expect(await s.memberRole('w1', 'u2')).toBeNull();
      expect(await s.accessEntries('w1')).toEqual([{ pageId: 'p2', principal: 'user', userId: 'u3', level: 'full' }]);
      expect(await s.notifications('w1', 'u2', 10)).toEqual([]);
    });

    it('uses a single-use invite once; a multi-use invite stays usable', async () => {
      const base = { workspaceId: 'w1', invitedBy: 'u1', expiresAt: 1e13, usedAt: null };
      await s.createInvite({ ...base, tokenHash: 'g', role: 'guest', pageId: 'p1', level: 'comment', singleUse: true });
      await s.createInvite({ ...base, tokenHash: 'm', role: 'member', pageId: null, level: null, singleUse: false });
      expect(await s.inviteByTokenHash('g')).toMatchObject({ role: 'guest', pageId: 'p1', level: 'comment', singleUse: true, usedAt: null });
      expect(await s.inviteByTokenHash('m')).toMatchObject({ role: 'member', pageId: null, level: null, singleUse: false });
      const results = await Promise.all([s.useInvite('g', 7), s.useInvite('g', 8)]);
      expect(results.filter(Boolean)).toHaveLength(1);
      expect((await s.inviteByTokenHash('g'))?.usedAt).not.toBeNull();
      expect(await s.useInvite('m', 9)).toBe(true);
      expect(await s.useInvite('m', 10)).toBe(true);
      expect(await s.useInvite('nothing', 10)).toBe(false);
      expect(await s.inviteByTokenHash('nothing')).toBeNull();
    });

    it('publishes under a unique slug, updates the same page and unpublishes', async () => {
      const pub = { workspaceId: 'w1', pageId: 'p1', slug: 'team-notes', indexable: false, subpages: true, duplicate: false };
      await s.publish(pub);
      await expect(s.publish({ ...pub, workspaceId: 'w2' })).rejects.toBeInstanceOf(ConflictError);
      await expect(s.publish({ ...pub, pageId: 'p2' })).rejects.toBeInstanceOf(ConflictError);
      await s.publish({ ...pub, slug: 'renamed', duplicate: true });
      expect(await s.publicationBySlug('team-notes')).toBeNull();
      expect(await s.publicationBySlug('renamed')).toEqual({ ...pub, slug: 'renamed', duplicate: true });
      expect(await s.publications('w1')).toHaveLength(1);
      await s.unpublish('w1', 'p1');
      expect(await s.publications('w1')).toEqual([]);
      await s.publish({ ...pub, pageId: 'p3' }); // the freed slug can be taken again
      expect((await s.publicationBySlug('team-notes'))?.pageId).toBe('p3');
    });

    it('lists notifications newest first per user, limited, and marks some or all', async () => {
      await s.addNotification(note('a', 'u1', 1));
      await s.addNotification(note('b', 'u1', 3));
      await s.addNotification(note('c', 'u1', 2));
      await s.addNotification(note('d', 'u2', 4));
      await s.addNotification(note('e', 'u1', 5, 'w2'));
      expect((await s.notifications('w1', 'u1', 10)).map((n) => n.id)).toEqual(['b', 'c', 'a']);
      expect((await s.notifications('w1', 'u1', 2)).map((n) => n.id)).toEqual(['b', 'c']);
      await s.markNotifications('w1', 'u1', ['a', 'd'], true);
      expect((await s.notifications('w1', 'u1', 10)).filter((n) => n.read).map((n) => n.id)).toEqual(['a']);
      expect((await s.notifications('w1', 'u2', 10))[0].read).toBe(false); // another user's id is untouched
      await s.markNotifications('w1', 'u1', 'all', true);
      expect((await s.notifications('w1', 'u1', 10)).every((n) => n.read)).toBe(true);
      await s.markNotifications('w1', 'u1', 'all', false);
      expect((await s.notifications('w1', 'u1', 10)).some((n) => n.read)).toBe(false);
      expect((await s.notifications('w2', 'u1', 10))[0]).toEqual({ ...note('e', 'u1', 5, 'w2') });
      // A notification made again under its id is not added twice, and the stored one stays as it was.
      expect(await s.addNotification({ ...note('e', 'u1', 9, 'w2'), text: 'again' })).toBe(false);
      expect(await s.notifications('w2', 'u1', 10)).toEqual([note('e', 'u1', 5, 'w2')]);
      expect(await s.addNotification(note('f', 'u1', 9, 'w2'))).toBe(true);
    });

    it('stores, replaces and measures files per workspace', async () => {
      const file = { workspaceId: 'w1', fileId: 'f1', name: 'a.png', type: 'image/png', size: 3, bytes: u8(1, 2, 3), createdAt: 1 };
      await s.putFile(file);
      await s.putFile({ ...file, workspaceId: 'w2', size: 1, bytes: u8(9) });
      expect(await s.getFile('w1', 'f1')).toEqual(file);
      await s.putFile({ ...file, size: 2, bytes: u8(4, 5) });
      expect(Array.from((await s.getFile('w1', 'f1'))?.bytes ?? [])).toEqual([4, 5]);
      expect(await s.filesUsage('w1')).toBe(2);
      expect(await s.filesUsage('nothing')).toBe(0);
      expect(await s.getFile('w1', 'f2')).toBeNull();
    });

    it('appends document updates in order, per document, and compacts only what was merged', async () => {
      await s.createUser(user('u1'));
      await s.createWorkspace({ id: 'w1', name: 'Team', createdAt: 1 }, 'u1');
      expect(await s.appendUpdate('w1', 'workspace', u8(1))).toBe(1);
      expect(await s.appendUpdate('w1', 'workspace', u8(2))).toBe(2);
      expect(await s.appendUpdate('w1', 'page:a', u8(7))).toBe(1);
      const seq = await s.appendUpdate('w1', 'workspace', u8(3));
      expect(seq).toBe(3);
      // A write that lands after the compactor read seq 2 must survive.
      await s.compactUpdates('w1', 'workspace', u8(12), 2);
      const after = await s.loadUpdates('w1', 'workspace');
      expect(after.map((r) => [r.seq, Array.from(r.update)])).toEqual([
        [2, [12]],
        [3, [3]],
      ]);
      expect(await s.appendUpdate('w1', 'workspace', u8(4))).toBe(4);
      expect(await s.documentNames('w1')).toEqual(['page:a', 'workspace']);
      expect(await s.documentNames('w2')).toEqual([]);
      expect(await s.loadUpdates('w1', 'nothing')).toEqual([]);
    });

    it('imports documents and files into an empty workspace at once, and refuses a workspace with documents', async () => {
      if (!s.importWorkspace) return;
      await s.createUser(user('u1'));
      await s.createWorkspace({ id: 'w1', name: 'Team', createdAt: 1 }, 'u1');
      const file = { workspaceId: 'w1', fileId: 'f1', name: 'a', type: 'text/plain', size: 1, bytes: u8(5), createdAt: 1 };
      await s.importWorkspace('w1', [['workspace', u8(1)], ['page:a', u8(2)]], [file]);
      expect(await s.documentNames('w1')).toEqual(['page:a', 'workspace']);
      expect((await s.loadUpdates('w1', 'page:a')).map((r) => Array.from(r.update))).toEqual([[2]]);
      expect(await s.appendUpdate('w1', 'workspace', u8(3))).toBeGreaterThan((await s.loadUpdates('w1', 'workspace'))[0].seq);
      expect(await s.getFile('w1', 'f1')).toEqual(file);
      await expect(s.importWorkspace('w1', [['workspace', u8(9)]], [{ ...file, fileId: 'f2' }])).rejects.toBeInstanceOf(ConflictError);
      expect(await s.getFile('w1', 'f2')).toBeNull();
      expect((await s.loadUpdates('w1', 'workspace')).length).toBe(2);
    });

    it('deletes a workspace with everything in it, and a user with their own records', async () => {
      await s.createUser(user('u1'));
      await s.createUser(user('u2'));
      await s.createWorkspace({ id: 'w1', name: 'Team', createdAt: 5 }, 'u1');
      await s.createWorkspace({ id: 'w2', name: 'Other', createdAt: 6 }, 'u2');
      await s.setMember({ workspaceId: 'w1', userId: 'u2', role: 'member' });
      await s.setAccess('w1', { pageId: 'p1', principal: 'user', userId: 'u2', level: 'view' });
      await s.publish({ workspaceId: 'w1', pageId: 'p1', slug: 'gone-soon', indexable: false, subpages: false, duplicate: false });
      await s.putFile({ workspaceId: 'w1', fileId: 'f1', name: 'x', type: 'text/plain', size: 1, bytes: u8(1), createdAt: 1 });
      await s.appendUpdate('w1', 'workspace', u8(1));
      await s.appendUpdate('w2', 'workspace', u8(2));
      await s.createInvite({ tokenHash: 'i', workspaceId: 'w1', invitedBy: 'u1', role: 'member', pageId: null, level: null, expiresAt: 1e13, singleUse: false, usedAt: null });
      await s.deleteWorkspace('w1');
      expect(await s.workspaceById('w1')).toBeNull();
      expect(await s.members('w1')).toEqual([]);
      expect(await s.accessEntries('w1')).toEqual([]);
      expect(await s.publicationBySlug('gone-soon')).toBeNull();
      expect(await s.getFile('w1', 'f1')).toBeNull();
      expect(await s.documentNames('w1')).toEqual([]);
      expect(await s.inviteByTokenHash('i')).toBeNull();
      expect(await s.documentNames('w2')).toEqual(['workspace']);
      // Writes that were under way when it went leave nothing behind.
      await expect(s.appendUpdate('w1', 'workspace', u8(3))).rejects.toBeInstanceOf(WorkspaceGoneError);
      await s.compactUpdates('w1', 'workspace', u8(4), 1);
      expect(await s.documentNames('w1')).toEqual([]);
      expect(await s.loadUpdates('w1', 'workspace')).toEqual([]);

      await s.createSession({ tokenHash: 'h', userId: 'u2', createdAt: 1, expiresAt: 1e13 });
      await s.addNotification(note('n', 'u2', 1, 'w2'));
      await s.deleteUser('u2');
      expect(await s.userById('u2')).toBeNull();
      expect(await s.sessionByTokenHash('h', 2)).toBeNull();
      expect(await s.workspacesOf('u2')).toEqual([]);
      expect(await s.notifications('w2', 'u2', 10)).toEqual([]);
      expect(await s.userById('u1')).not.toBeNull();
    });

    it('keeps everything across a reopen', async () => {
      if (!fixture.reopen) return;
      await s.createUser(user('u1'));
      await s.createWorkspace({ id: 'w1', name: 'Team', createdAt: 5 }, 'u1');
      await s.appendUpdate('w1', 'workspace', u8(1, 2));
      s = await fixture.reopen();
      expect((await s.userById('u1'))?.name).toBe('User u1');
      expect(await s.memberRole('w1', 'u1')).toBe('owner');
      expect((await s.loadUpdates('w1', 'workspace')).map((r) => Array.from(r.update))).toEqual([[1, 2]]);
    });
  });
}
