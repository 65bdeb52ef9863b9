/**
 * What a user may do with one synced document: the level that governs it and,
 * for a write, the reason it is refused. Page documents follow the page's
 * access (its own entries and its ancestors'); the workspace document is
 * readable by everyone in the workspace (guests receive only the part about
 * the pages they can open, see guestView.ts) and writable by members; synced blocks have no owning page on record,
 * so they follow the workspace role, and guests cannot open them.
 */
import * as Y from 'yjs';
import { ancestorChain, atLeast, effectiveLevel, type AccessEntry, type AccessLevel, type WorkspaceRole } from '../../../core/shared/access';

export type DocKind =
  | { readonly kind: 'workspace' }
  | { readonly kind: 'page'; readonly pageId: string }
  | { readonly kind: 'synced'; readonly id: string };

const ID = /^[A-Za-z0-9_-]{1,64}$/;

/** The kind of a registry name, or null for a name the app never opens (refused). */
export function docKind(name: string): DocKind | null {
  if (name === 'workspace') return { kind: 'workspace' };
  if (name.startsWith('page:') && ID.test(name.slice(5))) return { kind: 'page', pageId: name.slice(5) };
  if (name.startsWith('synced:') && ID.test(name.slice(7))) return { kind: 'synced', id: name.slice(7) };
  return null;
}

export interface AccessContext {
  readonly role: WorkspaceRole | null;
  readonly userId: string;
  /** The access entries on the pages of a chain (all of them will do; fewer is faster). */
  readonly entriesOn: (chain: readonly string[]) => readonly AccessEntry[];
  /** Page parents as the workspace document holds them. */
  readonly parentOf: (pageId: string) => string | null;
}

/** The user's level on the document named `name`. */
export function docLevel(name: string, context: AccessContext): AccessLevel {
  const kind = docKind(name);
  const { role } = context;
  if (!kind || !role) return 'none';
  const roleLevel: AccessLevel = role === 'owner' || role === 'admin' ? 'full' : role === 'member' ? 'edit' : 'view';
  switch (kind.kind) {
    case 'workspace':
      return roleLevel;
    case 'synced':
      return role === 'guest' ? 'none' : roleLevel;
    case 'page': {
      const chain = ancestorChain(kind.pageId, context.parentOf);
      return effectiveLevel({ role, userId: context.userId, chain, entries: context.entriesOn(chain) });
    }
  }
}

/** The reader's refusal, sent with flag 0 and no data. */
export const NO_ACCESS_REASON = 'You don’t have access to this page';

/** The root types of a page document that commenters may change. */
const COMMENT_ROOTS: ReadonlySet<string> = new Set(['comments']);

/**
 * Why the write `update` to `doc` is refused for a user at `level`, or null
 * when it may be stored. Commenters may change only the page's comments; the
 * update is tried on a copy to learn which parts of the document it touches.
 */
export function writeRefusal(name: string, level: AccessLevel, doc: Y.Doc, update: Uint8Array): string | null {
  if (atLeast(level, 'edit')) return null;
  const kind = docKind(name);
  if (level === 'none' || !kind) return NO_ACCESS_REASON;
  if (kind.kind === 'workspace') return 'Guests can’t change the workspace';
  if (level === 'comment' && kind.kind === 'page' && touchedRoots(doc, update).every((root) => COMMENT_ROOTS.has(root))) return null;
  return level === 'comment' ? 'You can only comment on this page' : 'You can only view this page';
}

/** Whether `update` adds nothing to `doc` (a peer's step 2 after a reconnect, usually). */
export function isRedundant(doc: Y.Doc, update: Uint8Array): boolean {
  try {
    return Y.snapshotContainsUpdate(Y.snapshot(doc), update);
  } catch {
    return false;
  }
}

/** The names of the root types that `update` changes when applied to `doc`, found on a copy. */
export function touchedRoots(doc: Y.Doc, update: Uint8Array): string[] {
  const copy = new Y.Doc({ gc: false });
  try {
    Y.applyUpdate(copy, Y.encodeStateAsUpdate(doc));
    const roots = new Set<string>();
    copy.on('afterTransaction', (transaction: Y.Transaction) => {
      for (const type of transaction.changed.keys()) {
        let top = type;
        while (top._item) top = top._item.parent as typeof top;
        let name: string | null = null;
        for (const [key, root] of copy.share) if (root === top) name = key;
        roots.add(name ?? '');
      }
    });
    Y.applyUpdate(copy, update);
    // Parts waiting for missing history could land anywhere once it arrives: count them as touching everything.
    if (copy.store.pendingStructs || copy.store.pendingDs) roots.add('');
    return [...roots];
  } catch {
    return [''];
  } finally {
    copy.destroy();
  }
}
