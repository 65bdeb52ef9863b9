/** Workspaces, their members and the caller's notifications. */
import { isWorkspaceRole } from '../../../core/shared/access';
import { newId } from '../../../core/shared/newId';
import { HttpError, NO_ACCESS, readJson } from '../http/respond';
import type { Route } from '../http/router';
import { isId, isManager, requireId, requireMember, requireRole, requireUser, type ApiDeps } from './context';
import { workspaceInfo } from './info';

const NEEDS_OWNER = 'A workspace needs an owner. Make someone else an owner first.';

function workspaceName(value: unknown, fallback: string | null): string {
  const name = typeof value === 'string' ? value.trim() : '';
  if (name.length > 100) throw new HttpError(400, 'Workspace names can have at most 100 characters.');
  if (!name) {
    if (fallback === null) throw new HttpError(400, 'Give the workspace a name.');
    return fallback;
  }
  return name;
}

export function workspaceRoutes(deps: ApiDeps): Route[] {
  const { storage, events } = deps;

  const otherOwners = async (workspaceId: string, userId: string) =>
    (await storage.members(workspaceId)).some((m) => m.userId !== userId && m.role === 'owner');

  return [
    {
      method: 'POST',
      path: '/api/workspaces',
      handler: async ({ req }) => {
        const user = await requireUser(deps, req);
        const body = await readJson(req, deps.limits.jsonBytes);
        const id = newId(16);
        const name = workspaceName(body.name, 'My workspace');
        await storage.createWorkspace({ id, name, createdAt: deps.now() }, user.id);
        return { id, name, role: 'owner' };
      },
    },
    {
      method: 'GET',
      path: '/api/workspaces/:id',
      handler: async ({ req, params }) => workspaceInfo(deps, await requireMember(deps, req, params.id)),
    },
    {
      method: 'PATCH',
      path: '/api/workspaces/:id',
      handler: async ({ req, params }) => {
        const m = await requireMember(deps, req, params.id);
        requireRole(m, ['owner', 'admin']);
        const body = await readJson(req, deps.limits.jsonBytes);
        const name = workspaceName(body.name, null);
        await storage.renameWorkspace(m.workspace.id, name);
        events.emit('access', m.workspace.id);
        return workspaceInfo(deps, { ...m, workspace: { ...m.workspace, name } });
      },
    },
    {
      method: 'DELETE',
      path: '/api/workspaces/:id',
      handler: async ({ req, params }) => {
        const m = await requireMember(deps, req, params.id);
        requireRole(m, ['owner']);
        await storage.deleteWorkspace(m.workspace.id);
        events.emit('deleted', m.workspace.id);
        return {};
      },
    },
    {
      method: 'PATCH',
      path: '/api/workspaces/:id/members/:userId',
      handler: async ({ req, params }) => {
        const m = await requireMember(deps, req, params.id);
        const targetId = requireId(params.userId, 'That member');
        requireRole(m, ['owner', 'admin']);
        const body = await readJson(req, deps.limits.jsonBytes);
        if (!isWorkspaceRole(body.role)) throw new HttpError(400, 'Choose a role: owner, admin, member or guest.');
        const current = await storage.memberRole(m.workspace.id, targetId);
        if (!current) throw new HttpError(404, 'That person isn’t a member of this workspace.');
        // Only owners make owners or change what an owner is.
        if ((body.role === 'owner' || current === 'owner') && m.role !== 'owner') throw new HttpError(403, NO_ACCESS);
        if (current === 'owner' && body.role !== 'owner' && !(await otherOwners(m.workspace.id, targetId))) throw new HttpError(409, NEEDS_OWNER);
        await storage.setMember({ workspaceId: m.workspace.id, userId: targetId, role: body.role });
        events.emit('access', m.workspace.id);
        // The caller may have changed their own role.
        return workspaceInfo(deps, { ...m, role: targetId === m.user.id ? body.role : m.role });
      },
    },
    {
      method: 'DELETE',
      path: '/api/workspaces/:id/members/:userId',
      handler: async ({ req, params }) => {
        const m = await requireMember(deps, req, params.id);
        const targetId = requireId(params.userId, 'That member');
        const self = targetId === m.user.id;
        if (!self && !isManager(m.role)) throw new HttpError(403, NO_ACCESS);
        const current = await storage.memberRole(m.workspace.id, targetId);
        if (!current) throw new HttpError(404, 'That person isn’t a member of this workspace.');
        if (!self && current === 'owner' && m.role !== 'owner') throw new HttpError(403, NO_ACCESS);
        if (current === 'owner' && !(await otherOwners(m.workspace.id, targetId))) throw new HttpError(409, NEEDS_OWNER);
        await storage.removeMember(m.workspace.id, targetId);
        events.emit('removed', m.workspace.id, targetId);
        events.emit('access', m.workspace.id);
        return {};
      },
    },
    {
      method: 'GET',
      path: '/api/workspaces/:id/notifications',
      handler: async ({ req, params }) => {
        const m = await requireMember(deps, req, params.id);
        const list = await storage.notifications(m.workspace.id, m.user.id, 200);
        return { notifications: list.map(({ id, kind, text, pageId, createdAt, read }) => ({ id, kind, text, pageId, createdAt, read })) };
      },
    },
    {
      method: 'POST',
      path: '/api/workspaces/:id/notifications/read',
      handler: async ({ req, params }) => {
        const m = await requireMember(deps, req, params.id);
        const body = await readJson(req, deps.limits.jsonBytes);
        const read = body.read === undefined ? true : body.read;
        if (typeof read !== 'boolean') throw new HttpError(400, 'read must be true or false.');
        let ids: string[] | 'all';
        if (body.ids === 'all') ids = 'all';
        else if (Array.isArray(body.ids) && body.ids.length <= 1000 && body.ids.every(isId)) ids = body.ids as string[];
        else throw new HttpError(400, 'ids must be a list of notification ids or "all".');
        await storage.markNotifications(m.workspace.id, m.user.id, ids, read);
        events.emit('notifications', m.workspace.id, m.user.id);
        return {};
      },
    },
  ];
}
