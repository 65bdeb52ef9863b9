/**
 * One document of one workspace as the server holds it while someone follows
 * it: the Yjs document loaded from the update log, its awareness, and the set
 * of sockets subscribed to it. Accepted updates are stored first and applied
 * and relayed only once stored, so whatever a peer has seen from the server
 * survives the server being killed.
 */
import * as awarenessProtocol from 'y-protocols/awareness';
import * as Y from 'yjs';
import { WorkspaceGoneError, type Storage } from '../storage/types';
import type { SyncBus } from './bus';
import { encodeFrame, SYNC_UPDATE } from '../../../core/shared/syncFrames';
import { filterAwareness, MAX_PRESENCE_STATE, splitAwareness } from './awarenessEntries';

/** A subscriber: whatever can be sent frames (a socket's connection). */
export interface Peer {
  send(bytes: Uint8Array): void;
  /** The update the peer sent could not be stored; it should reconnect and sync again. */
  storageFailed(): void;
}

export interface LiveDocOptions {
  readonly storage: Storage;
  readonly bus: SyncBus;
  readonly workspaceId: string;
  readonly name: string;
  /** Compact the stored log after this many appends. */
  readonly compactAfter: number;
}

/** The origin of updates that came from another server process. */
export const BUS_ORIGIN = Symbol('bus');
const LOAD_ORIGIN = Symbol('load');

// NOTIFY payloads are capped at 8000 bytes; base64 and the JSON around it leave room for updates of about 5 KB.
const BUS_UPDATE_LIMIT = 5000;

export class LiveDoc {
  readonly doc: Y.Doc;
  readonly awareness: awarenessProtocol.Awareness;
  readonly subscribers = new Set<Peer>();
  /** Completes when stored data is applied; rejects when storage could not be read. */
  readonly ready: Promise<void>;
  private queue: Array<{ update: Uint8Array; origin: Peer }> = [];
  private draining: Promise<void> | null = null;
  private remoteWhileLoading: Array<() => Promise<void>> | null = [];
  private appendsSinceCompaction = 0;
  private compacting: Promise<void> | null = null;
  private destroyed = false;
  /** Which subscriber set each awareness client's state, so one socket cannot speak for another's. */
  private readonly awarenessOwners = new Map<number, Peer>();

  constructor(private readonly options: LiveDocOptions) {
    this.doc = new Y.Doc({ guid: options.name });
    this.awareness = new awarenessProtocol.Awareness(this.doc);
    this.awareness.setLocalState(null);
    this.doc.on('update', (update: Uint8Array, origin: unknown) => {
      if (origin === LOAD_ORIGIN) return;
      const frame = encodeFrame({ doc: options.name, type: 'sync', step: SYNC_UPDATE, data: update });
      for (const peer of this.subscribers) if (peer !== origin) peer.send(frame);
    });
    this.awareness.on('update', (change: AwarenessChange, origin: unknown) => this.relayAwareness(change, origin));
    this.ready = this.load();
    this.ready.catch(() => {}); // callers that need it await it; an unread failure must not crash the process
  }

  get name(): string {
    return this.options.name;
  }

  /** Whether appends are still being stored. */
  get busy(): boolean {
    return this.queue.length > 0 || this.draining !== null || this.compacting !== null;
  }

  private async load(): Promise<void> {
    const { storage, workspaceId, name, compactAfter } = this.options;
    const records = await storage.loadUpdates(workspaceId, name);
    let skipped = 0;
    Y.transact(
      this.doc,
      () => {
        for (const record of records) {
          try {
            Y.applyUpdate(this.doc, record.update, LOAD_ORIGIN);
          } catch {
            skipped++;
          }
        }
      },
      LOAD_ORIGIN,
    );
    if (skipped) console.warn(`[sync] skipped ${skipped} damaged update(s) in "${name}"`);
    const waiting = this.remoteWhileLoading ?? [];
    this.remoteWhileLoading = null;
    for (const apply of waiting) await apply();
    if (skipped || records.length > compactAfter) void this.compact();
  }

  /**
   * Queues a peer's update: it is stored, then applied (relaying it to the
   * other subscribers). Updates are stored in arrival order; several that
   * arrive while one is being stored go into one record.
   */
  accept(update: Uint8Array, origin: Peer): void {
    this.queue.push({ update, origin });
    this.kick();
  }

  private kick(): void {
    if (this.draining || this.destroyed) return;
    this.draining = this.drain().finally(() => {
      this.draining = null;
      if (this.queue.length) this.kick();
    });
  }

  private async drain(): Promise<void> {
    const { storage, bus, workspaceId, name, compactAfter } = this.options;
    await this.ready.catch(() => {});
    while (this.queue.length && !this.destroyed) {
      // One turn of the event loop lets frames already on the sockets join this batch: with a synchronous
      // store (SQLite), nothing is read while a write runs, so without it every update would be its own write.
      await new Promise((resolve) => setImmediate(resolve));
      // The workspace may have been deleted meanwhile: nothing more is stored for it.
      if (this.destroyed) return;
      const batch = this.queue.splice(0, 256);
      const merged = batch.length === 1 ? batch[0].update : Y.mergeUpdates(batch.map((entry) => entry.update));
      let seq: number;
      try {
        seq = await storage.appendUpdate(workspaceId, name, merged);
      } catch (error) {
        // A workspace deleted while its update was being stored: its sockets are closing with 4004.
        if (error instanceof WorkspaceGoneError) {
          this.queue = [];
          return;
        }
        console.error(`[sync] could not store an update of "${name}":`, error);
        for (const origin of new Set(batch.map((entry) => entry.origin))) origin.storageFailed();
        continue;
      }
      for (const { update, origin } of batch) {
        try {
          Y.applyUpdate(this.doc, update, origin);
        } catch (error) {
          console.warn(`[sync] an update of "${name}" could not be applied:`, error);
        }
      }
      void bus
        .publish({ kind: 'update', workspaceId, docName: name, seq, update: merged.length <= BUS_UPDATE_LIMIT ? merged : undefined })
        .catch((error) => console.warn('[sync] could not announce an update:', error));
      this.appendsSinceCompaction++;
      if (this.appendsSinceCompaction >= compactAfter) void this.compact();
    }
  }

  private relayAwareness({ added, updated, removed }: AwarenessChange, origin: unknown): void {
    if (this.destroyed) return;
    if (isPeer(origin)) for (const id of [...added, ...updated]) this.awarenessOwners.set(id, origin);
    for (const id of removed) this.awarenessOwners.delete(id);
    const changed = [...added, ...updated, ...removed];
    if (!changed.length) return;
    const update = awarenessProtocol.encodeAwarenessUpdate(this.awareness, changed);
    const frame = encodeFrame({ doc: this.options.name, type: 'awareness', data: update });
    for (const peer of this.subscribers) if (peer !== origin) peer.send(frame);
    if (origin !== BUS_ORIGIN) {
      const { workspaceId, name } = this.options;
      // In parts that each fit one bus message, however many people changed at once.
      for (const part of splitAwareness(update, BUS_UPDATE_LIMIT)) {
        void this.options.bus
          .publish({ kind: 'awareness', workspaceId, docName: name, update: part })
          .catch((error) => console.warn('[sync] could not announce presence:', error));
      }
    }
  }

  /** Applies a peer's awareness update, dropping entries for clients another peer speaks for. */
  applyPeerAwareness(peer: Peer, data: Uint8Array): void {
    const allowed = filterAwareness(data, (clientId, state) => {
      const owner = this.awarenessOwners.get(clientId);
      // Presence is a name and a caret; a state past the limit would not cross to other processes either.
      return (!owner || owner === peer) && state.length <= MAX_PRESENCE_STATE;
    });
    if (allowed) awarenessProtocol.applyAwarenessUpdate(this.awareness, allowed, peer);
  }

  /** Applies another process's awareness update. */
  applyRemoteAwareness(data: Uint8Array): void {
    if (this.destroyed) return;
    try {
      awarenessProtocol.applyAwarenessUpdate(this.awareness, data, BUS_ORIGIN);
    } catch (error) {
      console.warn('[sync] a relayed presence update could not be applied:', error);
    }
  }

  /** The awareness frame with every known state, for a new subscriber; null when nobody is present. */
  awarenessSnapshot(): Uint8Array | null {
    const clients = [...this.awareness.getStates().keys()];
    if (!clients.length) return null;
    return encodeFrame({ doc: this.options.name, type: 'awareness', data: awarenessProtocol.encodeAwarenessUpdate(this.awareness, clients) });
  }

  /** Drops a subscriber and removes the presence it set, telling everyone else. */
  removeSubscriber(peer: Peer): void {
    this.subscribers.delete(peer);
    const owned = [...this.awarenessOwners].filter(([, owner]) => owner === peer).map(([id]) => id);
    if (owned.length && !this.destroyed) awarenessProtocol.removeAwarenessStates(this.awareness, owned, 'unsubscribed');
  }

  /** Applies an update another process stored (`update` absent: read records from `seq` on from storage). */
  applyRemote(seq: number, update: Uint8Array | undefined): void {
    const apply = async () => {
      if (this.destroyed) return;
      const updates = update
        ? [update]
        : (await this.options.storage.loadUpdates(this.options.workspaceId, this.options.name))
            .filter((record) => record.seq >= seq)
            .map((record) => record.update);
      for (const u of updates) {
        try {
          Y.applyUpdate(this.doc, u, BUS_ORIGIN);
        } catch (error) {
          console.warn(`[sync] a relayed update of "${this.options.name}" could not be applied:`, error);
        }
      }
    };
    if (this.remoteWhileLoading) this.remoteWhileLoading.push(apply);
    else void apply().catch((error) => console.warn('[sync] could not read a relayed update:', error));
  }

  /**
   * Replaces the stored records by one. It merges what storage holds, not the
   * document in memory, so records another process appended meanwhile are
   * either merged or kept, never lost.
   */
  compact(): Promise<void> {
    if (this.compacting) return this.compacting;
    this.appendsSinceCompaction = 0;
    this.compacting = compactStored(this.options.storage, this.options.workspaceId, this.options.name)
      .catch((error) => console.warn(`[sync] could not compact "${this.options.name}":`, error))
      .finally(() => {
        this.compacting = null;
      });
    return this.compacting;
  }

  /** Whether the document holds nothing at all. */
  get isEmpty(): boolean {
    return this.doc.store.clients.size === 0;
  }

  /** Whether anything was appended since the last compaction. */
  get dirty(): boolean {
    return this.appendsSinceCompaction > 0;
  }

  /** Waits for pending appends and compaction to settle. */
  async settle(): Promise<void> {
    while (this.draining || this.compacting) {
      await this.draining;
      await this.compacting;
    }
  }

  destroy(): void {
    this.destroyed = true;
    this.subscribers.clear();
    this.awareness.destroy();
    this.doc.destroy();
  }
}

/** Merges a document's stored records into one, deleting only the records that were merged. */
export async function compactStored(storage: Storage, workspaceId: string, name: string): Promise<void> {
  const records = await storage.loadUpdates(workspaceId, name);
  if (records.length < 2) return;
  const doc = new Y.Doc();
  let skipped = 0;
  Y.transact(doc, () => {
    for (const record of records) {
      try {
        Y.applyUpdate(doc, record.update);
      } catch {
        skipped++;
      }
    }
  });
  const upToSeq = records.reduce((max, record) => Math.max(max, record.seq), 0);
  // Damaged records are dropped here, as the app's own log does; the rest are kept in the merged record.
  if (skipped) console.warn(`[sync] dropped ${skipped} damaged update(s) of "${name}" while compacting`);
  await storage.compactUpdates(workspaceId, name, Y.encodeStateAsUpdate(doc), upToSeq);
  doc.destroy();
}

interface AwarenessChange {
  added: number[];
  updated: number[];
  removed: number[];
}

const isPeer = (value: unknown): value is Peer =>
  typeof value === 'object' && value !== null && typeof (value as Peer).send === 'function' && typeof (value as Peer).storageFailed === 'function';
