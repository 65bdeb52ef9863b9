import { isAccessLevel, isWorkspaceRole, type AccessEntry, type WorkspaceRole } from '../core/shared/access';

export interface WorkspaceMember {
  readonly userId: string;
  readonly name: string;
  readonly email?: string;
  readonly role: WorkspaceRole;
}

export interface PublishedPage {
  readonly pageId: string;
  readonly slug: string;
  readonly indexable: boolean;
  readonly subpages: boolean;
  readonly duplicate: boolean;
}

/** What the server says about a shared workspace. */
export interface WorkspaceInfo {
  readonly name: string;
  readonly role: WorkspaceRole | null;
  readonly members: readonly WorkspaceMember[];
  readonly access: readonly AccessEntry[];
  readonly published: readonly PublishedPage[];
  readonly usage: { readonly bytes: number; readonly limit: number } | null;
}

/** A server notification shown in the inbox. */
export interface ServerNotification {
  readonly id: string;
  readonly kind: string;
  readonly text: string;
  readonly pageId: string | null;
  readonly createdAt: number;
  readonly read: boolean;
}

const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const list = (v: unknown): Record<string, unknown>[] =>
  Array.isArray(v) ? v.filter((x): x is Record<string, unknown> => typeof x === 'object' && x !== null) : [];

/** The workspace info from a server answer, keeping only well-formed entries; null when it is not one. */
export function readInfo(value: unknown): WorkspaceInfo | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  const members = list(v.members)
    .filter((m) => typeof m.userId === 'string' && isWorkspaceRole(m.role))
    .map((m) => Object.freeze({ userId: m.userId as string, name: str(m.name), ...(typeof m.email === 'string' ? { email: m.email } : {}), role: m.role as WorkspaceRole }));
  const access = list(v.access)
    .filter((e) => typeof e.pageId === 'string' && (e.principal === 'user' || e.principal === 'members') && isAccessLevel(e.level))
    .map((e) => Object.freeze({ pageId: e.pageId, principal: e.principal, userId: typeof e.userId === 'string' ? e.userId : null, level: e.level }) as AccessEntry);
  const published = list(v.published)
    .filter((p) => typeof p.pageId === 'string' && typeof p.slug === 'string')
    .map((p) => Object.freeze({ pageId: p.pageId as string, slug: p.slug as string, indexable: p.indexable === true, subpages: p.subpages !== false, duplicate: p.duplicate === true }));
  const u = v.usage as Record<string, unknown> | undefined;
  const usage = u && typeof u.bytes === 'number' && typeof u.limit === 'number' ? Object.freeze({ bytes: u.bytes, limit: u.limit }) : null;
  return Object.freeze({
    name: str(v.name),
    role: isWorkspaceRole(v.role) ? v.role : null,
    members: Object.freeze(members),
    access: Object.freeze(access),
    published: Object.freeze(published),
    usage,
  });
}

/** The notification list from a server answer. */
export function readNotifications(value: unknown): ServerNotification[] {
  const raw = typeof value === 'object' && value !== null ? (value as { notifications?: unknown }).notifications : undefined;
  return list(raw)
    .filter((n) => typeof n.id === 'string')
    .map((n) =>
      Object.freeze({
        id: n.id as string,
        kind: str(n.kind),
        text: str(n.text),
        pageId: typeof n.pageId === 'string' && n.pageId ? n.pageId : null,
        createdAt: typeof n.createdAt === 'number' ? n.createdAt : 0,
        read: n.read === true,
      }),
    );
}

/** A file size as "{n} B", "{n} KB", "{n} MB" with one decimal, or "{n} GB" with two. */
export function formatBytes(bytes: number): string {
  const k = 1024;
  if (bytes < k) return `${Math.round(bytes)} B`;
  if (bytes < k * k) return `${Math.round(bytes / k)} KB`;
  if (bytes < k * k * k) return `${(bytes / (k * k)).toFixed(1)} MB`;
  return `${(bytes / (k * k * k)).toFixed(2)} GB`;
}
