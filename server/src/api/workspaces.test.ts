import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { hashToken } from '../auth/tokens';
import { startTestServer, workspaceDoc, type TestServer } from '../testkit';

let t: TestServer;
type Who = { token: string; id: string };
let owner: Who, admin: Who, member: Who, guest: Who, outsider: Who;
let ws: string;
let ids: Record<string, string>;

beforeEach(async () => {
  t = await startTestServer();
  [owner, admin, member, guest, outsider] = await Promise.all(['Olga', 'Ada', 'Max', 'Gia', 'Otto'].map((n) => t.signUp(n)));
  ws = String((await t.call('POST', '/api/workspaces', { token: owner.token, body: { name: '  Team  ' } })).body.id);
  for (const [who, role] of [[admin, 'admin'], [member, 'member'], [guest, 'guest']] as const) {
    await t.storage.setMember({ workspaceId: ws, userId: who.id, role });
  }
  const doc = workspaceDoc([{ title: 'Handbook' }, { title: 'Policies', parent: 'Handbook' }, { title: 'Private' }]);
  ids = doc.ids;
  await t.storage.appendUpdate(ws, 'workspace', doc.update);
});
afterEach(async () => {
  await t.stop();
});

const info = async (who: Who) => (await t.call('GET', `/api/workspaces/${ws}`, { token: who.token })).body;

describe('workspaces', () => {
  it('creates a workspace owned by its creator, named "My workspace" when no name is given', async () => {
    const created = await t.call('POST', '/api/workspaces', { token: member.token, body: {} });
    expect(created.status).toBe(200);
    expect(created.body.id).toMatch(/^[A-Za-z0-9_-]{16}$/);
    const me = await t.call('GET', '/api/auth/me', { token: member.token });
    expect(me.body.workspaces).toEqual([
      { id: ws, name: 'Team', role: 'member' },
      { id: created.body.id, name: 'My workspace', role: 'owner' },
    ]);
    expect((await t.call('POST', '/api/workspaces', { body: { name: 'x' } })).status).toBe(401);
  });

  it('answers the workspace info: members, access, publications and usage; guests see no emails', async () => {
    const full = await info(owner);
    expect(full).toMatchObject({ name: 'Team', role: 'owner', access: [], published: [], usage: { bytes: 0, limit: expect.any(Number) } });
    expect(full.members).toContainEqual({ userId: member.id, name: 'Max', email: 'max@example.com', role: 'member' });
    expect(full.members).toHaveLength(4);
    const seen = await info(guest);
    expect(seen.role).toBe('guest');
    expect((seen.members as object[]).every((m) => !('email' in m))).toBe(true);
  });

  it('shows a guest only the entries and publications of pages they can open', async () => {
    await t.storage.setAccess(ws, { pageId: ids.Handbook, principal: 'user', userId: guest.id, level: 'view' });
    await t.storage.setAccess(ws, { pageId: ids.Private, principal: 'members', userId: null, level: 'none' });
    await t.call('PUT', `/api/workspaces/${ws}/pages/${ids.Private}/publish`, { token: owner.token, body: { slug: 'private-one' } });
    await t.call('PUT', `/api/workspaces/${ws}/pages/${ids.Policies}/publish`, { token: owner.token, body: { slug: 'policies' } });
    const seen = await info(guest);
    expect(seen.access).toEqual([{ pageId: ids.Handbook, principal: 'user', userId: guest.id, level: 'view' }]);
    expect((seen.published as { slug: string }[]).map((p) => p.slug)).toEqual(['policies']);
    expect((await info(member)).access).toHaveLength(2);
  });

  it('lets owners and admins rename; refuses others, outsiders, bad ids and empty names', async () => {
    const renamed = await t.call('PATCH', `/api/workspaces/${ws}`, { token: admin.token, body: { name: 'Crew' } });
    expect([renamed.status, renamed.body.name]).toEqual([200, 'Crew']);
    const cases: [Who | null, string, unknown, number][] = [
      [member, ws, { name: 'No' }, 403],
      [guest, ws, { name: 'No' }, 403],
      [outsider, ws, { name: 'No' }, 403],
      [null, ws, { name: 'No' }, 401],
      [owner, 'missing-workspace', { name: 'No' }, 404],
      [owner, 'bad%20id', { name: 'No' }, 400],
      [owner, ws, { name: '   ' }, 400],
    ];
    for (const [who, id, body, status] of cases) {
      expect((await t.call('PATCH', `/api/workspaces/${id}`, { token: who?.token, body })).status).toBe(status);
    }
    expect((await t.call('GET', `/api/workspaces/${ws}`, { token: outsider.token })).body.error).toBe('No access');
    expect((await info(owner)).name).toBe('Crew');
  });

  it('deletes a workspace only for its owner, telling the sync hub', async () => {
    const deleted: string[] = [];
    t.server.events.on('deleted', (id) => deleted.push(id));
    expect((await t.call('DELETE', `/api/workspaces/${ws}`, { token: admin.token })).status).toBe(403);
    expect((await t.call('DELETE', `/api/workspaces/${ws}`, { token: owner.token })).status).toBe(200);
    expect(deleted).toEqual([ws]);
    expect((await t.call('GET', `/api/workspaces/${ws}`, { token: owner.token })).status).toBe(404);
    expect(await t.storage.documentNames(ws)).toEqual([]);
  });
});

describe('members', () => {
  const setRole = (who: Who, target: Who, role: string) => t.call('PATCH', `/api/workspaces/${ws}/members/${target.id}`, { token: who.token, body: { role } });
  const remove = (who: Who, target: Who) => t.call('DELETE', `/api/workspaces/${ws}/members/${target.id}`, { token: who.token });

  it('changes roles by the rules: only owners touch owners, nobody leaves a workspace without one', async () => {
    const cases: [Who, Who, string, number][] = [
      [member, guest, 'member', 403],
      [admin, member, 'owner', 403],
      [admin, owner, 'member', 403],
      [admin, member, 'boss', 400],
      [admin, outsider, 'member', 404],
      [owner, owner, 'admin', 409],
      [admin, guest, 'member', 200],
      [owner, admin, 'owner', 200],
      [owner, owner, 'admin', 200], // another owner exists now
    ];
    for (const [who, target, role, status] of cases) {
      const answer = await setRole(who, target, role);
      expect([role, answer.status]).toEqual([role, status]);
    }
    expect((await t.storage.members(ws)).map((m) => m.role)).toEqual(['admin', 'owner', 'member', 'member']);
  });

  it('removes others for managers and lets anyone leave, telling the sync hub', async () => {
    const removed: string[] = [];
    t.server.events.on('removed', (_, user) => removed.push(user));
    await t.storage.setAccess(ws, { pageId: ids.Handbook, principal: 'user', userId: guest.id, level: 'edit' });
    expect((await remove(member, guest)).status).toBe(403);
    expect((await remove(admin, owner)).status).toBe(403);
    expect((await remove(owner, owner)).status).toBe(409);
    expect((await remove(admin, guest)).status).toBe(200);
    expect((await remove(member, member)).status).toBe(200);
    expect((await remove(admin, outsider)).status).toBe(404);
    expect(removed).toEqual([guest.id, member.id]);
    expect(await t.storage.accessEntries(ws)).toEqual([]);
    expect((await t.call('GET', `/api/workspaces/${ws}`, { token: guest.token })).status).toBe(403);
  });
});

describe('page access', () => {
  const put = (who: Who, pageId: string, body: unknown) => t.call('PUT', `/api/workspaces/${ws}/pages/${pageId}/access`, { token: who.token, body });

  it('sets and clears entries for managers and for people with full access to the page', async () => {
    const set = await put(admin, ids.Handbook, { principal: 'members', userId: null, level: 'view' });
    expect(set.status).toBe(200);
    expect(set.body.access).toEqual([{ pageId: ids.Handbook, principal: 'members', userId: null, level: 'view' }]);
    // The member now has only "view" below Handbook, so cannot manage Policies.
    expect((await put(member, ids.Policies, { principal: 'user', userId: guest.id, level: 'view' })).status).toBe(403);
    await put(owner, ids.Policies, { principal: 'user', userId: member.id, level: 'full' });
    const byMember = await put(member, ids.Policies, { principal: 'user', userId: guest.id, level: 'comment' });
    expect(byMember.status).toBe(200);
    const cleared = await put(owner, ids.Handbook, { principal: 'members', userId: null, level: null });
    expect((cleared.body.access as unknown[]).length).toBe(2);
    // The guest was told the page was shared with them.
    const notes = await t.call('GET', `/api/workspaces/${ws}/notifications`, { token: guest.token });
    expect(notes.body.notifications).toEqual([expect.objectContaining({ kind: 'shared', pageId: ids.Policies, text: 'Max shared “Policies” with you', read: false })]);
  });

  it('refuses bad requests', async () => {
    const cases: [Who, string, unknown, number][] = [
      [guest, ids.Handbook, { principal: 'members', userId: null, level: 'edit' }, 403],
      [member, ids.Handbook, { principal: 'user', userId: member.id, level: 'edit' }, 403], // own entry
      [owner, ids.Handbook, { principal: 'everyone', level: 'edit' }, 400],
      [owner, ids.Handbook, { principal: 'members', level: 'owner' }, 400],
      [owner, ids.Handbook, { principal: 'user', userId: outsider.id, level: 'edit' }, 404],
      [owner, ids.Handbook, { principal: 'user', userId: '../x', level: 'edit' }, 400],
      [owner, 'unknownpage1', { principal: 'members', level: 'edit' }, 404],
      [owner, 'bad%2Fpage', { principal: 'members', level: 'edit' }, 400],
      [outsider, ids.Handbook, { principal: 'members', level: 'edit' }, 403],
    ];
    for (const [who, pageId, body, status] of cases) {
      const answer = await put(who, pageId, body);
      expect([JSON.stringify(body), answer.status]).toEqual([JSON.stringify(body), status]);
    }
    expect(await t.storage.accessEntries(ws)).toEqual([]);
  });

  it('tells the sync hub when access changes', async () => {
    const changed: string[] = [];
    t.server.events.on('access', (id) => changed.push(id));
    await put(owner, ids.Handbook, { principal: 'members', userId: null, level: 'comment' });
    expect(changed).toEqual([ws]);
  });
});

describe('publishing', () => {
  const publish = (who: Who, pageId: string, body: unknown) => t.call('PUT', `/api/workspaces/${ws}/pages/${pageId}/publish`, { token: who.token, body });

  it('publishes with defaults, updates, refuses a taken slug, and unpublishes', async () => {
    const first = await publish(member, ids.Handbook, { slug: 'team-handbook' });
    expect(first.body.published).toEqual([{ pageId: ids.Handbook, slug: 'team-handbook', indexable: false, subpages: true, duplicate: false }]);
    const updated = await publish(owner, ids.Handbook, { slug: 'handbook', indexable: true, subpages: false, duplicate: true });
    expect(updated.body.published).toEqual([{ pageId: ids.Handbook, slug: 'handbook', indexable: true, subpages: false, duplicate: true }]);
    const taken = await publish(owner, ids.Private, { slug: 'handbook' });
    expect([taken.status, taken.body.error]).toEqual([409, 'That address is taken. Choose another one.']);
    const gone = await t.call('DELETE', `/api/workspaces/${ws}/pages/${ids.Handbook}/publish`, { token: owner.token });
    expect(gone.body.published).toEqual([]);
  });

  it('refuses guests (even with full access), members without full access, and bad slugs', async () => {
    await t.storage.setAccess(ws, { pageId: ids.Handbook, principal: 'user', userId: guest.id, level: 'full' });
    await t.storage.setAccess(ws, { pageId: ids.Private, principal: 'members', userId: null, level: 'edit' });
    const cases: [Who, string, unknown, number][] = [
      [guest, ids.Handbook, { slug: 'guest-page' }, 403],
      [member, ids.Private, { slug: 'private' }, 403],
      [owner, ids.Handbook, { slug: 'ab' }, 400],
      [owner, ids.Handbook, { slug: 'Upper-Case' }, 400],
      [owner, ids.Handbook, { slug: '---' }, 400],
      [owner, ids.Handbook, { slug: 'ok-slug', indexable: 'yes' }, 400],
      [owner, 'nopage000000', { slug: 'ok-slug' }, 404],
    ];
    for (const [who, pageId, body, status] of cases) {
      expect([JSON.stringify(body), (await publish(who, pageId, body)).status]).toEqual([JSON.stringify(body), status]);
    }
    expect(await t.storage.publications(ws)).toEqual([]);
  });
});

describe('invitations', () => {
  const invite = async (who: Who, body: unknown) => t.call('POST', `/api/workspaces/${ws}/invites`, { token: who.token, body });

  it('invites members by a reusable link and tells who invited', async () => {
    const link = await invite(admin, { role: 'member' });
    expect(link.body.token).toMatch(/^[A-Za-z0-9_-]{43}$/);
    const token = String(link.body.token);
    const seen = await t.call('GET', `/api/invites/${token}`);
    expect(seen.body).toEqual({ workspace: { name: 'Team' }, invitedBy: 'Ada', role: 'member' });
    const newcomer = await t.signUp('Nia');
    const joined = await t.call('POST', `/api/invites/${token}/accept`, { token: newcomer.token });
    expect(joined.body).toEqual({ workspaceId: ws });
    expect(await t.storage.memberRole(ws, newcomer.id)).toBe('member');
    // An admin who follows a member link stays an admin; a second person can use it too.
    await t.call('POST', `/api/invites/${token}/accept`, { token: admin.token });
    expect(await t.storage.memberRole(ws, admin.id)).toBe('admin');
    await t.call('POST', `/api/invites/${token}/accept`, { token: outsider.token });
    expect(await t.storage.memberRole(ws, outsider.id)).toBe('member');
  });

  it('invites a guest to one page, once', async () => {
    const link = await invite(member, { role: 'guest', pageId: ids.Handbook, level: 'comment' });
    const token = String(link.body.token);
    expect((await t.call('GET', `/api/invites/${token}`)).body.role).toBe('guest');
    const joined = await t.call('POST', `/api/invites/${token}/accept`, { token: outsider.token });
    expect(joined.body).toEqual({ workspaceId: ws, pageId: ids.Handbook });
    expect(await t.storage.memberRole(ws, outsider.id)).toBe('guest');
    expect(await t.storage.accessEntries(ws)).toContainEqual({ pageId: ids.Handbook, principal: 'user', userId: outsider.id, level: 'comment' });
    const again = await t.call('POST', `/api/invites/${token}/accept`, { token: (await t.signUp('Pia')).token });
    expect([again.status, again.body.error]).toEqual([404, 'This invite link is invalid or has expired.']);
    expect((await t.call('GET', `/api/invites/${token}`)).status).toBe(404);
  });

  it('stops a link working when its maker loses the right to make it', async () => {
    const memberLink = String((await invite(admin, { role: 'member' })).body.token);
    const guestLink = String((await invite(member, { role: 'guest', pageId: ids.Handbook, level: 'view' })).body.token);
    await t.storage.setMember({ workspaceId: ws, userId: admin.id, role: 'member' });
    await t.storage.setAccess(ws, { pageId: ids.Handbook, principal: 'members', userId: null, level: 'edit' });
    for (const token of [memberLink, guestLink]) {
      expect((await t.call('GET', `/api/invites/${token}`)).status).toBe(404);
      expect((await t.call('POST', `/api/invites/${token}/accept`, { token: outsider.token })).status).toBe(404);
    }
    expect(await t.storage.memberRole(ws, outsider.id)).toBeNull();
    await t.storage.setMember({ workspaceId: ws, userId: admin.id, role: 'admin' });
    expect((await t.call('POST', `/api/invites/${memberLink}/accept`, { token: outsider.token })).status).toBe(200);
  });

  it('refuses invites by the wrong people and bad or expired tokens', async () => {
    const cases: [Who, unknown, number][] = [
      [member, { role: 'member' }, 403],
      [guest, { role: 'guest', pageId: ids.Handbook, level: 'view' }, 403],
      [admin, { role: 'owner' }, 400],
      [admin, { role: 'guest', pageId: ids.Handbook, level: 'none' }, 400],
      [admin, { role: 'guest', pageId: 'nopage000000', level: 'view' }, 404],
      [outsider, { role: 'member' }, 403],
    ];
    for (const [who, body, status] of cases) expect([JSON.stringify(body), (await invite(who, body)).status]).toEqual([JSON.stringify(body), status]);
    for (const token of ['short', 'A'.repeat(43), '%zz']) {
      expect((await t.call('GET', `/api/invites/${token}`)).status).toBeGreaterThanOrEqual(400);
      expect((await t.call('POST', `/api/invites/${token}/accept`, { token: outsider.token })).status).toBeGreaterThanOrEqual(400);
    }
    const link = String((await invite(owner, { role: 'member' })).body.token);
    expect((await t.call('POST', `/api/invites/${link}/accept`)).status).toBe(401);
    const expired = 'C'.repeat(43);
    await t.storage.createInvite({
      tokenHash: hashToken(expired),
      workspaceId: ws,
      invitedBy: owner.id,
      role: 'member',
      pageId: null,
      level: null,
      expiresAt: Date.now() - 1,
      singleUse: false,
      usedAt: null,
    });
    expect((await t.call('GET', `/api/invites/${expired}`)).status).toBe(404);
    expect((await t.call('POST', `/api/invites/${expired}/accept`, { token: outsider.token })).status).toBe(404);
    expect(await t.storage.memberRole(ws, outsider.id)).toBeNull();
  });
});

describe('notifications', () => {
  it('lists the caller’s own notifications and marks some or all read', async () => {
    for (const [id, userId, at] of [['n1', member.id, 1], ['n2', member.id, 2], ['n3', owner.id, 3]] as const) {
      await t.storage.addNotification({ id, workspaceId: ws, userId, kind: 'mention', text: `t ${id}`, pageId: null, createdAt: at, read: false });
    }
    const list = await t.call('GET', `/api/workspaces/${ws}/notifications`, { token: member.token });
    expect((list.body.notifications as { id: string }[]).map((n) => n.id)).toEqual(['n2', 'n1']);
    expect((await t.call('POST', `/api/workspaces/${ws}/notifications/read`, { token: member.token, body: { ids: ['n1', 'n3'], read: true } })).status).toBe(200);
    expect((await t.storage.notifications(ws, owner.id, 10))[0].read).toBe(false);
    await t.call('POST', `/api/workspaces/${ws}/notifications/read`, { token: member.token, body: { ids: 'all', read: true } });
    expect((await t.storage.notifications(ws, member.id, 10)).every((n) => n.read)).toBe(true);
    for (const body of [{ ids: 'some' }, { ids: ['ok', 5] }, { ids: 'all', read: 'yes' }]) {
      expect((await t.call('POST', `/api/workspaces/${ws}/notifications/read`, { token: member.token, body })).status).toBe(400);
    }
    expect((await t.call('GET', `/api/workspaces/${ws}/notifications`, { token: outsider.token })).status).toBe(403);
  });
});
