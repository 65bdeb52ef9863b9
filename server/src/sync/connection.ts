/**
 * One client socket of one workspace: reads its frames in order, subscribes
 * it to documents it may read, answers its sync steps, checks every write
 * against the user's level on that document and hands accepted writes to the
 * live document, which stores them before anyone else sees them.
 */
import * as Y from 'yjs';
import { WebSocket, type RawData } from 'ws';
import { atLeast, type AccessLevel, type WorkspaceRole } from '../../../core/shared/access';
import type { UserRecord } from '../storage/types';
import { isRedundant, NO_ACCESS_REASON, writeRefusal } from './docAccess';
import { decodeFrame, encodeFrame, SYNC_STEP1, SYNC_STEP2, type Frame } from '../../../core/shared/syncFrames';
import type { GuestView } from './guestView';
import type { LiveDoc, Peer } from './liveDoc';
import type { Room } from './room';

/** Frames that do not parse before the socket is closed with 1003. */
const GARBAGE_LIMIT = 20;
/** Frames waiting to be handled before a socket that floods the server is closed. */
const MAX_WAITING_FRAMES = 10_000;
/** Documents one socket may follow at once; each is held in memory while followed. */
const MAX_SUBSCRIPTIONS = 5000;
/** A client this far behind on reading is dropped rather than buffered without bound. */
const MAX_BUFFERED = 64 * 1024 * 1024;

interface Subscription {
  readonly live: LiveDoc;
  level: AccessLevel;
  /** For a guest following "workspace": the view it is given instead of the real document. */
  view: GuestView | null;
}

const WORKSPACE_DOC = 'workspace';

export class Connection implements Peer {
  readonly subscriptions = new Map<string, Subscription>();
  private pending: Promise<void> = Promise.resolve();
  private garbage = 0;
  private waiting = 0;
  private closed = false;

  constructor(
    private readonly socket: WebSocket,
    readonly user: UserRecord,
    public role: WorkspaceRole,
    private readonly room: Room,
    prepared: Promise<void>,
  ) {
    // Frames wait until the room can decide access; a room that cannot load closes the socket.
    this.pending = prepared.catch((error) => {
      console.error('[sync] could not open the workspace:', error);
      this.close(1011, 'Could not open the workspace');
    });
    socket.binaryType = 'nodebuffer';
    socket.on('message', (data: RawData, isBinary: boolean) => {
      if (!isBinary) return; // text messages carry nothing in this protocol
      const frame = decodeFrame(toBytes(data));
      if (!frame) return this.noteGarbage();
      if (++this.waiting > MAX_WAITING_FRAMES) return this.close(1008, 'Too many frames at once');
      this.pending = this.pending
        .then(() => this.handle(frame))
        .catch((error) => console.warn('[sync] a frame could not be handled:', error))
        .finally(() => this.waiting--);
    });
    socket.on('close', () => this.dispose());
    socket.on('error', () => this.dispose());
  }

  send(bytes: Uint8Array): void {
    if (this.closed || this.socket.readyState !== WebSocket.OPEN) return;
    if (this.socket.bufferedAmount > MAX_BUFFERED) return this.close(1013, 'Too far behind');
    this.socket.send(bytes);
  }

  storageFailed(): void {
    // Closing makes the client reconnect and send again what the server could not keep.
    this.close(1011, 'Could not store a change');
  }

  sendInvalidate(subject: string): void {
    this.send(encodeFrame({ doc: '', type: 'invalidate', subject }));
  }

  close(code: number, reason: string): void {
    if (this.closed) return;
    this.socket.close(code, reason);
    this.dispose();
  }

  /** Unsubscribes from documents the user may no longer read and refreshes the levels of the rest. */
  recheckAccess(): void {
    for (const [name, subscription] of this.subscriptions) {
      if (name === WORKSPACE_DOC && (subscription.view !== null) !== (this.role === 'guest')) {
        // Becoming or ceasing to be a guest changes which workspace document the socket gets: it subscribes afresh.
        return this.close(1012, 'Access changed');
      }
      const level = this.room.levelFor(this, name);
      if (atLeast(level, 'view')) {
        subscription.level = level;
        continue;
      }
      this.unsubscribe(name);
      this.send(encodeFrame({ doc: name, type: 'denied', reason: NO_ACCESS_REASON, refused: false }));
    }
  }

  private noteGarbage(): void {
    if (++this.garbage >= GARBAGE_LIMIT) this.close(1003, 'Malformed frames');
  }

  private async handle(frame: Frame): Promise<void> {
    if (this.closed) return;
    switch (frame.type) {
      case 'sync': {
        const subscription = await this.subscribe(frame.doc);
        if (!subscription) return;
        if (frame.step === SYNC_STEP1) return this.answerStep1(frame.doc, subscription.view?.doc ?? subscription.live.doc, frame.data);
        return this.write(frame.doc, subscription, frame.data, frame.step === SYNC_STEP2);
      }
      case 'awareness': {
        const subscription = await this.subscribe(frame.doc);
        // A guest's view of the workspace carries no presence, theirs or anyone else's.
        if (subscription && !subscription.view) subscription.live.applyPeerAwareness(this, frame.data);
        return;
      }
      case 'unsubscribe':
        return this.unsubscribe(frame.doc);
      default:
        return; // server-to-client types mean nothing coming from a client
    }
  }

  private async subscribe(name: string): Promise<Subscription | null> {
    const existing = this.subscriptions.get(name);
    if (existing) {
      await existing.live.ready;
      return existing;
    }
    const level = this.room.levelFor(this, name);
    if (!atLeast(level, 'view')) {
      this.send(encodeFrame({ doc: name, type: 'denied', reason: NO_ACCESS_REASON, refused: false }));
      return null;
    }
    if (this.subscriptions.size >= MAX_SUBSCRIPTIONS) {
      this.send(encodeFrame({ doc: name, type: 'denied', reason: 'Too many documents are open at once', refused: false }));
      return null;
    }
    const live = this.room.doc(name);
    const subscription: Subscription = { live, level, view: null };
    this.subscriptions.set(name, subscription);
    // Guests get their own view of the workspace, never the real document's updates.
    const asGuest = name === WORKSPACE_DOC && this.role === 'guest';
    if (!asGuest) live.subscribers.add(this);
    try {
      await live.ready;
    } catch (error) {
      console.error(`[sync] could not load "${name}":`, error);
      this.close(1011, 'Could not load a document');
      return null;
    }
    if (this.closed || this.subscriptions.get(name) !== subscription) return null;
    if (asGuest) {
      subscription.view = this.room.guestView(this.user.id);
      subscription.view.subscribers.add(this);
    }
    this.send(encodeFrame({ doc: name, type: 'access', text: level }));
    const presence = asGuest ? null : live.awarenessSnapshot();
    if (presence) this.send(presence);
    return subscription;
  }

  private answerStep1(name: string, doc: Y.Doc, stateVector: Uint8Array): void {
    let diff: Uint8Array;
    try {
      diff = Y.encodeStateAsUpdate(doc, stateVector);
    } catch {
      return this.noteGarbage();
    }
    this.send(encodeFrame({ doc: name, type: 'sync', step: SYNC_STEP2, data: diff }));
    // The server's own step 1, so the client sends what the server lacks.
    this.send(encodeFrame({ doc: name, type: 'sync', step: SYNC_STEP1, data: Y.encodeStateVector(doc) }));
  }

  private write(name: string, subscription: Subscription, update: Uint8Array, isStep2: boolean): void {
    if (!isValidUpdate(update)) return this.noteGarbage();
    const { live, view } = subscription;
    if (view) return this.writeToView(name, view, update, isStep2);
    // A step 2 after a reconnect usually holds nothing new: neither store it nor treat it as a write.
    const mayEdit = atLeast(subscription.level, 'edit');
    if ((isStep2 || !mayEdit) && isRedundant(live.doc, update)) return;
    // The level is decided again at each write: the page may have moved since the subscription.
    const level = this.room.levelFor(this, name);
    subscription.level = level;
    const refusal = writeRefusal(name, level, live.doc, update);
    if (refusal) {
      this.send(encodeFrame({ doc: name, type: 'denied', reason: refusal, refused: true }));
      return;
    }
    if (this.room.deleted) return;
    live.accept(update, this);
  }

  /**
   * A guest's step 2 holds what its client kept from earlier sessions (older
   * views, its own refused edits): the view takes it in and reconciles it
   * away, quietly. A live edit is refused as any guest write to the workspace.
   * Nothing reaches the real document.
   */
  private writeToView(name: string, view: GuestView, update: Uint8Array, isStep2: boolean): void {
    if (isRedundant(view.doc, update)) return;
    if (isStep2) return view.absorb(update, this);
    const refusal = writeRefusal(name, 'view', view.doc, update) ?? NO_ACCESS_REASON;
    this.send(encodeFrame({ doc: name, type: 'denied', reason: refusal, refused: true }));
  }

  private unsubscribe(name: string): void {
    const subscription = this.subscriptions.get(name);
    if (!subscription) return;
    this.subscriptions.delete(name);
    subscription.live.removeSubscriber(this);
    if (subscription.view) {
      subscription.view.subscribers.delete(this);
      this.room.releaseGuestView(this.user.id, subscription.view);
    }
    this.room.released(name);
  }

  private dispose(): void {
    if (this.closed) return;
    this.closed = true;
    for (const name of [...this.subscriptions.keys()]) this.unsubscribe(name);
    this.room.left(this);
  }
}

function toBytes(data: RawData): Uint8Array {
  if (Array.isArray(data)) return new Uint8Array(Buffer.concat(data));
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
}

/** Whether the bytes parse as a Yjs update; stored updates must never be garbage. */
function isValidUpdate(update: Uint8Array): boolean {
  try {
    Y.decodeUpdate(update);
    return true;
  } catch {
    return false;
  }
}
