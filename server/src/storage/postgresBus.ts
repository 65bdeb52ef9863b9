/**
 * The sync bus over PostgreSQL's LISTEN/NOTIFY, so server processes sharing
 * one database relay each other's accepted updates, presence and workspace
 * events. A NOTIFY payload holds at most 8000 bytes: an update too large to
 * carry goes by its sequence number and the receiver reads it from the log;
 * presence comes in parts that fit (the hub cuts it up by person, and refuses
 * a person's state over 4 KB), so a message that still does not fit is left out.
 */
import { randomUUID } from 'node:crypto';
import pg from 'pg';
import type { BusMessage, SyncBus } from '../sync/bus';

const CHANNEL = 'tesk_sync';
const PAYLOAD_LIMIT = 7900;
const RECONNECT_MS = 1000;

interface Wire {
  o: string; // the sending process
  k: Exclude<BusMessage['kind'], 'resync'>;
  w: string;
  d?: string;
  s?: number;
  u?: string; // base64
  e?: string;
  i?: string;
}

function toWire(origin: string, message: BusMessage): Wire {
  switch (message.kind) {
    case 'update':
      return { o: origin, k: 'update', w: message.workspaceId, d: message.docName, s: message.seq, u: message.update && Buffer.from(message.update).toString('base64') };
    case 'awareness':
      return { o: origin, k: 'awareness', w: message.workspaceId, d: message.docName, u: Buffer.from(message.update).toString('base64') };
    case 'event':
      return { o: origin, k: 'event', w: message.workspaceId, e: message.event, i: message.userId };
    case 'resync':
      throw new Error('a resync is local to one process');
  }
}

function fromWire(wire: Wire): BusMessage | null {
  const decoded = (text: string | undefined) => (text === undefined ? undefined : new Uint8Array(Buffer.from(text, 'base64')));
  if (typeof wire.w !== 'string') return null;
  if (wire.k === 'update' && typeof wire.d === 'string' && typeof wire.s === 'number') {
    return { kind: 'update', workspaceId: wire.w, docName: wire.d, seq: wire.s, update: decoded(wire.u) };
  }
  if (wire.k === 'awareness' && typeof wire.d === 'string' && typeof wire.u === 'string') {
    return { kind: 'awareness', workspaceId: wire.w, docName: wire.d, update: decoded(wire.u)! };
  }
  if (wire.k === 'event' && (wire.e === 'access' || wire.e === 'removed' || wire.e === 'deleted' || wire.e === 'notifications')) {
    return { kind: 'event', event: wire.e, workspaceId: wire.w, userId: typeof wire.i === 'string' ? wire.i : undefined };
  }
  return null;
}

/**
 * A bus over the database at `connectionString`; resolves once it listens.
 * When the listening connection drops it reconnects, then raises a resync.
 */
export async function createPostgresBus(connectionString: string): Promise<SyncBus> {
  const origin = randomUUID();
  const listeners = new Set<(message: BusMessage) => void>();
  const sender = new pg.Pool({ connectionString, max: 2 });
  sender.on('error', (error) => console.warn('[sync] bus connection lost:', error.message));
  let listener: pg.Client | null = null;
  let closed = false;
  let retry: ReturnType<typeof setTimeout> | null = null;

  const listen = async (): Promise<void> => {
    const client = new pg.Client({ connectionString });
    client.on('notification', (note) => {
      if (note.channel !== CHANNEL || !note.payload) return;
      let wire: Wire;
      try {
        wire = JSON.parse(note.payload) as Wire;
      } catch {
        return;
      }
      if (wire.o === origin) return;
      const message = fromWire(wire);
      if (message) for (const l of listeners) l(message);
    });
    client.on('error', (error) => {
      console.warn('[sync] bus listener lost its connection:', error.message);
      if (listener === client) listener = null;
      void client.end().catch(() => {});
      if (!closed && !retry) retry = setTimeout(reconnect, RECONNECT_MS);
    });
    await client.connect();
    await client.query(`LISTEN ${CHANNEL}`);
    listener = client;
    // Whatever was announced while this process was not listening is read back from storage.
    if (listenedBefore) for (const l of listeners) l({ kind: 'resync' });
    listenedBefore = true;
  };
  let listenedBefore = false;
  const reconnect = () => {
    retry = null;
    if (closed) return;
    listen().catch(() => {
      if (!closed) retry = setTimeout(reconnect, RECONNECT_MS);
    });
  };
  await listen();

  return {
    async publish(message) {
      if (message.kind === 'resync') return;
      let payload = JSON.stringify(toWire(origin, message));
      if (payload.length > PAYLOAD_LIMIT) {
        if (message.kind !== 'update') return;
        payload = JSON.stringify(toWire(origin, { ...message, update: undefined }));
      }
      await sender.query('SELECT pg_notify($1, $2)', [CHANNEL, payload]);
    },
    subscribe(l) {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    async close() {
      closed = true;
      if (retry) clearTimeout(retry);
      listeners.clear();
      await listener?.end().catch(() => {});
      await sender.end();
    },
  };
}
