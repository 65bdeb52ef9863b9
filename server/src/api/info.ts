/**
 * The workspace info the client shows in Share, Publish and Members: name, the
 * caller's role, members, access entries, publications and file usage. A guest
 * sees only what concerns the pages they can open, and no one's email.
 */
import { atLeast, effectiveLevel } from '../../../core/shared/access';
import { loadWorkspaceTree } from '../workspaceTree';
import type { ApiDeps, Membership } from './context';

export async function workspaceInfo(deps: ApiDeps, m: Membership) {
  const { storage } = deps;
  const id = m.workspace.id;
  const [memberRecords, entries, publications, bytes] = await Promise.all([
    storage.members(id),
    storage.accessEntries(id),
    storage.publications(id),
    storage.filesUsage(id),
  ]);
  const guest = m.role === 'guest';
  const members = [];
  for (const record of memberRecords) {
    const user = await storage.userById(record.userId);
    if (!user) continue;
    members.push(guest ? { userId: user.id, name: user.name, role: record.role } : { userId: user.id, name: user.name, email: user.email, role: record.role });
  }
  let access = entries;
  let published = publications.map(({ pageId, slug, indexable, subpages, duplicate }) => ({ pageId, slug, indexable, subpages, duplicate }));
  if (guest) {
    const tree = await loadWorkspaceTree(storage, id);
    const visible = (pageId: string) => atLeast(effectiveLevel({ role: m.role, userId: m.user.id, chain: tree.chain(pageId), entries }), 'view');
    access = entries.filter((e) => visible(e.pageId));
    published = published.filter((p) => visible(p.pageId));
  }
  return {
    id,
    name: m.workspace.name,
    role: m.role,
    members,
    access,
    published,
    usage: { bytes, limit: deps.limits.workspaceBytes },
  };
}
