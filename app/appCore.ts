import type * as Y from 'yjs';
import { appendBlocks, contentFragment, readBlocks, scanContent, stripIds } from '../editor/content/blocks';
import type { BlockJson } from '../editor/content/types';
import { automationRunner } from '../databases/automations/runner';
import { installFormulaComputer } from '../databases/compute/install';
import type { MidnightClock } from '../databases/compute/midnight';
import { DatabaseStore } from '../databases/model/store';
import { SearchIndex } from '../search/searchIndex';
import { OffThreadIndex } from '../search/offThreadIndex';
import type { FullTextIndex } from '../search/fullTextIndex';
import type { SearchPort } from '../search/searchProtocol';
import { INDEX_DB } from '../search/storedIndex';
import type { ComponentType } from 'react';
import { viewTypes, type ViewType } from '../databases/model/types';
import type { DatabaseBlockProps, EditorHost } from '../editor/host';
import { setFileServer, setUploadWorkspace } from '../core/files/files';
import type { CloudSession } from '../cloud/cloudSession';
import { prefs } from '../core/prefs/prefs';
import { DeviceInbox } from '../core/reminders/deviceInbox';
import { inOneWindow } from '../core/reminders/oneWindow';
import { browserNotifier, startReminderCheck, type ReminderCheckHost } from '../core/reminders/reminderCheck';
import { navigate, pageAddress } from '../core/prefs/routes';
import { newId, ID_LENGTH } from '../core/shared/newId';
import { toast } from '../core/shared/toast';
import type { StorageProvider } from '../core/storage/provider';
import { DocRegistry, GRACE_MS } from '../core/storage/registry';
import { createUpdateLog, LOCAL_DB_NAME, sharedDbName } from '../core/storage/updateLog';
import type { Page, PageFont } from '../core/workspace/page';
import type { Reminder } from '../core/workspace/reminders';
import { DAY_MS, WorkspaceStore } from '../core/workspace/store';
import { captureVersion } from '../core/history/capture';
import { watchVersions } from '../core/history/watch';
import { VersionStore, type PageVersion, type VersionReason } from '../core/history/versionStore';
import { duplicatePage, pagesFromTemplate, saveAsTemplate, workspaceTemplates } from './duplicate';
import { editorHostFor } from './editorHostFor';
import { AppInbox } from './inbox';
import { CommentDesk } from '../editor/comments/commentDesk';
import { openPage, type OpenPageOptions, type PageEvents, type PageSession } from './openPage';
import { storeEffects } from './effects';
import { startPageWatcher, type StopWatching } from './pageWatcher';
import { TitleSearch } from './titleSearch';
import { restoreVersion, versionContent } from './versions';
import { NESTED_PAGE_BLOCKS, welcomeBlocks } from './welcome';

export const WORKSPACE_DOC = 'workspace';
export const DAMAGE_TOAST_MS = 8000;
export const BACKFILL_DELAY_MS = 1500;
export const BACKUP_CHECK_DELAY_MS = 20_000;
export const BACKUP_CHECK_EVERY_MS = 3_600_000;
export const SCHEDULED_BACKUP_FAILED = "Couldn't save the scheduled backup. Check Settings › Data.";
/** A device that was away does not fire reminders of a shared workspace older than this. */
export const SHARED_OVERDUE_MS = 7 * DAY_MS;
export const WRITE_ERROR_MESSAGE =
  "Couldn't save your latest changes on this device. They stay open here; free some disk space and keep working.";

/** The toast for a document that loaded without some damaged updates. */
export function damageMessage(docName: string): string {
  const name = docName.startsWith('page:') ? 'a page' : docName;
  return `Some saved changes in ${name} were damaged and skipped. Everything else loaded.`;
}

/** The log this product stores a workspace in, reporting damage and failed writes to the user. */
export function defaultProvider(cloud: string | null = null): StorageProvider {
  return createUpdateLog(cloud ? sharedDbName(cloud) : LOCAL_DB_NAME, {
    onDamage: (name) => {
      toast(damageMessage(name), { duration: DAMAGE_TOAST_MS });
    },
    onWriteError: () => {
      toast(WRITE_ERROR_MESSAGE, { duration: DAMAGE_TOAST_MS });
    },
    // Another window restored a backup: show what is stored now.
    onReplaced: () => {
      if (typeof location !== 'undefined') location.reload();
    },
  });
}

export interface AppCoreOptions {
  /** A shared workspace id: it names the storage and, with a signed-in `user`, the sync session. */
  cloud?: string | null;
  /** The signed-in user a shared workspace syncs as. */
  user?: { id: string; name: string } | null;
  /** The font of new pages; the "Font for new pages" preference unless told. */
  newPageFont?: () => PageFont;
  /** The clock of the workspace store. */
  now?: () => number;
  /** The registry's grace period. */
  graceMs?: number;
  /** Test seam for the search index's storage. */
  searchDbName?: string;
  /** Starts the search worker; without one the index runs on this thread. */
  searchWorker?: () => SearchPort;
  /** Where the built index is kept between starts: the default database with a worker, not kept without one unless told. */
  searchIndexDbName?: string;
  /** Test seam for the versions' storage. */
  versionsDbName?: string;
  /** Where the window says it is going away; the global window unless told. */
  pageEvents?: PageEvents | null;
}

/** The one application object of a window: registry, stores, index, and the work that keeps them in step. */
export class AppCore {
  readonly store: WorkspaceStore;
  readonly dbs: DatabaseStore;
  readonly index: FullTextIndex;
  /** The page versions kept on this device. */
  readonly versions: VersionStore;
  /** A shared workspace's session, or null for the workspace on this device. */
  cloud: CloudSession | null = null;
  /** Ticks at local midnight so date-dependent database values move on; views that show dates subscribe. */
  readonly today: MidnightClock;
  /** Page id to the stop function of its watcher. */
  readonly watched = new Map<string, () => void>();
  /** Which reminders of a shared workspace fired on this device, and their items. */
  readonly deviceInbox = new DeviceInbox();
  /** The inbox items kept by the app: the workspace's, and in a shared workspace this device's reminders. */
  readonly inbox: AppInbox;
  /** Whether the comments panel is open, and the comment the user asked to start. */
  readonly commentDesk = new CommentDesk();
  /** The view of an inline database block in editors; the shell sets it, since it draws. */
  databaseBlock: ComponentType<DatabaseBlockProps> | null = null;
  /** Where open pages hear that the window is going away. */
  readonly pageEvents: PageEvents | null | undefined;
  /** Settles when the full-text index has been built after opening. */
  indexed: Promise<void> = Promise.resolve();
  private readonly titles: TitleSearch;
  private readonly newPageFont: () => PageFont;
  private readonly stopComputer: () => void;

  /** Opens the workspace on the given storage (the IndexedDB log unless told), seeds it once and starts building search. */
  static async open(provider?: StorageProvider, options: AppCoreOptions = {}): Promise<AppCore> {
    const registry = new DocRegistry(provider ?? defaultProvider(options.cloud ?? null), options.graceMs ?? GRACE_MS);
    let cloud: CloudSession | null = null;
    // Dropped from the desktop build, which never syncs. Made before any document opens, so it follows every one.
    if (!LOCAL_ONLY && options.cloud && options.user) {
      const { createCloudSession } = await import('../cloud/connect');
      cloud = createCloudSession(options.cloud, options.user, registry);
    }
    // Held for the life of the window: never released.
    const handle = registry.acquire(WORKSPACE_DOC);
    const doc = await handle.ready;
    performance.mark('tesk:workspace');
    // Rare and small: only what a window closing mid-write left behind, stored before the shell reads anything.
    await registry.recoverStashed();
    const app = new AppCore(registry, doc, options);
    if (!LOCAL_ONLY && cloud && options.cloud) {
      const { serverRequest } = await import('../cloud/api');
      app.cloud = cloud;
      setFileServer(serverRequest);
      setUploadWorkspace(options.cloud);
      cloud.start(app.store);
    } else {
      setUploadWorkspace(null);
      await app.seed();
    }
    // The shell paints without waiting for the full-text index: searches answer from titles until it is built.
    app.indexed = app.index.load().catch((error: unknown) => console.warn('[search] building the index failed:', error));
    const expired = app.store.expiredTrash();
    if (expired.length > 0) app.purge(expired).catch((error: unknown) => console.warn('[workspace] purging old Trash failed:', error));
    return app;
  }

  constructor(
    readonly registry: DocRegistry,
    doc: Y.Doc,
    options: AppCoreOptions = {},
  ) {
    this.store = new WorkspaceStore(doc, { now: options.now });
    this.dbs = new DatabaseStore(this.store, this.effects());
    this.dbs.setAutomationRunner(automationRunner());
    const computer = installFormulaComputer(this.dbs);
    this.today = computer.clock;
    this.stopComputer = computer.dispose;
    this.index = searchIndexFor(this.store, registry, options);
    this.titles = new TitleSearch(this.store);
    this.versions = new VersionStore(options.versionsDbName);
    this.newPageFont = options.newPageFont ?? (() => prefs.get().defaultFont);
    this.pageEvents = options.pageEvents;
    this.inbox = new AppInbox(this.store, this.deviceInbox, () => this.cloud?.workspaceId ?? null);
  }

  /** Makes the first-run pages, once per workspace and never when it already has pages. */
  async seed(): Promise<void> {
    const { store } = this;
    if (store.isSeeded() || store.allPages().length > 0) return;
    store.markSeeded();
    const welcome = store.createPage({ title: 'Getting started', icon: '👋' });
    const nested = store.createPage({ title: 'A nested page', icon: '📄', parentId: welcome.id });
    await this.registry.with(`page:${nested.id}`, (doc) => appendBlocks(contentFragment(doc), NESTED_PAGE_BLOCKS));
    await this.registry.with(`page:${welcome.id}`, (doc) => appendBlocks(contentFragment(doc), welcomeBlocks(nested.id)));
    store.setLinks(welcome.id, [nested.id]);
    const latest = Math.max(0, ...store.allPages().map((p) => p.updatedAt));
    store.updatePage(welcome.id, { updatedAt: latest + 1 }, { touch: false });
  }

  /** A new page under the parent (null for top level), after `afterId` when given; returns its id. */
  createPage(parentId: string | null, title = '', afterId?: string | null): string {
    const page = this.store.createPage({ parentId, title, afterId });
    const font = this.newPageFont();
    if (font !== 'default') this.store.updatePage(page.id, { font }, { touch: false });
    return page.id;
  }

  /** Moves pages and their dependants to Trash; returns every affected id (for Undo). */
  trashPages(ids: readonly string[]): string[] {
    return this.store.deletePages(ids);
  }

  /** Deletes pages and their subtrees for good, with their content documents; returns the removed ids. */
  async purge(ids: readonly string[]): Promise<string[]> {
    const removed = this.store.purgePages(ids);
    if (removed.length === 0) return removed;
    this.dbs.purgeHosted(removed);
    this.index.forget(removed);
    for (const id of removed) {
      this.watched.get(id)?.();
      this.watched.delete(id);
    }
    await this.registry.purge(removed.map((id) => `page:${id}`));
    await this.versions.deleteFor(removed).catch((error: unknown) => console.warn('[history] deleting versions of purged pages failed:', error));
    return removed;
  }

  /** Appends a copy of one page's blocks to another, with fresh block and mention ids, and stores the links. */
  async copyContent(sourceId: string, targetId: string): Promise<void> {
    const blocks = await this.registry.with(`page:${sourceId}`, (doc) => readBlocks(contentFragment(doc)));
    if (blocks.length === 0) return;
    const copies = copyBlocks(blocks);
    await this.registry.with(`page:${targetId}`, (doc) => {
      const fragment = contentFragment(doc);
      appendBlocks(fragment, copies);
      const refs = scanContent(fragment);
      this.store.transact(() => {
        this.store.setLinks(targetId, refs.links);
        this.store.syncReminders(targetId, refs.reminders);
      });
    });
  }

  /** Copies a page with its subtree right after it, titled "… (copy)"; returns the copy's id. */
  duplicatePage(pageId: string): Promise<string> {
    return duplicatePage(this, pageId);
  }

  /** Saves the page and its subtree as a workspace template; returns the template's id. */
  saveAsTemplate(pageId: string): Promise<string> {
    return saveAsTemplate(this, pageId);
  }

  /** Makes pages from a workspace template under the parent; returns the new page's id. */
  useTemplate(templateId: string, parentId: string | null): Promise<string> {
    return pagesFromTemplate(this, templateId, parentId);
  }

  /** The workspace templates, newest first. */
  workspaceTemplates(): Page[] {
    return workspaceTemplates(this.store);
  }

  /** Title search for pickers: fuzzy matches best first, or the most recently edited for an empty query. */
  search(query: string, count = 20): Page[] {
    return this.titles.search(query, count);
  }

  /**
   * Opens a page for its view, of whatever kind: its document, its store, and
   * everything that keeps the workspace in step with it, released by `close`.
   */
  openPage(pageId: string, options: OpenPageOptions = {}): PageSession {
    return openPage(this, pageId, options);
  }

  /** Starts keeping the store in step with an open page's content and capturing its versions; returns the stop function. */
  watchPage(pageId: string, doc: Y.Doc): StopWatching {
    this.watched.get(pageId)?.();
    const stopVersions = this.watchVersions(pageId, doc);
    const stopWatcher = startPageWatcher(
      {
        store: this.store,
        setText: (id, text) => this.index.setText(id, text),
        syncInlinePresence: (id, databaseIds) => this.dbs.syncInlinePresence(id, databaseIds),
      },
      pageId,
      doc,
    );
    const stop = () => {
      void stopVersions();
      stopWatcher();
      if (this.watched.get(pageId) === stop) this.watched.delete(pageId);
    };
    this.watched.set(pageId, stop);
    return Object.assign(stop, { flush: stopWatcher.flush });
  }

  /**
   * Starts capturing versions of an open page; the stop function takes a last
   * version when the page was edited, and its promise settles when saving has.
   */
  watchVersions(pageId: string, doc: Y.Doc): () => Promise<void> {
    return watchVersions(doc, {
      hasVersion: async () => (await this.versions.latest(pageId)) !== null,
      capture: (reason) => this.captureVersion(pageId, doc, reason),
    });
  }

  /** Saves the page document as a version unless nothing changed; null when skipped. */
  async captureVersion(pageId: string, doc: Y.Doc, reason: VersionReason): Promise<PageVersion | null> {
    // A page purged meanwhile (its watcher stops as it goes) keeps no history.
    const page = this.store.getPage(pageId);
    if (!page) return null;
    return captureVersion({ versions: this.versions, content: versionContent, now: () => this.store.now() }, pageId, doc, page.title, reason);
  }

  /** Puts a saved version's content back into the page, keeping the current state as a version first. */
  restoreVersion(pageId: string, version: PageVersion): Promise<void> {
    return restoreVersion(
      {
        registry: this.registry,
        store: this.store,
        setText: (id, text) => this.index.setText(id, text),
        keepCurrent: (id, doc) => this.captureVersion(id, doc, 'restore'),
      },
      pageId,
      version,
    );
  }

  /**
   * Starts the reminder check: due reminders fire into the inbox with a toast
   * and a desktop notification. In a shared workspace each device fires for
   * itself into its own inbox, and only one window of the device checks at a
   * time, so two windows never fire one reminder twice.
   */
  startReminders(): () => void {
    const { store } = this;
    const announce: Pick<ReminderCheckHost, 'pageTitle' | 'toast' | 'notifyDesktop'> = {
      pageTitle: (id) => store.getPage(id)?.title ?? '',
      toast: (message, duration) => toast(message, { duration }),
      notifyDesktop: browserNotifier((id) => navigate(pageAddress(id))),
    };
    const shared = this.cloud?.workspaceId ?? null;
    if (!shared) return startReminderCheck({ ...announce, due: () => store.dueReminders(), fire: (reminder) => store.fireReminder(reminder.id) });
    return inOneWindow(`tesk-reminders-${shared}`, () =>
      startReminderCheck({
        ...announce,
        due: () => this.dueSharedReminders(shared),
        // Read again at firing: another window may have fired it since the list was made.
        fire: (r) =>
          this.deviceInbox.fired(shared, r.id, r.at) ? undefined : this.deviceInbox.fire(shared, r.id, r.at, r.pageId, r.label, store.now(), r.context),
      }),
    );
  }

  /**
   * The reminders of a shared workspace this device should fire: due, on a
   * live page, not fired here for that same time, and under 7 days overdue.
   */
  dueSharedReminders(workspaceId: string, now: number = this.store.now()): Reminder[] {
    return this.store
      .allReminders()
      .filter(
        (r) =>
          r.at <= now &&
          now - r.at < SHARED_OVERDUE_MS &&
          this.store.getPage(r.pageId)?.deletedAt === null &&
          !this.deviceInbox.fired(workspaceId, r.id, r.at),
      )
      .sort((a, b) => a.at - b.at || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  }

  /** Starts the background timers; returns the function that cancels them. */
  startBackground(): () => void {
    const backfill = setTimeout(() => {
      this.index.backfill().catch((error: unknown) => console.warn('[search] backfill failed:', error));
    }, BACKFILL_DELAY_MS);
    let hourly: ReturnType<typeof setInterval> | null = null;
    const checkBackup = () => {
      // The zip writer loads with the first check, 20 s in, never before the first paint.
      import('../core/backups/backups')
        .then(({ scheduledBackup }) => scheduledBackup(this, this.store.now()))
        .then(
        (saved) => {
          if (saved) console.info('[backup] scheduled backup saved');
        },
        (error: unknown) => {
          // "lastBackupAt" did not move, so the next hourly check tries again.
          console.warn('[backup] the scheduled backup failed:', error);
          toast(SCHEDULED_BACKUP_FAILED);
        },
      );
    };
    const firstBackup = setTimeout(() => {
      checkBackup();
      hourly = setInterval(checkBackup, BACKUP_CHECK_EVERY_MS);
    }, BACKUP_CHECK_DELAY_MS);
    return () => {
      clearTimeout(backfill);
      clearTimeout(firstBackup);
      if (hourly !== null) clearInterval(hourly);
    };
  }

  /** The editor host of one page. */
  hostFor(pageId: string): EditorHost {
    return editorHostFor(
      {
        store: this.store,
        registry: this.registry,
        search: (query, count) => this.search(query, count),
        createPage: (parentId, title) => this.createPage(parentId, title),
        createDatabase: (options) => {
          const view = viewTypes.includes(options.view as ViewType) ? (options.view as ViewType) : 'table';
          return this.dbs.create({ ...options, view });
        },
        databaseBlock: this.databaseBlock,
        commentDesk: this.commentDesk,
        cloud: this.cloud,
      },
      pageId,
    );
  }

  /** Stops the work this object started on its own (the database clock); the window normally never does. */
  dispose(): void {
    this.stopComputer();
    for (const stop of [...this.watched.values()]) stop();
  }

  /** Effects for the database store. */
  effects() {
    return storeEffects(
      this.store,
      (from, to) => this.copyContent(from, to),
      () => this.cloud,
    );
  }
}

/**
 * Blocks ready to append elsewhere: without block ids (the editor gives fresh
 * ones) and with a fresh id for every mention, so each copy keeps its own reminders.
 */
export function copyBlocks(blocks: readonly BlockJson[]): BlockJson[] {
  const fresh = (copies: BlockJson[]): BlockJson[] =>
    copies.map((copy) => {
      if (copy.type === 'mention') copy.attrs = { ...copy.attrs, mentionId: newId(ID_LENGTH.mention) };
      if (copy.content) copy.content = fresh(copy.content);
      return copy;
    });
  return fresh(stripIds(blocks));
}

/** The full-text index: in the search worker when one can be started, else on this thread. */
function searchIndexFor(store: WorkspaceStore, registry: DocRegistry, options: AppCoreOptions): FullTextIndex {
  const dbName = options.searchDbName || undefined;
  // the texts are shared by the workspaces on the device, a built index is not: it is kept under the workspace's storage name
  const indexKey = options.cloud ? sharedDbName(options.cloud) : LOCAL_DB_NAME;
  if (options.searchWorker !== undefined) {
    return new OffThreadIndex(store, registry, { connect: options.searchWorker, dbName, indexDbName: options.searchIndexDbName ?? INDEX_DB, indexKey });
  }
  return new SearchIndex(store, registry, { dbName, indexDbName: options.searchIndexDbName, indexKey });
}
