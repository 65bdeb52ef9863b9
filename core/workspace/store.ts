import * as Y from 'yjs';
import { Listenable } from '../shared/listenable';
import { newId, ID_LENGTH } from '../shared/newId';
import { openTransactions, type OpenTransactions } from '../shared/openTransactions';
import { compareOrder, keyBetween, type OrderKey } from '../shared/orderKey';
import { newestPages } from '../shared/newestPages';
import {
  isLive,
  listKey,
  patchPage,
  patchProps,
  readPage,
  samePage,
  TRASH_LIST,
  type ListKey,
  type Page,
  type PageOptions,
  type PagePatch,
  withProps,
} from './page';
import { PageChangeTracker, type PageChanges } from './pageChanges';
import { SiblingIndex } from './siblingIndex';
import { collectForPurge, collectForTrash } from './cascade';
import {
  CONTENT_SOURCE,
  firedRecord,
  readInboxItem,
  readReminder,
  ReminderIndex,
  writeReminders,
  type InboxItem,
  type Reminder,
  type ReminderInput,
} from './reminders';

/** The origin of the store's own writes. */
export const STORE_ORIGIN = 'workspace-store';

export const DAY_MS = 86_400_000;
const DEFAULT_NAME = 'My workspace';
// Keys whose change moves a page between or within sibling lists.
const STRUCTURAL = ['parentId', 'order', 'id', 'rowOf', 'templateOf', 'deletedAt'];
// A batch this large (a load, a restore) rebuilds the sibling lists instead of patching them.
const BULK_CHANGES = 256;
const PROPS_KEY: ReadonlySet<string> = new Set(['props']);
// The keys each kind of write changes, so a write inside a transaction reads just those again.
const STAMP_KEYS: readonly string[] = ['updatedAt', 'editedBy'];
const TOUCH_KEYS: ReadonlySet<string> = new Set(STAMP_KEYS);
const MOVE_KEYS: ReadonlySet<string> = new Set(['parentId', 'order']);
const ORDER_KEY: ReadonlySet<string> = new Set(['order']);
const TRASH_KEY: ReadonlySet<string> = new Set(['deletedAt']);
const LINKS_KEY: ReadonlySet<string> = new Set(['links']);

export interface WorkspaceStoreOptions {
  /** The clock of every time stamp; Date.now unless told. */
  now?: () => number;
  /** Written into createdBy and editedBy; "me" on this device. */
  actor?: string;
}

export interface PositionOptions {
  beforeId?: string | null;
  afterId?: string | null;
}

export interface TouchOptions {
  touch?: boolean;
}

/**
 * The page tree of one workspace over its Yjs document: immutable `Page`
 * records (unchanged pages keep their object), sibling lists patched on each
 * change, and every operation that creates, edits, moves, trashes, restores or
 * purges pages, each one transaction.
 */
export class WorkspaceStore extends Listenable {
  readonly pages: Y.Map<Y.Map<unknown>>;
  readonly reminders: Y.Map<unknown>;
  readonly inbox: Y.Array<unknown>;
  readonly info: Y.Map<unknown>;
  readonly databases: Y.Map<unknown>;
  actor: string;
  readonly now: () => number;

  private readonly cache = new Map<string, Page>();
  // Pages whose props were written inside a caller's transaction: the observer brings
  // their records up to date when it ends, or the first read before that does.
  private readonly staleProps = new Set<string>();
  private childIndex: SiblingIndex | null = null;
  private changed = false;
  private readonly transactions: OpenTransactions;
  private liveCache: readonly Page[] | null = null;
  private readonly reminderIndex: ReminderIndex;
  private readonly tracker: PageChangeTracker;
  // The record of a page as cached, for the sibling index to swap in.
  private readonly current = (id: string): Page | undefined => this.cache.get(id);

  constructor(
    readonly doc: Y.Doc,
    options: WorkspaceStoreOptions = {},
  ) {
    super('workspace');
    this.now = options.now ?? (() => Date.now());
    this.actor = options.actor ?? 'me';
    this.pages = doc.getMap('pages');
    this.reminders = doc.getMap('reminders');
    this.inbox = doc.getArray('inbox');
    this.info = doc.getMap('info');
    this.databases = doc.getMap('databases');
    this.tracker = new PageChangeTracker(this.pages);
    this.pages.forEach((entry, id) => {
      const page = readPage(id, entry);
      if (page) this.cache.set(id, page);
    });
    const mark = () => {
      this.changed = true;
    };
    this.reminderIndex = new ReminderIndex(this.reminders);
    this.reminders.observe((event) => {
      for (const key of event.keysChanged) this.reminderIndex.refresh(key, this.reminders.get(key));
      mark();
    });
    this.inbox.observe(mark);
    this.info.observe(mark);
    this.databases.observeDeep(mark);
    this.transactions = openTransactions(doc);
    // Observers of one transaction have all run by now: bring the pages up to date, then notify once for it.
    doc.on('afterTransaction', (transaction: Y.Transaction) => {
      const changes = this.tracker.collect(transaction);
      if (changes) this.applyPageChanges(changes);
      this.transactions.end(transaction);
      if (!this.changed) return;
      this.changed = false;
      this.emit();
    });
  }

  // ---- reading ----

  getPage(id: string | null | undefined): Page | undefined {
    this.settle();
    return id ? this.cache.get(id) : undefined;
  }

  /** Every cached page, trashed pages and templates included. */
  everyPage(): Page[] {
    this.settle();
    return [...this.cache.values()];
  }

  /** The live pages, rows included. */
  allPages(): Page[] {
    return [...this.live()];
  }

  private live(): readonly Page[] {
    this.settle();
    this.liveCache ??= [...this.cache.values()].filter(isLive);
    return this.liveCache;
  }

  children(parentId: string | null): Page[] {
    return this.listed(parentId);
  }

  rows(databaseId: string): Page[] {
    return this.listed(`rows:${databaseId}`);
  }

  templates(databaseId: string): Page[] {
    return this.listed(`templates:${databaseId}`);
  }

  /** Trash, most recently trashed first. */
  trash(): Page[] {
    return this.listed(TRASH_LIST).sort((a, b) => (b.deletedAt ?? 0) - (a.deletedAt ?? 0) || compareOrder(a, b));
  }

  /** Any sibling list by key, in sibling order. */
  listed(key: ListKey): Page[] {
    this.settle();
    this.childIndex ??= new SiblingIndex(this.cache.values(), this.current);
    return [...this.childIndex.get(key)];
  }

  /** The parents of a page from the top down, stopping at a missing or repeated parent. */
  ancestors(id: string): Page[] {
    const chain: Page[] = [];
    const seen = new Set([id]);
    let parentId = this.cache.get(id)?.parentId ?? null;
    while (parentId !== null && !seen.has(parentId)) {
      seen.add(parentId);
      const parent = this.cache.get(parentId);
      if (!parent) break;
      chain.push(parent);
      parentId = parent.parentId;
    }
    return chain.reverse();
  }

  /** Whether `otherId` is among the ancestors of `id`. */
  isDescendant(id: string, otherId: string): boolean {
    // Walks up without building the chain, as every move asks; a cycle ends within as many steps as pages.
    let parent = this.getPage(this.cache.get(id)?.parentId);
    for (let steps = this.cache.size; parent && steps > 0; steps--) {
      if (parent.id === otherId) return true;
      parent = this.getPage(parent.parentId);
    }
    return false;
  }

  /** Live pages other than this one that link to it, by title. */
  backlinks(id: string): Page[] {
    return this.allPages()
      .filter((p) => p.id !== id && p.links.includes(id))
      .sort((a, b) => a.title.localeCompare(b.title));
  }

  favorites(): Page[] {
    return this.allPages().filter((p) => p.favorite).sort(compareOrder);
  }

  /** The most recently edited live pages, newest first; equal times in sibling order. */
  recent(count = 8): Page[] {
    return newestPages(this.live(), count);
  }

  /** Ids of pages in Trash for longer than `days`. */
  expiredTrash(days = 30, now: number = this.now()): string[] {
    const limit = now - days * DAY_MS;
    return this.listed(TRASH_LIST)
      .filter((p) => p.deletedAt !== null && p.deletedAt < limit)
      .map((p) => p.id);
  }

  /** The workspace name; given a string, sets it. */
  name(value?: string): string {
    if (value !== undefined) {
      this.transact(() => this.info.set('name', value));
      return value;
    }
    const stored = this.info.get('name');
    return typeof stored === 'string' && stored !== '' ? stored : DEFAULT_NAME;
  }

  /** Whether first-run content was made in this workspace (here or elsewhere). */
  isSeeded(): boolean {
    return this.info.get('seeded') === true;
  }

  markSeeded(): void {
    if (!this.isSeeded()) this.transact(() => this.info.set('seeded', true));
  }

  /** Whether a transaction of the document is under way: its changes are not counted in the version yet. */
  inTransaction(): boolean {
    return this.transactions.open();
  }

  /** Runs `fn` as one transaction of the workspace document (joining an open one). */
  transact<T>(fn: () => T, origin: unknown = STORE_ORIGIN): T {
    let result!: T;
    this.doc.transact(() => {
      result = fn();
    }, origin);
    return result;
  }

  // ---- writing ----

  createPage(options: PageOptions = {}): Page {
    const id = options.id || newId(ID_LENGTH.page);
    if (this.pages.has(id)) throw new Error(`A page with the id ${id} already exists`);
    const parentId = options.parentId || null;
    const now = this.now();
    const list = options.rowOf ? `rows:${options.rowOf}` : options.templateOf ? `templates:${options.templateOf}` : parentId;
    const order = this.orderBetween(list, options.afterId, options.beforeId);
    const entry = new Y.Map<unknown>();
    const values: [string, unknown][] = [
      ['id', id],
      ['title', options.title ?? ''],
      ['icon', options.icon ?? null],
      ['parentId', parentId],
      ['order', order],
      ['createdAt', now],
      ['updatedAt', now],
      ['createdBy', this.actor],
      ['editedBy', this.actor],
    ];
    for (const key of ['rowOf', 'templateOf', 'databaseId', 'kind'] as const) {
      if (options[key]) values.push([key, options[key]]);
    }
    for (const [key, value] of values) entry.set(key, value);
    if (options.rowOf || options.templateOf || options.props) {
      const props = new Y.Map<unknown>();
      for (const [key, value] of Object.entries(options.props ?? {})) if (value !== undefined) props.set(key, value);
      entry.set('props', props);
    }
    this.transact(() => this.pages.set(id, entry));
    // Inside a caller's transaction the observer has not run yet; the record is wanted now.
    if (!this.cache.has(id)) this.writeThrough(id);
    return this.cache.get(id)!;
  }

  /** Writes the fields that differ; a change counts as an edit unless `touch` is false. */
  updatePage(id: string, patch: PagePatch, options: TouchOptions = {}): void {
    const entry = this.entry(id);
    if (!entry) throw new Error(`Unknown page ${id}`);
    const current = (this.cache.get(id) ?? {}) as Record<string, unknown>;
    const written = new Set<string>();
    this.write(
      [id],
      () => {
        for (const [key, value] of Object.entries(patch)) {
          if (value === undefined || key === 'id' || key === 'parentId' || key === 'order' || key === 'props') continue;
          // An absent key reads as its default, so writing the default changes nothing.
          const stored = key in current ? current[key] : entry.get(key);
          if (JSON.stringify(stored ?? null) !== JSON.stringify(value)) {
            entry.set(key, value);
            written.add(key);
          }
        }
        if (options.touch !== false) {
          this.stamp(entry);
          for (const key of STAMP_KEYS) written.add(key);
        }
      },
      written,
    );
  }

  /** Marks the page edited now; nothing for a missing page. */
  touch(id: string): void {
    const entry = this.entry(id);
    if (!entry) return;
    this.write([id], () => this.stamp(entry), TOUCH_KEYS);
  }

  /** Writes or (with null or undefined) clears one row property. */
  setProp(id: string, propertyId: string, value: unknown, options: TouchOptions = {}): void {
    const entry = this.entry(id);
    if (!entry) throw new Error(`Unknown page ${id}`);
    const write = (fn: () => void) => {
      // A quiet write inside a caller's transaction (a bulk change over many rows) has its
      // record read once, when the observer runs or something reads it first, not per write.
      if (!this.inTransaction() || options.touch !== false) return this.write([id], fn, new Set(['props', ...STAMP_KEYS]), new Set([propertyId]));
      this.transact(fn);
      this.staleProps.add(id);
    };
    write(() => {
      let props = entry.get('props');
      if (!(props instanceof Y.Map)) {
        props = new Y.Map<unknown>();
        entry.set('props', props);
      }
      const map = props as Y.Map<unknown>;
      if (value === null || value === undefined) {
        if (map.has(propertyId)) map.delete(propertyId);
      } else if (JSON.stringify(map.get(propertyId)) !== JSON.stringify(value)) {
        map.set(propertyId, value);
      }
      if (options.touch !== false) this.stamp(entry);
    });
  }

  /**
   * Writes (or, with null or undefined, clears) one row property on many pages
   * in one transaction, without counting as edits: the bulk changes of a
   * database (a type change, an option deleted) over all its rows. Each value
   * is compared with the stored one and written only when it differs; pages
   * that are gone are passed over. The records are brought up to date once,
   * when the transaction ends.
   */
  setPropOnPages(propertyId: string, values: Iterable<readonly [pageId: string, value: unknown]>): void {
    // Inside a caller's transaction the observer runs later; a read before then settles these pages.
    const deferred = this.inTransaction();
    this.transact(() => {
      for (const [id, value] of values) {
        const entry = this.entry(id);
        if (!entry) continue;
        let props = entry.get('props');
        if (!(props instanceof Y.Map)) {
          props = new Y.Map<unknown>();
          entry.set('props', props);
        }
        if (writeProp(props as Y.Map<unknown>, propertyId, value) && deferred) this.staleProps.add(id);
      }
    });
  }

  /**
   * Reparents and reorders a page. Refused (false) for a missing page, a
   * missing parent, or a parent that is the page itself or inside it.
   */
  movePage(id: string, parentId: string | null, options: PositionOptions = {}): boolean {
    const entry = this.entry(id);
    if (!entry || !this.cache.has(id)) return false;
    if (parentId !== null && (parentId === id || !this.cache.has(parentId) || this.isDescendant(parentId, id))) return false;
    const afterId = options.afterId === id ? null : options.afterId;
    const beforeId = options.beforeId === id ? null : options.beforeId;
    const order = this.orderBetween(parentId, afterId, beforeId, id);
    this.write(
      [id],
      () => {
        if (entry.get('parentId') !== parentId) entry.set('parentId', parentId);
        if (entry.get('order') !== order) entry.set('order', order);
      },
      MOVE_KEYS,
    );
    return true;
  }

  /** Reorders a page within its current list; false for a missing page. */
  moveRow(id: string, options: PositionOptions = {}): boolean {
    const page = this.cache.get(id);
    const entry = this.entry(id);
    if (!page || !entry) return false;
    const afterId = options.afterId === id ? null : options.afterId;
    const beforeId = options.beforeId === id ? null : options.beforeId;
    const order = this.orderBetween(listKey(page), afterId, beforeId, id);
    this.write([id], () => entry.set('order', order), ORDER_KEY);
    return true;
  }

  /** Moves the pages and their dependants to Trash with one shared time stamp; returns every affected id. */
  deletePages(ids: readonly string[]): string[] {
    const collected = collectForTrash(this, ids);
    const now = this.now();
    this.write(
      collected,
      () => {
        for (const id of collected) {
          const entry = this.entry(id);
          if (entry && typeof entry.get('deletedAt') !== 'number') entry.set('deletedAt', now);
        }
      },
      TRASH_KEY,
    );
    return collected;
  }

  /** Takes exactly these pages out of Trash. */
  restorePages(ids: readonly string[]): void {
    this.write(
      ids,
      () => {
        for (const id of ids) {
          const entry = this.entry(id);
          if (entry?.has('deletedAt')) entry.delete('deletedAt');
        }
      },
      TRASH_KEY,
    );
  }

  /** Removes the pages and all their descendants for good, with their reminders; returns the removed ids. */
  purgePages(ids: readonly string[]): string[] {
    const collected = collectForPurge(this, ids);
    if (collected.length === 0) return [];
    const gone = new Set(collected);
    this.write(collected, () => {
      for (const id of collected) this.pages.delete(id);
      for (const pageId of gone) for (const key of this.reminderIndex.idsOf(pageId)) this.reminders.delete(key);
    });
    return collected;
  }

  /** Stores a page's outgoing links: sorted, unique, never its own id. */
  setLinks(id: string, pageIds: readonly string[]): void {
    const entry = this.entry(id);
    if (!entry) return;
    const links = [...new Set(pageIds)].filter((l) => l !== id && typeof l === 'string').sort(byCode);
    const stored = entry.get('links');
    const same = Array.isArray(stored) && stored.length === links.length && stored.every((v, i) => v === links[i]);
    if (same) return;
    this.write([id], () => entry.set('links', links), LINKS_KEY);
  }

  // ---- reminders and inbox ----

  /** Makes the stored reminders of a page from one source ("content" or "props") equal to the list. */
  syncReminders(pageId: string, reminders: readonly ReminderInput[], source: string = CONTENT_SOURCE): void {
    this.transact(() => writeReminders(this.reminders, this.reminderIndex, pageId, reminders, source));
  }

  reminder(id: string): Reminder | undefined {
    return readReminder(id, this.reminders.get(id)) ?? undefined;
  }

  /** Every stored reminder that can be read. */
  allReminders(): Reminder[] {
    const out: Reminder[] = [];
    this.reminders.forEach((raw, key) => {
      const reminder = readReminder(key, raw);
      if (reminder) out.push(reminder);
    });
    return out;
  }

  /** Pending reminders due by `now` whose page exists and is not in Trash, earliest first. */
  dueReminders(now: number = this.now()): Reminder[] {
    return this.allReminders()
      .filter((r) => r.firedAt === null && r.at <= now && this.cache.get(r.pageId)?.deletedAt === null)
      .sort((a, b) => a.at - b.at || byCode(a.id, b.id));
  }

  /**
   * Fires a pending reminder: marks it fired and puts its item first in the
   * inbox, in one transaction, so it fires once however often the check runs.
   */
  fireReminder(id: string): InboxItem | undefined {
    const reminder = this.reminder(id);
    if (!reminder || reminder.firedAt !== null) return undefined;
    const plain: InboxItem = { id: newId(ID_LENGTH.inbox), kind: 'reminder', pageId: reminder.pageId, title: reminder.label, createdAt: this.now(), read: false };
    const item: InboxItem = reminder.context ? { ...plain, context: reminder.context } : plain;
    this.transact(() => {
      this.reminders.set(id, firedRecord(reminder, item.createdAt));
      this.inbox.insert(0, [{ ...item }]);
    });
    return item;
  }

  /** Adds a notice to the front of the inbox. */
  notify(pageId: string, title: string, kind = 'automation'): InboxItem {
    const item: InboxItem = { id: newId(ID_LENGTH.inbox), kind, pageId, title, createdAt: this.now(), read: false };
    this.transact(() => this.inbox.insert(0, [{ ...item }]));
    return item;
  }

  /** The inbox, newest first; damaged entries are left out. */
  inboxItems(): InboxItem[] {
    const out: InboxItem[] = [];
    for (const raw of this.inbox.toArray()) {
      const item = readInboxItem(raw);
      if (item) out.push(item);
    }
    return out;
  }

  markInboxRead(id: string, read = true): void {
    const items = this.inbox.toArray();
    const at = items.findIndex((raw) => readInboxItem(raw)?.id === id);
    if (at < 0 || readInboxItem(items[at])!.read === read) return;
    const copy = { ...(items[at] as Record<string, unknown>), read };
    this.transact(() => {
      this.inbox.delete(at, 1);
      this.inbox.insert(at, [copy]);
    });
  }

  unreadCount(): number {
    return this.inboxItems().filter((item) => !item.read).length;
  }

  /**
   * A key for a new position in a list: after `afterId`, else before
   * `beforeId`, else last; `excludeId` (the page being moved) is left out.
   */
  orderBetween(key: ListKey, afterId?: string | null, beforeId?: string | null, excludeId?: string | null): OrderKey {
    // Reads the index in place: creating a row in a 100,000-row database must not copy the list.
    this.childIndex ??= new SiblingIndex(this.cache.values(), this.current);
    const list = this.childIndex.get(key);
    const at = (id: string | null | undefined): number => {
      const page = id ? this.cache.get(id) : undefined;
      return page && id !== excludeId ? this.childIndex!.position(key, page) : -1;
    };
    const step = (from: number, by: 1 | -1): Page | undefined => {
      let i = from + by;
      while (list[i] && list[i].id === excludeId) i += by;
      return list[i];
    };
    let lower: OrderKey | null;
    let upper: OrderKey | null = null;
    const after = afterId ? at(afterId) : -1;
    const before = !afterId && beforeId ? at(beforeId) : -1;
    if (after >= 0) {
      lower = list[after].order;
      upper = step(after, 1)?.order ?? null;
    } else if (before >= 0) {
      upper = list[before].order;
      lower = step(before, -1)?.order ?? null;
    } else {
      lower = step(list.length, -1)?.order ?? null;
    }
    return keyBetween(lower, upper);
  }

  // ---- change tracking ----

  /** The entry of a page, when it is a map. */
  private entry(id: string): Y.Map<unknown> | undefined {
    const entry = this.pages.get(id);
    return entry instanceof Y.Map ? entry : undefined;
  }

  private stamp(entry: Y.Map<unknown>): void {
    entry.set('updatedAt', this.now());
    if (entry.get('editedBy') !== this.actor) entry.set('editedBy', this.actor);
  }

  /**
   * Runs a write as one transaction, then brings the records of `ids` up to
   * date where the observer has not yet: inside a caller's transaction, or in
   * a write made from an observer, it runs only when the outer one ends.
   */
  private write(ids: readonly string[], fn: () => void, keys?: ReadonlySet<string>, propKeys?: ReadonlySet<string>): void {
    const before = ids.map((id) => this.cache.get(id));
    this.transact(fn);
    ids.forEach((id, i) => {
      if (this.cache.get(id) === before[i]) this.writeThrough(id, keys, propKeys);
    });
  }

  /**
   * Brings one page's record and its place in the sibling lists up to date
   * with its entry; given the keys that changed, reads just those again.
   */
  private writeThrough(id: string, keys?: ReadonlySet<string>, propKeys?: ReadonlySet<string>): void {
    // Props written quietly earlier in the transaction are read again with the rest.
    if (this.staleProps.delete(id) && keys && (!keys.has('props') || propKeys !== undefined)) {
      keys = new Set([...keys, 'props']);
      propKeys = undefined;
    }
    const previous = this.cache.get(id);
    const entry = this.pages.get(id);
    let next: Page | null;
    if (keys && previous && entry instanceof Y.Map && !keys.has('id')) {
      next = patchPage(previous, entry, keys, propKeys);
    } else {
      const read = readPage(id, entry);
      // Same values keep the same object, so caches keyed by record stay valid.
      next = read && previous && samePage(previous, read) ? previous : read;
    }
    if (next === previous) return;
    this.liveCache = null;
    if (next) this.cache.set(id, next);
    else this.cache.delete(id);
    this.childIndex?.replace(previous, next ?? undefined);
  }

  /** Brings the records whose props were written in the open transaction up to date. */
  private settle(): void {
    if (this.staleProps.size === 0) return;
    for (const id of [...this.staleProps]) this.writeThrough(id, PROPS_KEY);
  }

  /** Folds one transaction's page changes into the records and the sibling lists. */
  private applyPageChanges({ whole, entries, props }: PageChanges): void {
    this.changed = true;
    let structural = whole.size > 0;
    if (!structural) {
      for (const keys of entries.values()) if (STRUCTURAL.some((key) => keys.has(key))) structural = true;
    }
    // Patching is exact for any batch; a very large one is cheaper to rebuild.
    if (structural && whole.size + entries.size > BULK_CHANGES) this.childIndex = null;
    for (const id of whole) {
      this.tracker.learn(id, this.pages.get(id));
      this.writeThrough(id);
    }
    // Where each page's props change sits, once some page changed elsewhere too.
    let propsAt: Map<string, number> | undefined;
    for (const [id, changed] of entries) {
      if (whole.has(id)) continue;
      const keys = new Set<string>();
      for (const key of changed) if (key !== null) keys.add(key);
      let propKeys: Set<string> | undefined;
      if (keys.has('props')) {
        // A new props map: learnt, and read whole.
        this.tracker.learnProps(id, this.pages.get(id) as Y.Map<unknown>);
      } else {
        propsAt ??= new Map(props.ids.map((pageId, i) => [pageId, i]));
        const at = propsAt.get(id);
        if (at !== undefined) {
          keys.add('props');
          propKeys = new Set();
          for (const key of props.keys[at]) if (key !== null) propKeys.add(key);
        }
      }
      this.writeThrough(id, keys, propKeys);
    }
    // Pages whose only change is to values in their props map, the whole of a bulk change.
    const elsewhere = whole.size > 0 || entries.size > 0;
    for (let i = 0; i < props.ids.length; i++) {
      const id = props.ids[i];
      if (!elsewhere || (!whole.has(id) && !entries.has(id))) this.patchPropsOf(id, props.maps[i], props.keys[i]);
    }
  }

  /**
   * Brings a record up to date after a change to values in its props map and
   * nothing else: reads just those values, keeps every other field, and leaves
   * the record where it sits in its sibling list.
   */
  private patchPropsOf(id: string, props: Y.Map<unknown>, keys: Iterable<string | null>): void {
    const previous = this.cache.get(id);
    // A page not cached yet (its "id" still missing) is read whole. The map is the page's own:
    // had it been replaced in this transaction, its entry's event would have named "props".
    if (!previous) {
      this.writeThrough(id);
      return;
    }
    if (this.staleProps.size > 0) this.staleProps.delete(id);
    const next = withProps(previous, patchProps(previous.props, props, keys));
    if (next === previous) return;
    this.liveCache = null;
    this.cache.set(id, next);
    this.childIndex?.swap(previous);
  }

  /** An index rebuilt from scratch, for checking the patched one. */
  debugRebuiltIndex(): [ListKey, readonly Page[]][] {
    return new SiblingIndex(this.cache.values()).entries();
  }

  /** The patched index, or null when it is due for a rebuild. */
  debugCurrentIndex(): [ListKey, readonly Page[]][] | null {
    return this.childIndex?.entries() ?? null;
  }
}

/** Writes one value into a props map when it differs from the stored one; true when it wrote. */
function writeProp(map: Y.Map<unknown>, propertyId: string, value: unknown): boolean {
  if (value === null || value === undefined) {
    if (!map.has(propertyId)) return false;
    map.delete(propertyId);
    return true;
  }
  const stored = map.get(propertyId);
  // Plain values compare by identity; lists and objects by their JSON text.
  if (stored === value || (typeof value === 'object' && typeof stored === 'object' && JSON.stringify(stored) === JSON.stringify(value))) return false;
  map.set(propertyId, value);
  return true;
}

function byCode(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}
