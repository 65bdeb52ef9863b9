/**
 * Page access in a shared workspace: levels, roles, and how a user's level on
 * a page follows from the entries on the page and its ancestors. The server
 * enforces these rules and the client uses the same ones to decide what it
 * shows as editable, so both read this one module.
 */

export const ACCESS_LEVELS = ['none', 'view', 'comment', 'edit', 'full'] as const;
export type AccessLevel = (typeof ACCESS_LEVELS)[number];

export const ACCESS_LABELS: Readonly<Record<AccessLevel, string>> = {
  none: 'No access',
  view: 'Can view',
  comment: 'Can comment',
  edit: 'Can edit',
  full: 'Full access',
};

export const WORKSPACE_ROLES = ['owner', 'admin', 'member', 'guest'] as const;
export type WorkspaceRole = (typeof WORKSPACE_ROLES)[number];

export const ROLE_LABELS: Readonly<Record<WorkspaceRole, string>> = {
  owner: 'Owner',
  admin: 'Admin',
  member: 'Member',
  guest: 'Guest',
};

/** An access entry: principal "user" for one userId, or "members" for every member. */
export interface AccessEntry {
  readonly pageId: string;
  readonly principal: 'user' | 'members';
  readonly userId: string | null;
  readonly level: AccessLevel;
}

export const isAccessLevel = (value: unknown): value is AccessLevel =>
  typeof value === 'string' && (ACCESS_LEVELS as readonly string[]).includes(value);

export const isWorkspaceRole = (value: unknown): value is WorkspaceRole =>
  typeof value === 'string' && (WORKSPACE_ROLES as readonly string[]).includes(value);

const rank = (level: AccessLevel): number => ACCESS_LEVELS.indexOf(level);

/** Whether `level` comes no earlier than `wanted`. */
export const atLeast = (level: AccessLevel, wanted: AccessLevel): boolean => rank(level) >= rank(wanted);

/** The greater of two levels. */
export const greaterLevel = (a: AccessLevel, b: AccessLevel): AccessLevel => (rank(a) >= rank(b) ? a : b);

/**
 * The page id, then its parent's, and so on up to the top; stops at a missing
 * parent or an id seen before, so a cycle in the tree cannot hang it.
 */
export function ancestorChain(pageId: string, parentOf: (id: string) => string | null | undefined): string[] {
  const chain: string[] = [];
  const seen = new Set<string>();
  let id: string | null | undefined = pageId;
  while (id && !seen.has(id)) {
    seen.add(id);
    chain.push(id);
    id = parentOf(id);
  }
  return chain;
}

/** A user's level on the page that heads `chain`. */
export function effectiveLevel(input: {
  role: WorkspaceRole | null | undefined;
  userId: string | null | undefined;
  chain: readonly string[];
  entries: readonly AccessEntry[];
}): AccessLevel {
  const { role, userId, chain, entries } = input;
  if (!role) return 'none';
  if (role === 'owner' || role === 'admin') return 'full';
  let userLevel: AccessLevel | null = null;
  let membersLevel: AccessLevel | null = null;
  for (const pageId of chain) {
    for (const entry of entries) {
      if (entry.pageId !== pageId) continue;
      if (userLevel === null && entry.principal === 'user' && userId && entry.userId === userId) userLevel = entry.level;
      if (membersLevel === null && entry.principal === 'members') membersLevel = entry.level;
    }
    if (userLevel !== null && membersLevel !== null) break;
  }
  if (role === 'guest') return userLevel ?? 'none';
  return greaterLevel(userLevel ?? 'none', membersLevel ?? 'full');
}
