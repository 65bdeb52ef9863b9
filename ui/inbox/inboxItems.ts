import type { InboxItem } from '../../core/workspace/reminders';

export type { InboxItem };

/** The inbox operations of the workspace store, when it has them. */
export interface InboxSource {
  inboxItems?(): readonly InboxItem[];
  markInboxRead?(id: string, read?: boolean): void;
  unreadCount?(): number;
}

/** Reads the items defensively: anything that is not an item is left out; newest first. */
export function inboxList(source: InboxSource): InboxItem[] {
  const raw = typeof source.inboxItems === 'function' ? source.inboxItems() : [];
  return raw
    .filter(
      (item): item is InboxItem =>
        !!item && typeof item.id === 'string' && typeof item.title === 'string' && typeof item.createdAt === 'number',
    )
    .slice()
    .sort((a, b) => b.createdAt - a.createdAt);
}

/** The unread count for the sidebar badge. */
export function unreadCount(source: InboxSource): number {
  if (typeof source.unreadCount === 'function') return source.unreadCount();
  return inboxList(source).filter((item) => !item.read).length;
}

/**
 * The text of a local item: a leading "Remind: " reads "Reminder: ". A reminder
 * that knows the words around its mention names them instead of its bare date.
 */
export function inboxText(title: string, context?: string): string {
  if (context && title.startsWith('Remind: ')) return `Reminder: ${context}`;
  return title.startsWith('Remind: ') ? `Reminder: ${title.slice('Remind: '.length)}` : title;
}

export const INBOX_EMPTY = "You're all caught up. Reminders you set with @ show up here.";
export const INBOX_EMPTY_SHARED = "You're all caught up. Reminders, mentions, replies and pages shared with you show up here.";

/** A server notification as the inbox shows it. */
export interface ServerInboxItem {
  readonly id: string;
  readonly kind: string;
  readonly text: string;
  readonly pageId: string | null;
  readonly createdAt: number;
  readonly read: boolean;
}

/** One row of the inbox: a local item or a server notification of a shared workspace. */
export type InboxRow =
  | { readonly from: 'local'; readonly item: InboxItem }
  | { readonly from: 'server'; readonly item: ServerInboxItem };

/** Local items and server notifications together, newest first. */
export function inboxRows(local: readonly InboxItem[], server: readonly ServerInboxItem[]): InboxRow[] {
  const rows: InboxRow[] = [...local.map((item) => ({ from: 'local' as const, item })), ...server.map((item) => ({ from: 'server' as const, item }))];
  return rows.sort((a, b) => b.item.createdAt - a.item.createdAt);
}
