/**
 * Turns what a page change tells other people into stored notifications: one
 * per person who is in the workspace and may see the page, never for the
 * author, and never twice for the same mention or comment message.
 */
import { createHash } from 'node:crypto';
import { atLeast, type AccessLevel, type WorkspaceRole } from '../../../core/shared/access';
import { FailureLimiter } from '../auth/rateLimit';
import type { Storage, UserRecord } from '../storage/types';
import type { Notice, NoticeKind } from './pageNotices';

/** The most of a page title a notification's text repeats. */
const TITLE_IN_TEXT = 80;
/** Notifications one person's changes may send another in an hour: a lively thread stays well under it, a script that mentions someone in a loop does not. */
export const NOTICES_PER_PAIR_PER_HOUR = 60;

export interface DeliveryContext {
  readonly storage: Storage;
  readonly workspaceId: string;
  /** A user's level on the page, by their role. */
  readonly levelOf: (userId: string, role: WorkspaceRole) => AccessLevel;
  /** Tells the user's sockets (here and in other processes) that they have a new notification. */
  readonly notified: (userId: string) => void;
  /** Counts notifications per author and recipient; see `noticeLimiter`. */
  readonly limiter: FailureLimiter;
}

/** The limiter a server process keeps for notifications, keyed by author and recipient. */
export const noticeLimiter = (now?: () => number) => new FailureLimiter(NOTICES_PER_PAIR_PER_HOUR, 60 * 60_000, now);

export interface ChangedPage {
  readonly pageId: string;
  readonly title: string;
  readonly author: UserRecord;
}

/** The author of a change: the user of the socket it came from, or null for loads and relays. */
export function authorOf(origin: unknown): UserRecord | null {
  if (typeof origin !== 'object' || origin === null || !('user' in origin)) return null;
  const user = (origin as { user: unknown }).user as UserRecord | null;
  return user && typeof user.id === 'string' ? user : null;
}

/** The same mention or message never notifies the same person twice: its notification's id follows from them. */
function noticeId(workspaceId: string, pageId: string, notice: Notice): string {
  const source = notice.kind === 'mention' ? 'mention' : 'comment';
  return createHash('sha256').update(JSON.stringify([workspaceId, pageId, source, notice.key, notice.userId])).digest('base64url').slice(0, 24);
}

function noticeText(kind: NoticeKind, author: string, title: string): string {
  switch (kind) {
    case 'mention':
      return `${author} mentioned you in “${title}”`;
    case 'comment_mention':
      return `${author} mentioned you in a comment on “${title}”`;
    case 'comment_reply':
      return `${author} replied to a comment on “${title}”`;
  }
}

/** Stores and announces the notifications of one change. */
export async function deliverNotices(context: DeliveryContext, page: ChangedPage, notices: readonly Notice[]): Promise<void> {
  const { storage, workspaceId } = context;
  const full = page.title || 'Untitled';
  // An inbox line, not the page: a very long title is cut.
  const title = full.length > TITLE_IN_TEXT ? `${full.slice(0, TITLE_IN_TEXT - 1)}…` : full;
  for (const notice of notices) {
    if (notice.userId === page.author.id) continue;
    const role = await storage.memberRole(workspaceId, notice.userId);
    if (!role || !atLeast(context.levelOf(notice.userId, role), 'view')) continue;
    const pair = `${page.author.id}>${notice.userId}`;
    if (context.limiter.blocked(pair)) continue;
    const added = await storage.addNotification({
      id: noticeId(workspaceId, page.pageId, notice),
      workspaceId,
      userId: notice.userId,
      kind: notice.kind,
      text: noticeText(notice.kind, page.author.name, title),
      pageId: page.pageId,
      createdAt: Date.now(),
      read: false,
    });
    if (!added) continue;
    context.limiter.fail(pair);
    context.notified(notice.userId);
  }
}
