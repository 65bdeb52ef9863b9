import * as Y from 'yjs';
import { Listenable } from '../../core/shared/listenable';
import { ID_LENGTH, newId } from '../../core/shared/newId';

/** Where a thread points: the page, one block, or a range of text. */
export type Anchor =
  | { readonly kind: 'page' }
  | { readonly kind: 'block'; readonly blockId: string }
  | { readonly kind: 'text'; readonly quote: string; readonly from: string; readonly to: string };

export interface Message {
  readonly id: string;
  readonly authorId: string;
  readonly authorName: string;
  readonly text: string;
  readonly mentions: readonly string[];
  readonly createdAt: number;
  /** Pages mentioned with "@" (their ids); kept apart from the people of `mentions`. */
  readonly pages: readonly string[];
  /** Set when the author changed the text after sending it. */
  readonly editedAt?: number;
}

export interface Thread {
  readonly id: string;
  readonly anchor: Anchor;
  readonly resolved: boolean;
  readonly createdAt: number;
  readonly createdBy: string;
  readonly messages: readonly Message[];
}

export interface Author {
  readonly id: string;
  readonly name: string;
}

/** The map of the page document that holds its threads. */
export const COMMENTS_MAP = 'comments';
/** The longest quote kept with a text anchor. */
export const QUOTE_MAX = 300;
/** The transaction origin of comment writes. */
export const COMMENTS_ORIGIN = 'comments';

const PAGE_ANCHOR: Anchor = Object.freeze({ kind: 'page' });

const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** A stored anchor as the panel sees it: anything unreadable counts as the page. */
export function readAnchor(raw: unknown): Anchor {
  if (!raw || typeof raw !== 'object') return PAGE_ANCHOR;
  const a = raw as Record<string, unknown>;
  if (a.kind === 'block' && typeof a.blockId === 'string' && a.blockId) return Object.freeze({ kind: 'block', blockId: a.blockId });
  if (a.kind === 'text' && typeof a.from === 'string' && typeof a.to === 'string') {
    return Object.freeze({ kind: 'text', quote: str(a.quote).slice(0, QUOTE_MAX), from: a.from, to: a.to });
  }
  return PAGE_ANCHOR;
}

/** A stored message as readers see it; null for anything without an id. */
export function readMessage(raw: unknown): Message | null {
  if (!raw || typeof raw !== 'object') return null;
  const m = raw as Record<string, unknown>;
  if (typeof m.id !== 'string') return null;
  const message: Message = {
    id: m.id,
    authorId: str(m.authorId),
    authorName: str(m.authorName),
    text: str(m.text),
    mentions: Object.freeze(Array.isArray(m.mentions) ? m.mentions.filter((x): x is string => typeof x === 'string') : []),
    createdAt: num(m.createdAt),
    pages: Object.freeze(Array.isArray(m.pages) ? m.pages.filter((x): x is string => typeof x === 'string') : []),
    ...(typeof m.editedAt === 'number' ? { editedAt: m.editedAt } : {}),
  };
  return Object.freeze(message);
}

function readThread(id: string, raw: unknown): Thread | null {
  if (!(raw instanceof Y.Map)) return null;
  const list = raw.get('messages');
  const messages = list instanceof Y.Array ? list.toArray().map(readMessage).filter((m): m is Message => m !== null) : [];
  if (messages.length === 0) return null;
  return Object.freeze({
    id,
    anchor: readAnchor(raw.get('anchor')),
    resolved: raw.get('resolved') === true,
    createdAt: num(raw.get('createdAt')),
    createdBy: str(raw.get('createdBy')),
    messages: Object.freeze(messages),
  });
}

/**
 * The comment threads of one page, kept in the "comments" map of its document.
 * Every write is one transaction; the list is rebuilt only when the stored
 * JSON changes, so views keep the same array while nothing moved.
 */
export class ThreadStore extends Listenable {
  readonly doc: Y.Doc;
  private readonly map: Y.Map<unknown>;
  private readonly now: () => number;
  private json = '';
  private list: readonly Thread[] = Object.freeze([]);
  private readonly onChange = () => this.refresh();

  constructor(doc: Y.Doc, now: () => number = Date.now) {
    super('comments');
    this.doc = doc;
    this.now = now;
    this.map = doc.getMap(COMMENTS_MAP);
    this.map.observeDeep(this.onChange);
    this.refresh();
  }

  /** Threads that have messages, oldest first. */
  threads(): readonly Thread[] {
    return this.list;
  }

  thread(id: string): Thread | undefined {
    return this.list.find((t) => t.id === id);
  }

  /** Starts a thread with its first message; returns the new thread's id. */
  createThread(anchor: Anchor, text: string, mentions: readonly string[], author: Author, pages: readonly string[] = []): string {
    const id = newId(ID_LENGTH.thread);
    const at = this.now();
    const stored = anchor.kind === 'text' ? { ...anchor, quote: anchor.quote.slice(0, QUOTE_MAX) } : { ...anchor };
    this.doc.transact(() => {
      const thread = new Y.Map<unknown>();
      thread.set('id', id);
      thread.set('anchor', stored);
      thread.set('resolved', false);
      thread.set('createdAt', at);
      thread.set('createdBy', author.id);
      const messages = new Y.Array<unknown>();
      messages.push([this.message(text, mentions, author, at, pages)]);
      thread.set('messages', messages);
      this.map.set(id, thread);
    }, COMMENTS_ORIGIN);
    return id;
  }

  /** Adds a message; a resolved thread opens again. */
  reply(threadId: string, text: string, mentions: readonly string[], author: Author, pages: readonly string[] = []): void {
    const thread = this.stored(threadId);
    this.doc.transact(() => {
      this.messagesOf(thread).push([this.message(text, mentions, author, this.now(), pages)]);
      if (thread.get('resolved') === true) thread.set('resolved', false);
    }, COMMENTS_ORIGIN);
  }

  setResolved(threadId: string, resolved: boolean): void {
    const thread = this.stored(threadId);
    if ((thread.get('resolved') === true) === resolved) return;
    this.doc.transact(() => thread.set('resolved', resolved), COMMENTS_ORIGIN);
  }

  /** Changes a message's text (its author's own, which the view checks). */
  editMessage(threadId: string, messageId: string, text: string, mentions: readonly string[], pages: readonly string[] = []): void {
    const messages = this.messagesOf(this.stored(threadId));
    const index = messages.toArray().findIndex((m) => (m as { id?: unknown } | null)?.id === messageId);
    if (index < 0) throw new Error('Comment not found');
    const old = messages.get(index) as Record<string, unknown>;
    this.doc.transact(() => {
      messages.delete(index, 1);
      const edited: Record<string, unknown> = { ...old, text, mentions: [...mentions], editedAt: this.now() };
      if (pages.length > 0) edited.pages = [...pages];
      else delete edited.pages;
      messages.insert(index, [edited]);
    }, COMMENTS_ORIGIN);
  }

  /** Removes a message; the thread goes with its last one. */
  deleteMessage(threadId: string, messageId: string): void {
    const thread = this.stored(threadId);
    const messages = this.messagesOf(thread);
    this.doc.transact(() => {
      const all = messages.toArray();
      for (let i = all.length - 1; i >= 0; i--) {
        if ((all[i] as { id?: unknown } | null)?.id === messageId) messages.delete(i, 1);
      }
      if (messages.toArray().every((m) => readMessage(m) === null)) this.map.delete(threadId);
    }, COMMENTS_ORIGIN);
  }

  /** Stops following the document and drops the listeners. */
  override dispose(): void {
    this.map.unobserveDeep(this.onChange);
    super.dispose();
  }

  private message(text: string, mentions: readonly string[], author: Author, at: number, pages: readonly string[]) {
    const message: Record<string, unknown> = { id: newId(ID_LENGTH.message), authorId: author.id, authorName: author.name, text, mentions: [...mentions], createdAt: at };
    if (pages.length > 0) message.pages = [...pages];
    return message;
  }

  private stored(threadId: string): Y.Map<unknown> {
    const thread = this.map.get(threadId);
    if (!(thread instanceof Y.Map)) throw new Error('This comment thread no longer exists');
    return thread;
  }

  private messagesOf(thread: Y.Map<unknown>): Y.Array<unknown> {
    const messages = thread.get('messages');
    if (messages instanceof Y.Array) return messages;
    const fresh = new Y.Array<unknown>();
    this.doc.transact(() => thread.set('messages', fresh), COMMENTS_ORIGIN);
    return fresh;
  }

  private refresh(): void {
    const json = JSON.stringify(this.map.toJSON());
    if (json === this.json) return;
    this.json = json;
    const threads: Thread[] = [];
    this.map.forEach((raw, id) => {
      const thread = readThread(id, raw);
      if (thread) threads.push(thread);
    });
    threads.sort((a, b) => a.createdAt - b.createdAt || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
    this.list = Object.freeze(threads);
    this.emit();
  }
}

const stores = new WeakMap<Y.Doc, ThreadStore>();

/** The one thread store of a page document, made on first use and kept as long as the document. */
export function threadStoreOf(doc: Y.Doc): ThreadStore {
  let store = stores.get(doc);
  if (!store) {
    store = new ThreadStore(doc);
    stores.set(doc, store);
  }
  return store;
}
