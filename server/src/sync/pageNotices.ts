/**
 * What a write to a page document tells other people: person mentions newly
 * put into its text, comments that mention someone, and replies in a thread
 * someone took part in. Only the changes a socket made are read (the
 * document's loads and other processes' relays are not), so each change is
 * reported once, by the process that accepted it.
 */
import * as Y from 'yjs';
import { readMessage } from '../../../editor/comments/threadStore';
import { contentFragment } from '../../../editor/content/blocks';

export type NoticeKind = 'mention' | 'comment_mention' | 'comment_reply';

export interface Notice {
  readonly kind: NoticeKind;
  readonly userId: string;
  /** What the notice is about (a mention's id, or a comment message's id): the same key is never notified twice. */
  readonly key: string;
}

/** Recipients one change may notify; a paste of a hundred mentions does not send a hundred notifications. */
export const NOTICES_PER_CHANGE = 50;

const KEY = /^[A-Za-z0-9_-]{1,64}$/;

/** The person mentions inside an element that came into the text (the element itself included). */
function mentionsIn(type: Y.XmlElement, out: Array<{ userId: string; mentionId: string }>): void {
  if (type.nodeName === 'mention') {
    const kind = type.getAttribute('kind') as unknown;
    const userId = type.getAttribute('id') as unknown;
    const mentionId = type.getAttribute('mentionId') as unknown;
    if (kind === 'person' && typeof userId === 'string' && typeof mentionId === 'string' && KEY.test(mentionId)) out.push({ userId, mentionId });
    return;
  }
  for (const child of type.toArray()) if (child instanceof Y.XmlElement) mentionsIn(child, out);
}

function contentNotices(events: ReadonlyArray<Y.YEvent<Y.AbstractType<unknown>>>): Notice[] {
  const found: Array<{ userId: string; mentionId: string }> = [];
  for (const event of events) {
    for (const item of event.changes.added) {
      if (item.deleted || !(item.content instanceof Y.ContentType)) continue;
      const type = item.content.type;
      if (type instanceof Y.XmlElement) mentionsIn(type, found);
    }
    // The editor may turn an existing mention into another by changing its attributes in place.
    const target = event.target;
    if (target instanceof Y.XmlElement && target.nodeName === 'mention' && event instanceof Y.YXmlEvent) {
      if (['kind', 'id', 'mentionId'].some((key) => event.attributesChanged.has(key))) mentionsIn(target, found);
    }
  }
  return found.map(({ userId, mentionId }) => ({ kind: 'mention', userId, key: mentionId }));
}

interface NewMessage {
  readonly id: string;
  readonly mentions: readonly string[];
  /** The people who wrote in the thread before it. */
  readonly earlier: readonly string[];
}

function newMessagesOf(thread: Y.Map<unknown>, added: (index: number, raw: unknown) => boolean, out: NewMessage[]): void {
  const messages = thread.get('messages');
  if (!(messages instanceof Y.Array)) return;
  const authors: string[] = [];
  const createdBy = thread.get('createdBy');
  if (typeof createdBy === 'string' && createdBy) authors.push(createdBy);
  messages.toArray().forEach((raw, index) => {
    const message = readMessage(raw);
    if (!message) return;
    if (added(index, raw) && KEY.test(message.id)) out.push({ id: message.id, mentions: message.mentions, earlier: [...authors] });
    if (message.authorId) authors.push(message.authorId);
  });
}

function commentNotices(comments: Y.Map<unknown>, events: ReadonlyArray<Y.YEvent<Y.AbstractType<unknown>>>): Notice[] {
  const messages: NewMessage[] = [];
  for (const event of events) {
    if (event.target === comments && event instanceof Y.YMapEvent) {
      // A new thread: every message in it is new, and the first one starts it.
      for (const key of event.keysChanged) {
        const thread = comments.get(key);
        if (thread instanceof Y.Map && event.changes.keys.get(key)?.action !== 'delete') newMessagesOf(thread, () => true, messages);
      }
    } else if (event.target instanceof Y.Array && event.target.parent instanceof Y.Map && event.target.parent.parent === comments) {
      const added = new Set<unknown>();
      for (const item of event.changes.added) if (!item.deleted && item.content instanceof Y.ContentAny) for (const raw of item.content.getContent()) added.add(raw);
      newMessagesOf(event.target.parent as Y.Map<unknown>, (_, raw) => added.has(raw), messages);
    }
  }
  const notices: Notice[] = [];
  for (const message of messages) {
    for (const userId of message.mentions) notices.push({ kind: 'comment_mention', userId, key: message.id });
    for (const userId of message.earlier) notices.push({ kind: 'comment_reply', userId, key: message.id });
  }
  return notices;
}

/** One notice per person and change: being mentioned wins over a reply, a text mention over a comment. */
function oncePerPerson(notices: readonly Notice[]): Notice[] {
  const rank: Record<NoticeKind, number> = { mention: 0, comment_mention: 1, comment_reply: 2 };
  const byUser = new Map<string, Notice>();
  for (const notice of notices) {
    if (!notice.userId) continue;
    const held = byUser.get(notice.userId);
    if (!held || rank[notice.kind] < rank[held.kind]) byUser.set(notice.userId, notice);
  }
  return [...byUser.values()].slice(0, NOTICES_PER_CHANGE);
}

/**
 * Reports the notices of every change whose origin `fromSocket` accepts.
 * Returns the disposer (destroying the document also ends it).
 */
export function watchPageNotices(doc: Y.Doc, fromSocket: (origin: unknown) => boolean, report: (notices: Notice[], origin: unknown) => void): () => void {
  const content = contentFragment(doc);
  const comments = doc.getMap<unknown>('comments');
  const onContent = (events: Array<Y.YEvent<Y.AbstractType<unknown>>>, transaction: Y.Transaction) => {
    if (!fromSocket(transaction.origin)) return;
    const notices = oncePerPerson(contentNotices(events));
    if (notices.length) report(notices, transaction.origin);
  };
  const onComments = (events: Array<Y.YEvent<Y.AbstractType<unknown>>>, transaction: Y.Transaction) => {
    if (!fromSocket(transaction.origin)) return;
    const notices = oncePerPerson(commentNotices(comments, events));
    if (notices.length) report(notices, transaction.origin);
  };
  content.observeDeep(onContent);
  comments.observeDeep(onComments);
  return () => {
    content.unobserveDeep(onContent);
    comments.unobserveDeep(onComments);
  };
}
