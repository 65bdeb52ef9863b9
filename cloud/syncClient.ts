import * as Y from 'yjs';
import * as awarenessProtocol from 'y-protocols/awareness';
import { decodeFrame, encodeFrame, SYNC_STEP1, SYNC_STEP2, SYNC_UPDATE } from '../core/shared/syncFrames';
import { reconnectDelay } from './backoff';

export type SyncStatus = 'offline' | 'connecting' | 'online';

/** What the client needs of a WebSocket; tests hand in a fake. */
export interface SocketLike {
  binaryType: string;
  readonly readyState: number;
  send(data: Uint8Array): void;
  close(code?: number): void;
  onopen: ((event: unknown) => void) | null;
  onclose: ((event: { code: number }) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onerror: ((event: unknown) => void) | null;
}

const OPEN = 1;
export const CLOSE_REMOVED = 4003;
export const CLOSE_DELETED = 4004;
/** The server closes with this when the user became or stopped being a guest: the "workspace" document they get changes. */
export const CLOSE_ACCESS_CHANGED = 1012;

export interface SyncClientOptions {
  url: string;
  protocols: string[];
  onStatus?(status: SyncStatus): void;
  onDenied?(name: string, reason: string, refusedLocal: boolean): void;
  onInvalidate?(subject: string): void;
  /** A document received the server's answer to its subscription. */
  onSynced?(name: string): void;
  /**
   * The user became or stopped being a guest. With this set the client stops
   * instead of reconnecting: the copy of "workspace" it holds was made for the
   * other role and must not be sent to the server.
   */
  onAccessChanged?(): void;
  createSocket?(url: string, protocols: string[]): SocketLike;
  random?(): number;
  setTimer?(fn: () => void, ms: number): unknown;
  clearTimer?(timer: unknown): void;
}

interface Entry {
  readonly doc: Y.Doc;
  readonly awareness: awarenessProtocol.Awareness | null;
  synced: boolean;
  detach: () => void;
}

/**
 * Keeps any number of documents in step with the server over one socket with
 * the Yjs sync protocol; subscribes them again after each reconnect and
 * reconnects with back-off until closed.
 */
export class SyncClient {
  private socket: SocketLike | null = null;
  private readonly entries = new Map<string, Entry>();
  private retry = 0;
  private timer: unknown = null;
  private closed = false;
  status: SyncStatus = 'offline';

  constructor(private readonly options: SyncClientOptions) {}

  connect(): void {
    this.open();
  }

  isAttached(name: string): boolean {
    return this.entries.has(name);
  }

  /** Whether the named document has had the server's answer since it last subscribed. */
  isSynced(name: string): boolean {
    return this.entries.get(name)?.synced ?? false;
  }

  /** Follows a document (and its awareness) over the connection; returns the detach function. */
  attach(name: string, doc: Y.Doc, awareness: awarenessProtocol.Awareness | null = null): () => void {
    this.entries.get(name)?.detach();
    const onUpdate = (update: Uint8Array, origin: unknown) => {
      if (origin === this) return;
      this.send(encodeFrame({ doc: name, type: 'sync', step: SYNC_UPDATE, data: update }));
      const entry = this.entries.get(name);
      if (entry) entry.synced = false;
    };
    const onAwareness = ({ added, updated, removed }: { added: number[]; updated: number[]; removed: number[] }, origin: unknown) => {
      if (origin === this || !awareness) return;
      const changed = [...added, ...updated, ...removed];
      this.send(encodeFrame({ doc: name, type: 'awareness', data: awarenessProtocol.encodeAwarenessUpdate(awareness, changed) }));
    };
    doc.on('update', onUpdate);
    awareness?.on('update', onAwareness);
    const entry: Entry = {
      doc,
      awareness,
      synced: false,
      detach: () => {
        if (this.entries.get(name) !== entry) return;
        doc.off('update', onUpdate);
        awareness?.off('update', onAwareness);
        this.entries.delete(name);
        if (awareness) {
          // Peers drop the user at once instead of after the awareness timeout.
          awarenessProtocol.removeAwarenessStates(awareness, [doc.clientID], 'local');
          this.send(encodeFrame({ doc: name, type: 'awareness', data: awarenessProtocol.encodeAwarenessUpdate(awareness, [doc.clientID]) }));
        }
        this.send(encodeFrame({ doc: name, type: 'unsubscribe' }));
      },
    };
    this.entries.set(name, entry);
    this.subscribe(name, entry);
    return entry.detach;
  }

  /** The device came back online: reconnect at once. */
  reconnectNow(): void {
    if (this.closed || this.socket) return;
    this.cancelTimer();
    this.retry = 0;
    this.open();
  }

  /** The device went offline: drop the connection now rather than wait for it to time out. */
  dropConnection(): void {
    const socket = this.socket;
    if (!socket) return;
    try {
      socket.close();
    } catch {
      // Closing a broken socket can throw; the close handling below is what counts.
    }
    this.handleClose(socket, 1006);
  }

  /** Stops for good. */
  close(): void {
    this.closed = true;
    this.cancelTimer();
    const socket = this.socket;
    this.socket = null;
    if (socket) {
      socket.onclose = null;
      socket.onmessage = null;
      try {
        socket.close(1000);
      } catch {
        // already closed
      }
    }
    this.setStatus('offline');
  }

  private open(): void {
    if (this.closed) return;
    this.setStatus('connecting');
    let socket: SocketLike;
    try {
      socket = this.options.createSocket
        ? this.options.createSocket(this.options.url, this.options.protocols)
        : (new WebSocket(this.options.url, this.options.protocols) as unknown as SocketLike);
    } catch {
      this.setStatus('offline');
      this.scheduleReconnect();
      return;
    }
    socket.binaryType = 'arraybuffer';
    this.socket = socket;
    socket.onopen = () => {
      if (this.socket !== socket) return;
      this.retry = 0;
      this.setStatus('online');
      for (const [name, entry] of this.entries) this.subscribe(name, entry);
    };
    socket.onclose = (event) => this.handleClose(socket, event.code);
    socket.onerror = () => {};
    socket.onmessage = (event) => {
      if (this.socket !== socket) return;
      // Text messages carry nothing for the client.
      if (event.data instanceof ArrayBuffer) this.receive(new Uint8Array(event.data));
      else if (event.data instanceof Uint8Array) this.receive(event.data);
    };
  }

  private handleClose(socket: SocketLike, code: number): void {
    if (this.socket !== socket) return;
    this.socket = null;
    socket.onopen = socket.onclose = socket.onmessage = null;
    for (const entry of this.entries.values()) {
      entry.synced = false;
      const awareness = entry.awareness;
      if (awareness) {
        const others = [...awareness.getStates().keys()].filter((id) => id !== awareness.clientID);
        if (others.length > 0) awarenessProtocol.removeAwarenessStates(awareness, others, this);
      }
    }
    this.setStatus('offline');
    if (code === CLOSE_ACCESS_CHANGED && this.options.onAccessChanged) {
      this.closed = true;
      this.cancelTimer();
      this.options.onAccessChanged();
      return;
    }
    if (code === CLOSE_REMOVED || code === CLOSE_DELETED) {
      this.closed = true;
      this.cancelTimer();
      this.options.onInvalidate?.(code === CLOSE_REMOVED ? 'removed' : 'deleted');
      return;
    }
    this.scheduleReconnect();
  }

  private scheduleReconnect(): void {
    if (this.closed || this.timer !== null) return;
    const delay = reconnectDelay(this.retry, this.options.random);
    this.retry++;
    const set = this.options.setTimer ?? ((fn: () => void, ms: number) => setTimeout(fn, ms));
    this.timer = set(() => {
      this.timer = null;
      this.open();
    }, delay);
  }

  private cancelTimer(): void {
    if (this.timer === null) return;
    const clear = this.options.clearTimer ?? ((t: unknown) => clearTimeout(t as ReturnType<typeof setTimeout>));
    clear(this.timer);
    this.timer = null;
  }

  private subscribe(name: string, entry: Entry): void {
    this.send(encodeFrame({ doc: name, type: 'sync', step: SYNC_STEP1, data: Y.encodeStateVector(entry.doc) }));
    const awareness = entry.awareness;
    if (awareness && awareness.getLocalState() !== null) {
      this.send(encodeFrame({ doc: name, type: 'awareness', data: awarenessProtocol.encodeAwarenessUpdate(awareness, [awareness.clientID]) }));
    }
  }

  private send(frame: Uint8Array): void {
    const socket = this.socket;
    if (!socket || socket.readyState !== OPEN) return;
    try {
      socket.send(frame);
    } catch {
      // The close event follows; the next subscription makes up for the frame.
    }
  }

  private setStatus(status: SyncStatus): void {
    if (this.status === status) return;
    this.status = status;
    this.options.onStatus?.(status);
  }

  private receive(data: Uint8Array): void {
    const frame = decodeFrame(data);
    if (!frame) return;
    if (frame.type === 'invalidate') return this.options.onInvalidate?.(frame.subject);
    if (frame.type === 'denied') return this.options.onDenied?.(frame.doc, frame.reason, frame.refused);
    if (frame.type === 'access' || frame.type === 'unsubscribe') return;
    const entry = this.entries.get(frame.doc);
    if (!entry) return;
    if (frame.type === 'awareness') {
      if (!entry.awareness) return;
      try {
        awarenessProtocol.applyAwarenessUpdate(entry.awareness, frame.data, this);
      } catch (error) {
        console.warn('[sync] ignored a malformed presence update:', error);
      }
      return;
    }
    if (frame.step === SYNC_STEP1) {
      // The server asks for what it lacks; answering every ask is how offline changes reach it.
      let answer: Uint8Array;
      try {
        answer = Y.encodeStateAsUpdate(entry.doc, frame.data);
      } catch (error) {
        console.warn('[sync] ignored a malformed state vector:', error);
        return;
      }
      this.send(encodeFrame({ doc: frame.doc, type: 'sync', step: SYNC_STEP2, data: answer }));
      return;
    }
    try {
      Y.applyUpdate(entry.doc, frame.data, this);
    } catch (error) {
      console.warn('[sync] skipped an update that did not apply:', error);
    }
    if (frame.step === SYNC_STEP2) {
      entry.synced = true;
      this.options.onSynced?.(frame.doc);
    }
  }
}
