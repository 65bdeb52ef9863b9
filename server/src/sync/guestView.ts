/**
 * What a guest receives as the "workspace" document: a server-held Y.Doc
 * holding only the records of pages the guest can open, the schemas of the
 * databases those pages host, their reminders, and the workspace info (name,
 * seeded flag). It follows the real document with ordinary sets and deletes
 * of the records that changed, so the guest's client gets small updates and
 * records that leave the guest's view are deleted from it.
 *
 * Why not a fixed client id: a projection updated incrementally has a history
 * that depends on which states its process saw, so two processes (or one
 * process before and after a restart) would write different items under the
 * same id and corrupt the guest's copy. Each projection writes under its own
 * fresh random id instead (Yjs re-rolls it should an absorbed update use it),
 * and absorbs whatever the guest's client already holds (its answer to the
 * server's step 1: earlier projections' items, its own refused edits), then
 * reconciles the result to the current view. Stale records from an earlier
 * projection are so overwritten or deleted, never left beside the new ones.
 *
 * The ids are drawn below PROJECTION_ID_LIMIT, under nearly every real
 * client's random 32-bit id: should a guest's client later be made a member
 * and send its copy to the real document, the view's records lose every
 * concurrent race on their keys (Yjs orders such items by client id), so
 * they can neither replace nor delete a real record.
 */
import * as Y from 'yjs';
import { equalityDeep } from 'lib0/function';
import { readPage } from '../../../core/workspace/page';
import { encodeFrame, SYNC_UPDATE } from '../../../core/shared/syncFrames';
import type { Peer } from './liveDoc';

/** The workspace document's roots a guest receives; every other root (the inbox among them) stays out. */
export const GUEST_ROOTS = ['info', 'pages', 'databases', 'reminders'] as const;
type Root = (typeof GUEST_ROOTS)[number];

/** The projection's client ids lie in [1, PROJECTION_ID_LIMIT). */
export const PROJECTION_ID_LIMIT = 2 ** 20;

/** A projection client id that no client in `taken` uses. */
function projectionId(taken: { has(id: number): boolean }): number {
  for (;;) {
    const id = 1 + Math.floor(Math.random() * (PROJECTION_ID_LIMIT - 1));
    if (!taken.has(id)) return id;
  }
}

/** The origin of the projection's own reconciling writes. */
const PROJECTION_ORIGIN = Symbol('projection');

export interface GuestViewOptions {
  /** The real workspace document (loaded). */
  readonly source: Y.Doc;
  /** Whether the guest can open the page (level at least "view"). */
  readonly canOpen: (pageId: string) => boolean;
}

export class GuestView {
  readonly doc = new Y.Doc({ guid: 'workspace' });
  readonly subscribers = new Set<Peer>();
  private readonly stopObserving: () => void;
  private destroyed = false;

  constructor(private readonly options: GuestViewOptions) {
    this.doc.clientID = projectionId(new Set());
    this.doc.on('update', (update: Uint8Array, origin: unknown) => {
      const frame = encodeFrame({ doc: 'workspace', type: 'sync', step: SYNC_UPDATE, data: update });
      for (const peer of this.subscribers) if (peer !== origin) peer.send(frame);
    });
    const disposers = GUEST_ROOTS.map((root) => {
      const map = options.source.getMap<unknown>(root);
      const observer = (events: Array<Y.YEvent<Y.AbstractType<unknown>>>) => this.sourceChanged(root, events);
      map.observeDeep(observer);
      return () => map.unobserveDeep(observer);
    });
    this.stopObserving = () => disposers.forEach((dispose) => dispose());
    this.refreshAll();
  }

  /** Whether the record `key` of `root` in the real document belongs in the view. */
  private visible(root: Root, key: string): boolean {
    const value = this.options.source.getMap<unknown>(root).get(key);
    if (value === undefined) return false;
    switch (root) {
      case 'info':
        return true;
      case 'pages':
        return readPage(key, value) !== null && this.options.canOpen(key);
      case 'databases': {
        const host = value instanceof Y.Map ? value.get('hostPageId') : undefined;
        return typeof host === 'string' && host !== '' && this.options.canOpen(host);
      }
      case 'reminders': {
        const pageId = isRecord(value) ? value.pageId : undefined;
        return typeof pageId === 'string' && pageId !== '' && this.options.canOpen(pageId);
      }
    }
  }

  private sourceChanged(root: Root, events: Array<Y.YEvent<Y.AbstractType<unknown>>>): void {
    if (this.destroyed) return;
    // A page added, removed or moved can change who sees the pages below it, their databases and reminders.
    const structural =
      root === 'pages' && events.some((event) => event.path.length === 0 || (event instanceof Y.YMapEvent && event.keysChanged.has('parentId')));
    if (structural) return this.refreshAll();
    const keys = new Set<string>();
    for (const event of events) {
      if (event.path.length > 0) keys.add(String(event.path[0]));
      else if (event instanceof Y.YMapEvent) for (const key of event.keysChanged) keys.add(key);
    }
    this.refresh(root, keys);
  }

  /** Brings every record of every root up to date (access changed, or the client's state was absorbed). */
  refreshAll(): void {
    if (this.destroyed) return;
    this.doc.transact(() => {
      for (const root of GUEST_ROOTS) {
        const keys = new Set([...this.options.source.getMap<unknown>(root).keys(), ...this.doc.getMap<unknown>(root).keys()]);
        this.reconcile(root, keys);
      }
    }, PROJECTION_ORIGIN);
  }

  private refresh(root: Root, keys: ReadonlySet<string>): void {
    if (keys.size) this.doc.transact(() => this.reconcile(root, keys), PROJECTION_ORIGIN);
  }

  private reconcile(root: Root, keys: Iterable<string>): void {
    const source = this.options.source.getMap<unknown>(root);
    const target = this.doc.getMap<unknown>(root);
    for (const key of keys) {
      if (this.visible(root, key)) syncEntry(target, key, source.get(key));
      else if (target.has(key)) target.delete(key);
    }
  }

  /**
   * Takes in what the guest's client holds (its step 2), then reconciles, so
   * whatever it holds that the view does not is overwritten or deleted.
   * `origin` is the sender, which is not sent its own state back.
   */
  absorb(update: Uint8Array, origin: Peer): void {
    if (this.destroyed) return;
    const before = this.doc.clientID;
    Y.applyUpdate(this.doc, update, origin);
    // Yjs moves to a random id when an update uses ours; keep it in the projection's range.
    if (this.doc.clientID !== before) this.doc.clientID = projectionId(this.doc.store.clients);
    this.refreshAll();
  }

  destroy(): void {
    if (this.destroyed) return;
    this.destroyed = true;
    this.stopObserving();
    this.subscribers.clear();
    this.doc.destroy();
  }
}

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

/** Makes `target[key]` hold what `value` holds, writing only the fields that differ. */
function syncEntry(target: Y.Map<unknown>, key: string, value: unknown): void {
  const current = target.get(key);
  if (value instanceof Y.Map && current instanceof Y.Map) {
    for (const field of new Set([...value.keys(), ...current.keys()])) {
      if (value.has(field)) syncEntry(current, field, value.get(field));
      else current.delete(field);
    }
    return;
  }
  if (target.has(key) && sameValue(current, value)) return;
  target.set(key, copyValue(value));
}

function sameValue(a: unknown, b: unknown): boolean {
  const aShared = a instanceof Y.AbstractType;
  const bShared = b instanceof Y.AbstractType;
  if (aShared || bShared) {
    return aShared && bShared && a.constructor === b.constructor && equalityDeep(a.toJSON(), b.toJSON());
  }
  return equalityDeep(a, b);
}

/** A fresh copy of a value of the real document, to be written into the view. */
function copyValue(value: unknown): unknown {
  if (value instanceof Y.Map) {
    const copy = new Y.Map<unknown>();
    value.forEach((entry, key) => copy.set(key, copyValue(entry)));
    return copy;
  }
  if (value instanceof Y.Array) {
    const copy = new Y.Array<unknown>();
    copy.push(value.toArray().map(copyValue));
    return copy;
  }
  if (value instanceof Y.Text) {
    const copy = new Y.Text();
    copy.applyDelta(value.toDelta());
    return copy;
  }
  // The workspace document holds no other shared types; anything else travels as its plain form.
  if (value instanceof Y.AbstractType) return value.toJSON();
  return value;
}
