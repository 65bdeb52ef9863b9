/**
 * One workspace on this server process: its open sockets, the documents they
 * follow, and what access is decided from (the access entries, and the page
 * tree of the workspace document, which stays loaded while anyone is
 * connected). Documents nobody follows are unloaded after a grace period.
 */
import * as Y from 'yjs';
import { readPage } from '../../../core/workspace/page';
import { ancestorChain, atLeast, effectiveLevel, type AccessEntry, type AccessLevel, type WorkspaceRole } from '../../../core/shared/access';
import type { Storage, UserRecord } from '../storage/types';
import type { SyncBus } from './bus';
import { docKind, docLevel } from './docAccess';
import { GuestView } from './guestView';
import { LiveDoc } from './liveDoc';
import { authorOf, deliverNotices, noticeLimiter } from './noticeDelivery';
import { watchPageNotices } from './pageNotices';

export interface RoomOptions {
  readonly storage: Storage;
  readonly bus: SyncBus;
  readonly compactAfter: number;
  readonly unloadAfterMs: number;
  /** Called when the room has no sockets and no documents left. */
  readonly onEmpty: (room: Room) => void;
  /** A user of this workspace has a new notification (their sockets, here and in other processes, are told). */
  readonly onNotified: (userId: string) => void;
}

const WORKSPACE_DOC = 'workspace';

/** What the room needs of a socket's connection. */
export interface Connection {
  readonly user: UserRecord;
  role: WorkspaceRole;
  close(code: number, reason: string): void;
  sendInvalidate(subject: string): void;
  recheckAccess(): void;
}

export class Room {
  readonly connections = new Set<Connection>();
  readonly docs = new Map<string, LiveDoc>();
  /** The "workspace" document as each connected guest sees it, by user id. */
  private readonly guestViews = new Map<string, GuestView>();
  private readonly unloadTimers = new Map<string, ReturnType<typeof setTimeout>>();
  private entriesByPage = new Map<string, AccessEntry[]>();
  private prepared: Promise<void> | null = null;
  private recheckTimer: ReturnType<typeof setTimeout> | null = null;
  /** Notifications sent per author and recipient, so one member cannot flood another's inbox. */
  private readonly noticeLimiter = noticeLimiter();
  /** Set once the workspace is deleted: nothing is stored or compacted any more. */
  deleted = false;

  constructor(
    readonly workspaceId: string,
    private readonly options: RoomOptions,
  ) {}

  /** Loads what access decisions need: the entries and the workspace document. */
  prepare(): Promise<void> {
    if (!this.prepared) {
      this.prepared = (async () => {
        this.setEntries(await this.options.storage.accessEntries(this.workspaceId));
        const workspace = this.doc(WORKSPACE_DOC);
        await workspace.ready;
      })();
      this.prepared.catch(() => {
        this.prepared = null;
      });
    }
    return this.prepared;
  }

  private setEntries(entries: readonly AccessEntry[]): void {
    const byPage = new Map<string, AccessEntry[]>();
    for (const entry of entries) byPage.set(entry.pageId, [...(byPage.get(entry.pageId) ?? []), entry]);
    this.entriesByPage = byPage;
  }

  /** The live document of that name, loading it when it is not held. */
  doc(name: string): LiveDoc {
    const timer = this.unloadTimers.get(name);
    if (timer) {
      clearTimeout(timer);
      this.unloadTimers.delete(name);
    }
    let live = this.docs.get(name);
    if (!live) {
      const { storage, bus, compactAfter } = this.options;
      live = new LiveDoc({ storage, bus, workspaceId: this.workspaceId, name, compactAfter });
      const kind = docKind(name);
      if (kind?.kind === 'page') {
        const pageId = kind.pageId;
        watchPageNotices(live.doc, (origin) => authorOf(origin) !== null, (notices, origin) => {
          const author = authorOf(origin);
          if (!author || this.deleted) return;
          const title = readPage(pageId, this.docs.get(WORKSPACE_DOC)?.doc.getMap<unknown>('pages').get(pageId))?.title ?? '';
          const context = {
            storage: this.options.storage,
            workspaceId: this.workspaceId,
            levelOf: (userId: string, role: WorkspaceRole) => docLevel(name, { role, userId, entriesOn: this.entriesOn, parentOf: this.parentOf }),
            notified: this.options.onNotified,
            limiter: this.noticeLimiter,
          };
          void deliverNotices(context, { pageId, title, author }, notices).catch((error) => console.warn('[sync] could not store a notification:', error));
        });
      }
      if (name === WORKSPACE_DOC) {
        // Moving, adding or removing a page can change who may see the pages below it; a title cannot.
        live.doc.getMap('pages').observeDeep((events) => {
          if (events.some((event) => event.path.length === 0 || (event instanceof Y.YMapEvent && event.keysChanged.has('parentId')))) {
            this.scheduleRecheck();
          }
        });
      }
      this.docs.set(name, live);
    }
    return live;
  }

  /** The level of `connection`'s user on the document `name`. */
  levelFor(connection: Connection, name: string): AccessLevel {
    return docLevel(name, {
      role: connection.role,
      userId: connection.user.id,
      entriesOn: this.entriesOn,
      parentOf: this.parentOf,
    });
  }

  private readonly entriesOn = (chain: readonly string[]): AccessEntry[] => chain.flatMap((pageId) => this.entriesByPage.get(pageId) ?? []);

  // The app's own page reader, so a parent means here what it means in the app.
  private readonly parentOf = (pageId: string): string | null =>
    readPage(pageId, this.docs.get(WORKSPACE_DOC)?.doc.getMap<unknown>('pages').get(pageId))?.parentId ?? null;

  /** The guest's view of the (loaded) workspace document, made when the first of the guest's sockets follows it. */
  guestView(userId: string): GuestView {
    let view = this.guestViews.get(userId);
    if (!view) {
      const source = this.doc(WORKSPACE_DOC).doc;
      view = new GuestView({
        source,
        canOpen: (pageId) => {
          const chain = ancestorChain(pageId, this.parentOf);
          return atLeast(effectiveLevel({ role: 'guest', userId, chain, entries: this.entriesOn(chain) }), 'view');
        },
      });
      this.guestViews.set(userId, view);
    }
    return view;
  }

  /** Drops the guest's view once none of the guest's sockets follows it. */
  releaseGuestView(userId: string, view: GuestView): void {
    if (view.subscribers.size || this.guestViews.get(userId) !== view) return;
    this.guestViews.delete(userId);
    view.destroy();
  }

  /** Called when a document may have lost its last subscriber. */
  released(name: string): void {
    const live = this.docs.get(name);
    if (!live || live.subscribers.size || this.unloadTimers.has(name)) return;
    if (name === WORKSPACE_DOC && this.connections.size) return;
    this.unloadTimers.set(
      name,
      setTimeout(() => void this.unload(name, live), this.options.unloadAfterMs),
    );
  }

  private async unload(name: string, live: LiveDoc): Promise<void> {
    this.unloadTimers.delete(name);
    await live.settle();
    if (this.docs.get(name) !== live || live.subscribers.size || this.unloadTimers.has(name)) return;
    if (name === WORKSPACE_DOC && this.connections.size) return;
    this.docs.delete(name);
    live.destroy();
    if (name === WORKSPACE_DOC) this.prepared = null;
    if (live.dirty && !this.deleted) await live.compact();
    this.checkEmpty();
  }

  /** A socket closed. */
  left(connection: Connection): void {
    this.connections.delete(connection);
    if (!this.connections.size) this.released(WORKSPACE_DOC);
    this.checkEmpty();
  }

  private checkEmpty(): void {
    if (!this.connections.size && !this.docs.size) this.options.onEmpty(this);
  }

  /** The access entries or roles changed: reload them, tell every socket, and re-check what each may follow. */
  async accessChanged(): Promise<void> {
    this.setEntries(await this.options.storage.accessEntries(this.workspaceId));
    // A restore fills an empty workspace behind the hub's back; documents held empty read what it stored.
    for (const live of this.docs.values()) if (live.isEmpty) live.applyRemote(0, undefined);
    await Promise.all(
      [...this.connections].map(async (connection) => {
        const role = await this.options.storage.memberRole(this.workspaceId, connection.user.id);
        if (!role) return connection.close(4003, 'Removed from the workspace');
        connection.role = role;
        connection.sendInvalidate('access');
      }),
    );
    for (const view of this.guestViews.values()) view.refreshAll();
    this.recheck();
  }

  private scheduleRecheck(): void {
    if (this.recheckTimer) return;
    this.recheckTimer = setTimeout(() => {
      this.recheckTimer = null;
      this.recheck();
    }, 200);
  }

  /** Drops subscriptions whose user can no longer read the document. */
  recheck(): void {
    for (const connection of this.connections) connection.recheckAccess();
  }

  /** Closes every socket of the user (removed from the workspace). */
  closeUser(userId: string, code: number, reason: string): void {
    for (const connection of [...this.connections]) if (connection.user.id === userId) connection.close(code, reason);
  }

  /** Tells the user's sockets that a subject changed ("notifications"). */
  invalidateUser(userId: string, subject: string): void {
    for (const connection of this.connections) if (connection.user.id === userId) connection.sendInvalidate(subject);
  }

  /** The workspace was deleted: close every socket and drop its documents without storing anything. */
  deleteAll(): void {
    this.deleted = true;
    for (const connection of [...this.connections]) connection.close(4004, 'Workspace deleted');
    this.dispose();
  }

  /** Stops every timer and drops every document (the server is stopping or the workspace is gone). */
  dispose(): void {
    for (const timer of this.unloadTimers.values()) clearTimeout(timer);
    this.unloadTimers.clear();
    if (this.recheckTimer) clearTimeout(this.recheckTimer);
    this.recheckTimer = null;
    for (const view of this.guestViews.values()) view.destroy();
    this.guestViews.clear();
    for (const live of this.docs.values()) live.destroy();
    this.docs.clear();
    this.prepared = null;
    this.checkEmpty();
  }

  /** Waits for pending appends, then compacts the documents that changed (an orderly shutdown). */
  async flush(): Promise<void> {
    await Promise.all(
      [...this.docs.values()].map(async (live) => {
        await live.settle();
        if (live.dirty && !this.deleted) await live.compact();
      }),
    );
  }
}

