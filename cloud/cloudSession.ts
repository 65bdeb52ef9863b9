import type * as Y from 'yjs';
import { Awareness } from 'y-protocols/awareness';
import { Listenable } from '../core/shared/listenable';
import { ancestorChain, atLeast, effectiveLevel, isAccessLevel, type AccessLevel } from '../core/shared/access';
import { avatarColour } from '../core/shared/avatarColour';
import type { DocRegistry } from '../core/storage/registry';
import type { WorkspaceStore } from '../core/workspace/store';
import { errorText, part, type Api } from './api';
import { SyncClient, type SocketLike, type SyncStatus } from './syncClient';
import { readInfo, readNotifications, type ServerNotification, type WorkspaceInfo } from './workspaceInfo';

export const NOT_SAVED_MS = 8000;
export const GONE_MS = 10_000;
/** How long a page waits for the server's copy before it opens on what the device has. */
export const SYNC_WAIT_MS = 5000;
const WORKSPACE_DOC = 'workspace';
export const notSavedMessage = (reason: string): string => `Not saved: ${reason}. Reload the page to see the latest version.`;

export interface Person {
  readonly id: string;
  readonly name: string;
  readonly colour: string;
}

type OnlineTarget = Pick<Window, 'addEventListener' | 'removeEventListener'>;

export interface CloudSessionOptions {
  workspaceId: string;
  user: { id: string; name: string };
  registry: DocRegistry | null;
  api: Api;
  url: string;
  protocols: string[];
  toast(message: string, duration: number): void;
  onlineTarget?: OnlineTarget | null;
  createSocket?(url: string, protocols: string[]): SocketLike;
  /** Starts the application again (after the user's role changed between guest and member). */
  reload?(): void;
}

/** The application's handle on a shared workspace: the sync connection, its info, notifications and presence. */
export class CloudSession extends Listenable {
  readonly workspaceId: string;
  readonly me: Person;
  readonly client: SyncClient;
  info: WorkspaceInfo | null = null;
  notifications: readonly ServerNotification[] = [];
  status: SyncStatus = 'offline';
  /** Document name to the reason the server refused a write to it. */
  readonly refused = new Map<string, string>();
  private readonly awareness = new Map<string, Awareness>();
  private store: WorkspaceStore | null = null;
  private readonly stops: (() => void)[] = [];
  private readonly waiting = new Map<string, (() => void)[]>();
  private closed = false;

  constructor(private readonly options: CloudSessionOptions) {
    super('cloud');
    this.workspaceId = options.workspaceId;
    this.me = Object.freeze({ id: options.user.id, name: options.user.name, colour: avatarColour(options.user.id) });
    this.client = new SyncClient({
      url: options.url,
      protocols: ['tesk', ...options.protocols],
      createSocket: options.createSocket,
      onStatus: (status) => this.onStatus(status),
      onDenied: (name, reason, refusedLocal) => this.onDenied(name, reason, refusedLocal),
      onInvalidate: (subject) => this.onInvalidate(subject),
      onSynced: (name) => this.settle(name),
      onAccessChanged: () => void this.startAfresh(),
    });
    const registry = options.registry;
    if (registry) {
      registry.onOpen = (name, doc, ready) => {
        // The awareness exists from the start, so the page's editor finds it; the sync
        // waits until the stored state is loaded, so that state is not sent as if it were new.
        const presence = this.prepare(name, doc);
        let detach: (() => void) | null = null;
        let gone = false;
        ready.then(
          () => {
            if (!gone && !this.closed) detach = this.client.attach(name, doc, presence.awareness);
          },
          () => {},
        );
        return () => {
          gone = true;
          detach?.();
          presence.stop();
        };
      };
      this.stops.push(() => {
        if (registry.onOpen) registry.onOpen = null;
      });
    }
    const target = options.onlineTarget;
    if (target) {
      const online = () => this.client.reconnectNow();
      const offline = () => this.client.dropConnection();
      target.addEventListener('online', online);
      target.addEventListener('offline', offline);
      this.stops.push(() => {
        target.removeEventListener('online', online);
        target.removeEventListener('offline', offline);
      });
    }
  }

  /**
   * The user became or stopped being a guest: the "workspace" document on this
   * device was the other role's copy (a guest's holds the server's view of it,
   * written under its own client ids). It is dropped, stored records and all,
   * and the application starts again on a fresh copy from the server, so the
   * old one can never reach the real document or clash with the new one.
   */
  private async startAfresh(): Promise<void> {
    try {
      await this.options.registry?.purge([WORKSPACE_DOC]);
    } catch (error) {
      console.warn('[sync] could not drop the workspace copy:', error);
    }
    this.options.reload?.();
  }

  /** Names the user as the store's actor and connects. */
  start(store: WorkspaceStore): void {
    this.store = store;
    store.actor = this.me.id;
    this.client.connect();
  }

  /** Follows a document over the connection; pages also carry an awareness. Returns the detach function. */
  attach(name: string, doc: Y.Doc): () => void {
    const presence = this.prepare(name, doc);
    const detach = this.client.attach(name, doc, presence.awareness);
    return () => {
      detach();
      presence.stop();
    };
  }

  /** A page document's awareness (none for other documents), whose changes notify listeners. */
  private prepare(name: string, doc: Y.Doc): { awareness: Awareness | null; stop: () => void } {
    if (!name.startsWith('page:')) return { awareness: null, stop: () => {} };
    const awareness = new Awareness(doc);
    const changed = () => this.emit();
    awareness.on('change', changed);
    this.awareness.set(name, awareness);
    return {
      awareness,
      stop: () => {
        awareness.off('change', changed);
        if (this.awareness.get(name) === awareness) this.awareness.delete(name);
        awareness.destroy();
        if (!this.closed) this.emit();
      },
    };
  }

  /**
   * Settles once the document has the server's copy, at once when there is no
   * connection to wait for (offline: the stored copy is what there is), and after
   * a few seconds in any case.
   */
  whenSynced(name: string, timeoutMs = SYNC_WAIT_MS): Promise<void> {
    if (this.closed || this.status === 'offline' || !this.client.isAttached(name) || this.client.isSynced(name)) return Promise.resolve();
    return new Promise((resolve) => {
      const timer = setTimeout(done, timeoutMs);
      function done() {
        clearTimeout(timer);
        resolve();
      }
      const list = this.waiting.get(name) ?? [];
      list.push(done);
      this.waiting.set(name, list);
    });
  }

  private settle(name?: string): void {
    const names = name === undefined ? [...this.waiting.keys()] : [name];
    for (const n of names) {
      const list = this.waiting.get(n);
      this.waiting.delete(n);
      list?.forEach((done) => done());
    }
  }

  awarenessFor(name: string): Awareness | null {
    return this.awareness.get(name) ?? null;
  }

  /** The other people on a page document, each once, never me. */
  peopleOn(name: string): Person[] {
    const awareness = this.awareness.get(name);
    if (!awareness) return [];
    const seen = new Map<string, Person>();
    for (const [clientId, state] of awareness.getStates()) {
      if (clientId === awareness.clientID) continue;
      const user = (state as { user?: { id?: unknown; name?: unknown } } | null)?.user;
      if (!user || typeof user.id !== 'string' || user.id === this.me.id || seen.has(user.id)) continue;
      seen.set(user.id, Object.freeze({ id: user.id, name: typeof user.name === 'string' ? user.name : '', colour: avatarColour(user.id) }));
    }
    return [...seen.values()];
  }

  /** Whether a write to the document was refused (its page stays read-only until reload). */
  isRefused(name: string): boolean {
    return this.refused.has(name);
  }

  async refresh(): Promise<void> {
    try {
      this.setInfo(await this.options.api('GET', `/api/workspaces/${part(this.workspaceId)}`));
    } catch {
      // Background refresh: the next change or reconnect tries again.
    }
  }

  /** Takes a workspace info answer from any endpoint that returns one. */
  setInfo(value: unknown): void {
    const info = readInfo(value);
    if (!info || this.closed) return;
    this.info = info;
    this.emit();
  }

  async rename(name: string): Promise<void> {
    try {
      this.setInfo(await this.options.api('PATCH', `/api/workspaces/${part(this.workspaceId)}`, { name }));
    } catch (error) {
      this.options.toast(errorText(error, 'Couldn’t rename the workspace'), 3200);
    }
  }

  async refreshNotifications(): Promise<void> {
    try {
      const list = readNotifications(await this.options.api('GET', `/api/workspaces/${part(this.workspaceId)}/notifications`));
      if (this.closed) return;
      this.notifications = Object.freeze(list);
      this.emit();
    } catch {
      // Background refresh.
    }
  }

  /** Marks notifications read here at once, then tells the server. */
  async markRead(ids: readonly string[] | 'all', read = true): Promise<void> {
    const hit = (n: ServerNotification) => ids === 'all' || ids.includes(n.id);
    this.notifications = Object.freeze(this.notifications.map((n) => (hit(n) && n.read !== read ? Object.freeze({ ...n, read }) : n)));
    this.emit();
    try {
      await this.options.api('POST', `/api/workspaces/${part(this.workspaceId)}/notifications/read`, { ids: ids === 'all' ? 'all' : [...ids], read });
    } catch {
      // The server keeps its view; the next refresh shows it.
    }
  }

  /** The user's level on a page. */
  level(pageId: string): AccessLevel {
    const store = this.store;
    if (!store) return 'none';
    const role = this.info?.role ?? null;
    // The server may note a guest's level on the page record itself.
    const own = store.pages.get(pageId)?.get('access');
    if (role === null) return own === undefined ? 'edit' : isAccessLevel(own) ? own : 'none';
    // A guest's record without that note still follows the access entries the info lists.
    if (role === 'guest' && own !== undefined) return isAccessLevel(own) ? own : 'none';
    const chain = ancestorChain(pageId, (id) => store.getPage(id)?.parentId ?? null);
    return effectiveLevel({ role, userId: this.me.id, chain, entries: this.info?.access ?? [] });
  }

  can(pageId: string, level: AccessLevel): boolean {
    return atLeast(this.level(pageId), level);
  }

  close(): void {
    if (this.closed) return;
    this.closed = true;
    this.settle();
    this.client.close();
    for (const stop of this.stops.splice(0)) stop();
    for (const a of this.awareness.values()) a.destroy();
    this.awareness.clear();
    this.dispose();
  }

  private onStatus(status: SyncStatus): void {
    this.status = status;
    // Without a connection nobody's copy is coming: pages open on the device's.
    if (status === 'offline') this.settle();
    this.emit();
    if (status === 'online') {
      void this.refresh();
      void this.refreshNotifications();
    }
  }

  private onDenied(name: string, reason: string, refusedLocal: boolean): void {
    if (!refusedLocal || this.refused.has(name)) return;
    this.refused.set(name, reason);
    this.options.toast(notSavedMessage(reason), NOT_SAVED_MS);
    this.emit();
  }

  private onInvalidate(subject: string): void {
    if (subject === 'notifications') void this.refreshNotifications();
    else if (subject === 'removed') this.options.toast('You were removed from this workspace.', GONE_MS);
    else if (subject === 'deleted') this.options.toast('This workspace was deleted.', GONE_MS);
    else void this.refresh();
  }
}
