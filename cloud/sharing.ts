import { ACCESS_LABELS, ancestorChain, type AccessEntry, type AccessLevel } from '../core/shared/access';
import type { WorkspaceInfo, WorkspaceMember } from './workspaceInfo';

/** Level choices in menu order. */
export const LEVEL_CHOICES: readonly AccessLevel[] = ['full', 'edit', 'comment', 'view', 'none'];

export interface InheritedLevel {
  readonly level: AccessLevel;
  /** The ancestor whose entry it is. */
  readonly fromPageId: string;
}

export interface ShareRow {
  readonly member: WorkspaceMember;
  /** The page's own entry for them, if any. */
  readonly own: AccessLevel | null;
  readonly inherited: InheritedLevel | null;
}

export interface ShareModel {
  readonly chain: readonly string[];
  readonly membersOwn: AccessLevel | null;
  readonly membersInherited: InheritedLevel | null;
  readonly rows: readonly ShareRow[];
  /** Members who could get a row of their own (not owners or admins, no row yet). */
  readonly addable: readonly WorkspaceMember[];
}

const matches = (entry: AccessEntry, principal: 'user' | 'members', userId?: string) =>
  entry.principal === principal && (principal === 'members' || entry.userId === userId);

function ownOf(entries: readonly AccessEntry[], pageId: string, principal: 'user' | 'members', userId?: string): AccessLevel | null {
  return entries.find((e) => e.pageId === pageId && matches(e, principal, userId))?.level ?? null;
}

function inheritedOf(entries: readonly AccessEntry[], chain: readonly string[], principal: 'user' | 'members', userId?: string): InheritedLevel | null {
  for (const pageId of chain.slice(1)) {
    const level = ownOf(entries, pageId, principal, userId);
    if (level !== null) return { level, fromPageId: pageId };
  }
  return null;
}

/** What the Share tab shows for a page: the members' entry and a row per person with access entries or a guest role. */
export function shareModel(info: WorkspaceInfo, pageId: string, parentOf: (id: string) => string | null | undefined): ShareModel {
  const chain = ancestorChain(pageId, parentOf);
  const onChain = new Set(chain);
  const entries = info.access;
  const withEntry = new Set(entries.filter((e) => e.principal === 'user' && onChain.has(e.pageId) && e.userId).map((e) => e.userId!));
  const rows = info.members
    .filter((m) => withEntry.has(m.userId) || m.role === 'guest')
    .map((member) => ({ member, own: ownOf(entries, pageId, 'user', member.userId), inherited: inheritedOf(entries, chain, 'user', member.userId) }));
  const hasRow = new Set(rows.map((r) => r.member.userId));
  return {
    chain,
    membersOwn: ownOf(entries, pageId, 'members'),
    membersInherited: inheritedOf(entries, chain, 'members'),
    rows,
    addable: info.members.filter((m) => m.role === 'member' && !hasRow.has(m.userId)),
  };
}

/** "{label} (from {title})" for an inherited level, or the fallback. */
export function inheritedLabel(inherited: InheritedLevel | null, titleOf: (pageId: string) => string, fallback: string): string {
  return inherited ? `${ACCESS_LABELS[inherited.level]} (from ${titleOf(inherited.fromPageId)})` : fallback;
}
