import * as Y from 'yjs';
import { Awareness, encodeAwarenessUpdate } from 'y-protocols/awareness';
import { describe, expect, it } from 'vitest';
import {
  decodeFrame,
  encodeFrame,
  MESSAGE_AWARENESS,
  MESSAGE_SYNC,
  MESSAGE_UNSUBSCRIBE,
  SYNC_STEP1,
  SYNC_STEP2,
  SYNC_UPDATE,
  type SyncSubType,
} from '../core/shared/syncFrames';
import { reconnectDelay } from './backoff';
import { SyncClient, type SocketLike, type SyncStatus } from './syncClient';

/** A socket the test drives: it records frames and opens or closes on command. */
class FakeSocket implements SocketLike {
  binaryType = 'blob';
  readyState = 0;
  sent: Uint8Array[] = [];
  onopen: ((event: unknown) => void) | null = null;
  onclose: ((event: { code: number }) => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  send(data: Uint8Array) {
    this.sent.push(data);
  }
  close() {
    this.readyState = 3;
  }
  open() {
    this.readyState = 1;
    this.onopen?.({});
  }
  drop(code: number) {
    this.readyState = 3;
    this.onclose?.({ code });
  }
  deliver(frame: Uint8Array) {
    this.onmessage?.({ data: frame.buffer.slice(frame.byteOffset, frame.byteOffset + frame.byteLength) });
  }
  /** The frames sent so far as [name, type, sync sub-type?]. */
  kinds(): [string, number, number?][] {
    const types = { sync: MESSAGE_SYNC, awareness: MESSAGE_AWARENESS, unsubscribe: MESSAGE_UNSUBSCRIBE } as Record<string, number>;
    return this.sent.map((bytes) => {
      const f = decodeFrame(bytes)!;
      return f.type === 'sync' ? [f.doc, MESSAGE_SYNC, f.step] : [f.doc, types[f.type] ?? -1];
    });
  }
}

function rig() {
  const sockets: FakeSocket[] = [];
  const timers: { fn: () => void; ms: number; cleared: boolean }[] = [];
  const statuses: SyncStatus[] = [];
  const invalidated: string[] = [];
  const denied: [string, string, boolean][] = [];
  const client = new SyncClient({
    url: 'ws://x/sync/w',
    protocols: ['tesk'],
    createSocket: () => {
      const s = new FakeSocket();
      sockets.push(s);
      return s;
    },
    random: () => 0.5,
    setTimer: (fn, ms) => {
      const t = { fn, ms, cleared: false };
      timers.push(t);
      return t;
    },
    clearTimer: (t) => ((t as { cleared: boolean }).cleared = true),
    onStatus: (s) => statuses.push(s),
    onInvalidate: (s) => invalidated.push(s),
    onDenied: (n, r, f) => denied.push([n, r, f]),
  });
  const last = () => sockets[sockets.length - 1];
  return { client, sockets, timers, statuses, invalidated, denied, last };
}

function updateFrame(name: string, update: Uint8Array, step: SyncSubType = SYNC_UPDATE): Uint8Array {
  return encodeFrame({ doc: name, type: 'sync', step, data: update });
}

describe('reconnectDelay', () => {
  it.each([
    [0, 375, 625],
    [5, 12000, 20000],
    [40, 22500, 37500],
  ])('retry %i waits between %i and %i ms', (retry, low, high) => {
    expect(reconnectDelay(retry, () => 0)).toBe(low);
    expect(reconnectDelay(retry, () => 0.999999)).toBeCloseTo(high, -1);
    const d = reconnectDelay(retry);
    expect(d).toBeGreaterThanOrEqual(low);
    expect(d).toBeLessThanOrEqual(high);
  });
});

describe('SyncClient', () => {
  it('subscribes attached documents on open and again after every reconnect', () => {
    const r = rig();
    const doc = new Y.Doc();
    r.client.attach('page:a', doc);
    r.client.connect();
    expect(r.last().kinds()).toEqual([]); // nothing leaves before the socket opens
    r.last().open();
    expect(r.last().kinds()).toEqual([['page:a', MESSAGE_SYNC, SYNC_STEP1]]);
    r.last().drop(1006);
    expect(r.client.status).toBe('offline');
    expect(r.timers).toHaveLength(1);
    expect(r.timers[0].ms).toBe(500);
    r.timers[0].fn();
    r.last().open();
    expect(r.sockets).toHaveLength(2);
    expect(r.last().kinds()).toEqual([['page:a', MESSAGE_SYNC, SYNC_STEP1]]);
    expect(r.statuses).toEqual(['connecting', 'online', 'offline', 'connecting', 'online']);
  });

  it('grows the back-off on each failure and starts over after a successful open', () => {
    const r = rig();
    r.client.connect();
    for (let i = 0; i < 3; i++) {
      r.last().drop(1006);
      r.timers[r.timers.length - 1].fn();
    }
    expect(r.timers.map((t) => t.ms)).toEqual([500, 1000, 2000]);
    r.last().open();
    r.last().drop(1006);
    expect(r.timers[r.timers.length - 1].ms).toBe(500);
  });

  it('drops at once when offline and reconnects at once when online, without the timer', () => {
    const r = rig();
    r.client.attach('workspace', new Y.Doc());
    r.client.connect();
    r.last().open();
    r.client.dropConnection();
    expect(r.client.status).toBe('offline');
    const timer = r.timers[0];
    r.client.reconnectNow();
    expect(timer.cleared).toBe(true);
    expect(r.sockets).toHaveLength(2);
    r.last().open();
    expect(r.last().kinds()).toEqual([['workspace', MESSAGE_SYNC, SYNC_STEP1]]);
  });

  it.each([
    [4004, 'deleted'],
    [4003, 'removed'],
  ])('close code %i reports "%s" and never reconnects', (code, subject) => {
    const r = rig();
    r.client.connect();
    r.last().open();
    r.last().drop(code);
    expect(r.invalidated).toEqual([subject]);
    expect(r.timers).toHaveLength(0);
    r.client.reconnectNow();
    expect(r.sockets).toHaveLength(1);
  });

  it('answers step 1, applies updates without echoing them, and ignores unattached documents', () => {
    const r = rig();
    const doc = new Y.Doc();
    doc.getText('t').insert(0, 'mine');
    r.client.attach('page:a', doc);
    r.client.connect();
    r.last().open();
    r.last().sent = [];
    // The server's step 1 with an empty state vector is answered with everything.
    const server = new Y.Doc();
    r.last().deliver(updateFrame('page:a', Y.encodeStateVector(server), SYNC_STEP1));
    expect(r.last().kinds()).toEqual([['page:a', MESSAGE_SYNC, SYNC_STEP2]]);
    // A remote update lands and is not sent back.
    const remote = new Y.Doc();
    remote.getText('t').insert(0, 'theirs ');
    r.last().sent = [];
    r.last().deliver(updateFrame('page:a', Y.encodeStateAsUpdate(remote), SYNC_STEP2));
    expect(doc.getText('t').toString()).toContain('theirs');
    expect(r.client.isSynced('page:a')).toBe(true);
    expect(r.last().sent).toHaveLength(0);
    // A frame for a document nobody attached changes nothing and gets no answer.
    const other = new Y.Doc();
    r.last().deliver(updateFrame('page:zzz', Y.encodeStateAsUpdate(remote)));
    r.last().deliver(encodeFrame({ doc: 'page:zzz', type: 'awareness', data: new Uint8Array([0]) }));
    expect(other.getText('t').toString()).toBe('');
    expect(r.last().sent).toHaveLength(0);
    // A local change goes out as an update and marks the entry not synced.
    doc.getText('t').insert(0, '!');
    expect(r.last().kinds()).toEqual([['page:a', MESSAGE_SYNC, SYNC_UPDATE]]);
    expect(r.client.isSynced('page:a')).toBe(false);
  });

  it('reports denied and invalidate frames whatever the document', () => {
    const r = rig();
    r.client.connect();
    r.last().open();
    r.last().deliver(encodeFrame({ doc: 'page:x', type: 'denied', reason: 'You can only view this page', refused: true }));
    r.last().deliver(encodeFrame({ doc: '', type: 'invalidate', subject: 'notifications' }));
    r.last().deliver(new Uint8Array([0xff, 0xff])); // malformed: ignored
    expect(r.denied).toEqual([['page:x', 'You can only view this page', true]]);
    expect(r.invalidated).toEqual(['notifications']);
  });

  it('detaching sends the user’s leave and an unsubscribe, then ignores the document', () => {
    const r = rig();
    const doc = new Y.Doc();
    const awareness = new Awareness(doc);
    awareness.setLocalStateField('user', { id: 'u1', name: 'Ann' });
    const detach = r.client.attach('page:a', doc, awareness);
    r.client.connect();
    r.last().open();
    expect(r.last().kinds()).toEqual([
      ['page:a', MESSAGE_SYNC, SYNC_STEP1],
      ['page:a', MESSAGE_AWARENESS],
    ]);
    r.last().sent = [];
    detach();
    expect(r.last().kinds()).toEqual([
      ['page:a', MESSAGE_AWARENESS],
      ['page:a', MESSAGE_UNSUBSCRIBE],
    ]);
    expect(r.client.isAttached('page:a')).toBe(false);
    r.last().sent = [];
    doc.getText('t').insert(0, 'x');
    expect(r.last().sent).toHaveLength(0);
    awareness.destroy();
  });

  it('forgets other people’s presence when the connection drops, keeping the own state', () => {
    const r = rig();
    const doc = new Y.Doc();
    const awareness = new Awareness(doc);
    awareness.setLocalStateField('user', { id: 'me' });
    r.client.attach('page:a', doc, awareness);
    r.client.connect();
    r.last().open();
    const peer = new Awareness(new Y.Doc());
    peer.setLocalStateField('user', { id: 'u2', name: 'Bo' });
    r.last().deliver(encodeFrame({ doc: 'page:a', type: 'awareness', data: encodeAwarenessUpdate(peer, [peer.clientID]) }));
    expect(awareness.getStates().size).toBe(2);
    r.last().drop(1006);
    expect([...awareness.getStates().keys()]).toEqual([awareness.clientID]);
    awareness.destroy();
    peer.destroy();
  });
});
