/**
 * Invitation links: members and admins join with a link that works for 14 days;
 * a guest link gives one page at one level and works once. The token is shown
 * once and stored only hashed.
 */
import { atLeast, isAccessLevel, type WorkspaceRole } from '../../../core/shared/access';
import { hashToken, isTokenShape, newToken } from '../auth/tokens';
import { HttpError, NO_ACCESS, readJson } from '../http/respond';
import type { Route } from '../http/router';
import type { InviteRecord } from '../storage/types';
import { isManager, levelOn, requireId, requireMember, requirePage, requireUser, type ApiDeps } from './context';

export const INVITE_MS = 14 * 86_400_000;
export const INVITE_GONE = 'This invite link is invalid or has expired.';
const ROLE_RANK: Record<WorkspaceRole, number> = { guest: 0, member: 1, admin: 2, owner: 3 };

export function inviteRoutes(deps: ApiDeps): Route[] {
  const { storage, events } = deps;

  /** The invite of a token if it can still be used, else a 404 that says nothing more. */
  const usable = async (token: string): Promise<InviteRecord> => {
    if (!isTokenShape(token)) throw new HttpError(404, INVITE_GONE);
    const invite = await storage.inviteByTokenHash(hashToken(token));
    if (!invite || invite.expiresAt <= deps.now() || (invite.singleUse && invite.usedAt !== null)) throw new HttpError(404, INVITE_GONE);
    const workspace = await storage.workspaceById(invite.workspaceId);
    if (!workspace) throw new HttpError(404, INVITE_GONE);
    // A link is only as good as its maker's rights now: someone demoted or removed since cannot still let people in.
    const inviter = await storage.userById(invite.invitedBy);
    const inviterRole = inviter ? await storage.memberRole(invite.workspaceId, inviter.id) : null;
    if (!inviter || !inviterRole) throw new HttpError(404, INVITE_GONE);
    const m = { user: inviter, workspace, role: inviterRole };
    if (invite.pageId ? (await levelOn(deps, m, invite.pageId)) !== 'full' : !isManager(inviterRole)) throw new HttpError(404, INVITE_GONE);
    return invite;
  };

  return [
    {
      method: 'POST',
      path: '/api/workspaces/:id/invites',
      handler: async ({ req, params }) => {
        const m = await requireMember(deps, req, params.id);
        const body = await readJson(req, deps.limits.jsonBytes);
        let pageId: string | null = null;
        let level = null;
        if (body.role === 'guest') {
          pageId = requireId(typeof body.pageId === 'string' ? body.pageId : '', 'That page');
          const tree = await requirePage(deps, m.workspace.id, pageId);
          if ((await levelOn(deps, m, pageId, tree)) !== 'full') throw new HttpError(403, NO_ACCESS);
          if (!isAccessLevel(body.level) || body.level === 'none') throw new HttpError(400, 'Choose the guest’s access.');
          level = body.level;
        } else if (body.role === 'member' || body.role === 'admin') {
          if (!isManager(m.role)) throw new HttpError(403, NO_ACCESS);
        } else {
          throw new HttpError(400, 'Invite people as members, admins or guests.');
        }
        const token = newToken();
        await storage.createInvite({
          tokenHash: hashToken(token),
          workspaceId: m.workspace.id,
          invitedBy: m.user.id,
          role: body.role,
          pageId,
          level,
          expiresAt: deps.now() + INVITE_MS,
          singleUse: body.role === 'guest',
          usedAt: null,
        });
        return { token };
      },
    },
    {
      method: 'GET',
      path: '/api/invites/:token',
      handler: async ({ params }) => {
        const invite = await usable(params.token);
        const [workspace, inviter] = await Promise.all([storage.workspaceById(invite.workspaceId), storage.userById(invite.invitedBy)]);
        return { workspace: { name: workspace?.name ?? '' }, invitedBy: inviter?.name ?? 'Someone', role: invite.role };
      },
    },
    {
      method: 'POST',
      path: '/api/invites/:token/accept',
      handler: async ({ req, params }) => {
        const user = await requireUser(deps, req);
        const invite = await usable(params.token);
        const workspaceId = invite.workspaceId;
        const current = await storage.memberRole(workspaceId, user.id);
        if (!(await storage.useInvite(invite.tokenHash, deps.now()))) throw new HttpError(404, INVITE_GONE);
        // An invitation never lowers a role someone already has.
        if (!current || ROLE_RANK[invite.role] > ROLE_RANK[current]) await storage.setMember({ workspaceId, userId: user.id, role: invite.role });
        const role = current && ROLE_RANK[current] > ROLE_RANK[invite.role] ? current : invite.role;
        if (invite.pageId && invite.level && role === 'guest') {
          const existing = (await storage.accessEntries(workspaceId)).find(
            (e) => e.pageId === invite.pageId && e.principal === 'user' && e.userId === user.id,
          );
          if (!existing || !atLeast(existing.level, invite.level)) {
            await storage.setAccess(workspaceId, { pageId: invite.pageId, principal: 'user', userId: user.id, level: invite.level });
          }
        }
        events.emit('access', workspaceId);
        return invite.pageId ? { workspaceId, pageId: invite.pageId } : { workspaceId };
      },
    },
  ];
}
