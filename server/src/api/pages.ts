/** Per-page access entries and publishing; both need full access to the page, publishing also a role above guest. */
import { isAccessLevel } from '../../../core/shared/access';
import { newId } from '../../../core/shared/newId';
import { HttpError, NO_ACCESS, readJson } from '../http/respond';
import type { Route } from '../http/router';
import { ConflictError } from '../storage/types';
import { isManager, levelOn, requireId, requireMember, requirePage, type ApiDeps } from './context';
import { workspaceInfo } from './info';
import { loadWorkspaceTree } from '../workspaceTree';

/** Page addresses: lower-case letters, digits and hyphens, as the publish tab writes them. */
export const isSlug = (value: unknown): value is string => typeof value === 'string' && /^[a-z0-9-]{3,64}$/.test(value) && /[a-z0-9]/.test(value);

const flag = (value: unknown, fallback: boolean): boolean => {
  if (value === undefined) return fallback;
  if (typeof value !== 'boolean') throw new HttpError(400, 'Switches must be true or false.');
  return value;
};

export function pageRoutes(deps: ApiDeps): Route[] {
  const { storage, events } = deps;

  const managed = async (req: Parameters<typeof requireMember>[1], params: Record<string, string>, missingOk = false) => {
    const m = await requireMember(deps, req, params.id);
    const pageId = requireId(params.pageId, 'That page');
    // An owner or admin can still unpublish a page that was purged since.
    if (missingOk && isManager(m.role)) return { m, pageId, tree: await loadWorkspaceTree(storage, m.workspace.id) };
    const tree = await requirePage(deps, m.workspace.id, pageId);
    if ((await levelOn(deps, m, pageId, tree)) !== 'full') throw new HttpError(403, NO_ACCESS);
    return { m, pageId, tree };
  };

  return [
    {
      method: 'PUT',
      path: '/api/workspaces/:id/pages/:pageId/access',
      handler: async ({ req, params }) => {
        const { m, pageId, tree } = await managed(req, params);
        const body = await readJson(req, deps.limits.jsonBytes);
        if (body.principal !== 'user' && body.principal !== 'members') throw new HttpError(400, 'principal must be "user" or "members".');
        if (body.level !== null && !isAccessLevel(body.level)) throw new HttpError(400, 'Choose an access level.');
        const level = body.level;
        let userId: string | null = null;
        if (body.principal === 'user') {
          userId = requireId(typeof body.userId === 'string' ? body.userId : '', 'That person');
          if (!(await storage.memberRole(m.workspace.id, userId))) throw new HttpError(404, 'That person isn’t a member of this workspace.');
          // Nobody but owners and admins changes their own entry.
          if (userId === m.user.id && !isManager(m.role)) throw new HttpError(403, NO_ACCESS);
        }
        await storage.setAccess(m.workspace.id, { pageId, principal: body.principal, userId, level });
        if (userId && level && level !== 'none' && userId !== m.user.id) {
          const title = tree.page(pageId)?.title || 'Untitled';
          await storage.addNotification({
            id: newId(10),
            workspaceId: m.workspace.id,
            userId,
            kind: 'shared',
            text: `${m.user.name} shared “${title}” with you`,
            pageId,
            createdAt: deps.now(),
            read: false,
          });
          events.emit('notifications', m.workspace.id, userId);
        }
        events.emit('access', m.workspace.id);
        return workspaceInfo(deps, m);
      },
    },
    {
      method: 'PUT',
      path: '/api/workspaces/:id/pages/:pageId/publish',
      handler: async ({ req, params }) => {
        const { m, pageId } = await managed(req, params);
        if (m.role === 'guest') throw new HttpError(403, NO_ACCESS);
        const body = await readJson(req, deps.limits.jsonBytes);
        if (!isSlug(body.slug)) throw new HttpError(400, 'Page addresses need 3 to 64 lower-case letters, digits or hyphens.');
        const record = {
          workspaceId: m.workspace.id,
          pageId,
          slug: body.slug,
          indexable: flag(body.indexable, false),
          subpages: flag(body.subpages, true),
          duplicate: flag(body.duplicate, false),
        };
        try {
          await storage.publish(record);
        } catch (error) {
          if (error instanceof ConflictError) throw new HttpError(409, 'That address is taken. Choose another one.');
          throw error;
        }
        events.emit('access', m.workspace.id);
        return workspaceInfo(deps, m);
      },
    },
    {
      method: 'DELETE',
      path: '/api/workspaces/:id/pages/:pageId/publish',
      handler: async ({ req, params }) => {
        const { m, pageId } = await managed(req, params, true);
        if (m.role === 'guest') throw new HttpError(403, NO_ACCESS);
        await storage.unpublish(m.workspace.id, pageId);
        events.emit('access', m.workspace.id);
        return workspaceInfo(deps, m);
      },
    },
  ];
}
