/**
 * Test fixtures for the sync hub: a workspace with an owner, a member and a
 * guest, its page tree stored as the app writes it, seeded random edits, and
 * comparisons of replicas.
 */
import * as Y from 'yjs';
import type { AccessLevel } from '../../../../core/shared/access';
import type { Storage } from '../../storage/types';
import { PROJECTION_ID_LIMIT } from '../guestView';

export const WS = 'ws-1';
export const OWNER = 'u-owner';
export const MEMBER = 'u-member';
export const GUEST = 'u-guest';

/** A real client's id just above the guest views' range: tests about the order of client ids stay deterministic and sharp. */
export const REAL_CLIENT_ID = PROJECTION_ID_LIMIT * 2;

/** Pages: top → child → grandchild, and a second top page "other". */
export const PAGES: ReadonlyArray<readonly [string, string | null]> = [
  ['top', null],
  ['child', 'top'],
  ['grandchild', 'child'],
  ['other', null],
];

/** The workspace document's page records, as the workspace store writes them. */
export function workspaceUpdate(pages: ReadonlyArray<readonly [string, string | null]> = PAGES): Uint8Array {
  const doc = new Y.Doc();
  doc.clientID = REAL_CLIENT_ID;
  const map = doc.getMap<Y.Map<unknown>>('pages');
  doc.transact(() => {
    for (const [id, parentId] of pages) {
      const entry = new Y.Map<unknown>();
      map.set(id, entry);
      entry.set('id', id);
      entry.set('parentId', parentId);
      entry.set('title', id);
    }
  });
  return Y.encodeStateAsUpdate(doc);
}

/**
 * Stores users, the workspace with its three members, the page tree, and a
 * guest entry giving `guestLevel` on "child" (and so on "grandchild").
 */
export async function seedWorkspace(storage: Storage, guestLevel: AccessLevel = 'view'): Promise<void> {
  for (const id of [OWNER, MEMBER, GUEST, 'u-outsider']) {
    await storage.createUser({ id, email: `${id}@example.com`, name: id, passwordHash: 'x', createdAt: 0 });
  }
  await storage.createWorkspace({ id: WS, name: 'Team', createdAt: 0 }, OWNER);
  await storage.setMember({ workspaceId: WS, userId: MEMBER, role: 'member' });
  await storage.setMember({ workspaceId: WS, userId: GUEST, role: 'guest' });
  await storage.setAccess(WS, { pageId: 'child', principal: 'user', userId: GUEST, level: guestLevel });
  await storage.appendUpdate(WS, 'workspace', workspaceUpdate());
}

/** A small seeded generator (mulberry32), so a failing run can be replayed. */
export function seededRandom(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** One random edit: text inserts and deletes, map sets and deletes, array pushes. */
export function randomEdit(doc: Y.Doc, random: () => number, label: string): void {
  const roll = random();
  const text = doc.getText('t');
  if (roll < 0.45) {
    text.insert(Math.floor(random() * (text.length + 1)), `${label}${Math.floor(random() * 100)} `);
  } else if (roll < 0.6 && text.length > 0) {
    const at = Math.floor(random() * text.length);
    text.delete(at, Math.min(1 + Math.floor(random() * 4), text.length - at));
  } else if (roll < 0.85) {
    const map = doc.getMap<number>('m');
    const key = `k${Math.floor(random() * 8)}`;
    if (random() < 0.2) map.delete(key);
    else map.set(key, Math.floor(random() * 1000));
  } else {
    doc.getArray<string>('a').push([label]);
  }
}

/** Everything the replica holds, for equality between replicas. */
export function contentOf(doc: Y.Doc): unknown {
  return {
    t: doc.getText('t').toString(),
    m: Object.entries(doc.getMap('m').toJSON()).sort(([x], [y]) => (x < y ? -1 : 1)),
    a: doc.getArray('a').toJSON(),
    sv: [...Y.decodeStateVector(Y.encodeStateVector(doc))].sort((x, y) => x[0] - y[0]),
  };
}

/** Whether `doc` holds everything `other` holds. */
export function contains(doc: Y.Doc, other: Y.Doc): boolean {
  return Y.snapshotContainsUpdate(Y.snapshot(doc), Y.encodeStateAsUpdate(other));
}

/** A document built from everything storage holds for it. */
export async function storedDoc(storage: Storage, workspaceId: string, name: string): Promise<Y.Doc> {
  const doc = new Y.Doc();
  for (const record of await storage.loadUpdates(workspaceId, name)) Y.applyUpdate(doc, record.update);
  return doc;
}
