/**
 * A plain protocol peer for tests and benchmarks: one socket to
 * "/sync/{workspaceId}" multiplexing Yjs documents with the sync and
 * awareness protocols, as the app's client does, and recording every
 * denied, invalidate and close the server sends.
 */
import * as awarenessProtocol from 'y-protocols/awareness';
import * as Y from 'yjs';
import { WebSocket } from 'ws';
import { decodeFrame, encodeFrame, SYNC_STEP1, SYNC_STEP2, SYNC_UPDATE } from '../../../../core/shared/syncFrames';

interface Entry {
  readonly doc: Y.Doc;
  readonly awareness: awarenessProtocol.Awareness | null;
  synced: boolean;
  readonly detach: () => void;
}

export interface ClientOptions {
  /** The bearer token, offered as "tesk.{token}" beside "tesk". */
  readonly token?: string;
  readonly headers?: Record<string, string>;
}

export class SyncTestClient {
  readonly entries = new Map<string, Entry>();
  readonly denied: Array<{ doc: string; reason: string; refused: boolean }> = [];
  readonly invalidations: string[] = [];
  readonly accessFrames: Array<{ doc: string; level: string }> = [];
  /** Resolves with the close code and reason when the socket closes. */
  readonly closed: Promise<{ code: number; reason: string }>;
  private waiters = new Set<() => void>();

  private constructor(readonly socket: WebSocket) {
    socket.binaryType = 'nodebuffer';
    socket.on('message', (data: Buffer, isBinary: boolean) => {
      if (isBinary) this.receive(new Uint8Array(data.buffer, data.byteOffset, data.byteLength));
      this.notify();
    });
    this.closed = new Promise((resolve) =>
      socket.on('close', (code, reason) => {
        resolve({ code, reason: reason.toString() });
        this.notify();
      }),
    );
  }

  /** Opens a socket; rejects with the HTTP status when the upgrade is refused. */
  static connect(url: string, options: ClientOptions = {}): Promise<SyncTestClient> {
    const protocols = ['tesk', ...(options.token ? [`tesk.${options.token}`] : [])];
    const socket = new WebSocket(url, protocols, { headers: options.headers, perMessageDeflate: false });
    return new Promise((resolve, reject) => {
      socket.once('open', () => resolve(new SyncTestClient(socket)));
      socket.once('unexpected-response', (_req, res) => {
        reject(Object.assign(new Error(`refused with ${res.statusCode}`), { status: res.statusCode }));
        socket.terminate();
      });
      socket.once('error', reject);
    });
  }

  get protocol(): string {
    return this.socket.protocol;
  }

  send(bytes: Uint8Array): void {
    if (this.socket.readyState === WebSocket.OPEN) this.socket.send(bytes);
  }

  /** Follows a document; resolves once the server's step 2 for it arrived. */
  attach(name: string, doc: Y.Doc = new Y.Doc(), awareness: awarenessProtocol.Awareness | null = null): Promise<Y.Doc> {
    this.entries.get(name)?.detach();
    const onUpdate = (update: Uint8Array, origin: unknown) => {
      if (origin === this) return;
      this.send(encodeFrame({ doc: name, type: 'sync', step: SYNC_UPDATE, data: update }));
    };
    const onAwareness = ({ added, updated, removed }: { added: number[]; updated: number[]; removed: number[] }, origin: unknown) => {
      if (origin === this || !awareness) return;
      const data = awarenessProtocol.encodeAwarenessUpdate(awareness, [...added, ...updated, ...removed]);
      this.send(encodeFrame({ doc: name, type: 'awareness', data }));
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
        this.send(encodeFrame({ doc: name, type: 'unsubscribe' }));
      },
    };
    this.entries.set(name, entry);
    this.send(encodeFrame({ doc: name, type: 'sync', step: SYNC_STEP1, data: Y.encodeStateVector(doc) }));
    if (awareness?.getLocalState()) {
      const data = awarenessProtocol.encodeAwarenessUpdate(awareness, [awareness.clientID]);
      this.send(encodeFrame({ doc: name, type: 'awareness', data }));
    }
    return this.waitFor(() => entry.synced || this.denied.some((d) => d.doc === name && !d.refused)).then(() => doc);
  }

  detach(name: string): void {
    this.entries.get(name)?.detach();
  }

  private receive(bytes: Uint8Array): void {
    const frame = decodeFrame(bytes);
    if (!frame) throw new Error('the server sent a malformed frame');
    if (frame.type === 'invalidate') return void this.invalidations.push(frame.subject);
    if (frame.type === 'denied') return void this.denied.push({ doc: frame.doc, reason: frame.reason, refused: frame.refused });
    if (frame.type === 'access') return void this.accessFrames.push({ doc: frame.doc, level: frame.text });
    const entry = this.entries.get(frame.doc);
    if (!entry) return;
    if (frame.type === 'sync') {
      if (frame.step === SYNC_STEP1) {
        this.send(encodeFrame({ doc: frame.doc, type: 'sync', step: SYNC_STEP2, data: Y.encodeStateAsUpdate(entry.doc, frame.data) }));
      } else {
        Y.applyUpdate(entry.doc, frame.data, this);
        if (frame.step === SYNC_STEP2) entry.synced = true;
      }
    } else if (frame.type === 'awareness' && entry.awareness) {
      awarenessProtocol.applyAwarenessUpdate(entry.awareness, frame.data, this);
    }
  }

  private notify(): void {
    for (const waiter of [...this.waiters]) waiter();
  }

  /** Resolves when `condition` holds after some frame (or at once); rejects after `timeoutMs`. */
  waitFor(condition: () => boolean, timeoutMs = 10_000): Promise<void> {
    if (condition()) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const check = () => {
        if (!condition()) return;
        this.waiters.delete(check);
        clearTimeout(timer);
        resolve();
      };
      const timer = setTimeout(() => {
        this.waiters.delete(check);
        reject(new Error('timed out waiting for the server'));
      }, timeoutMs);
      this.waiters.add(check);
    });
  }

  /** Closes the socket and waits for it to be closed. */
  async close(): Promise<void> {
    for (const entry of this.entries.values()) entry.awareness?.destroy();
    if (this.socket.readyState !== WebSocket.CLOSED) this.socket.close();
    await this.closed;
  }
}
