/**
 * The sync hub of one server process: the rooms (workspaces) with sockets
 * here, the workspace events that reach them, and the bus that keeps this
 * process in step with others over the same database.
 */
import type { WebSocket } from 'ws';
import type { WorkspaceRole } from '../../../core/shared/access';
import type { Storage, UserRecord } from '../storage/types';
import type { BusMessage, SyncBus, SyncEventKind } from './bus';
import { Connection } from './connection';
import { Room } from './room';

export interface SyncHubOptions {
  readonly storage: Storage;
  readonly bus: SyncBus;
  /** Appends after which a document's log is compacted (default 500). */
  readonly compactAfter?: number;
  /** How long a document nobody follows stays loaded (default 30 s). */
  readonly unloadAfterMs?: number;
}

export class SyncHub {
  private readonly rooms = new Map<string, Room>();
  private readonly stopBus: () => void;

  constructor(private readonly options: SyncHubOptions) {
    this.stopBus = options.bus.subscribe((message) => this.fromBus(message));
  }

  private room(workspaceId: string): Room {
    let room = this.rooms.get(workspaceId);
    if (!room) {
      room = new Room(workspaceId, {
        storage: this.options.storage,
        bus: this.options.bus,
        compactAfter: this.options.compactAfter ?? 500,
        unloadAfterMs: this.options.unloadAfterMs ?? 30_000,
        onEmpty: (empty) => {
          if (this.rooms.get(workspaceId) === empty) this.rooms.delete(workspaceId);
        },
        onNotified: (userId) => this.event('notifications', workspaceId, userId),
      });
      this.rooms.set(workspaceId, room);
    }
    return room;
  }

  /** Takes an accepted socket of a member of the workspace. */
  async open(socket: WebSocket, user: UserRecord, workspaceId: string, role: WorkspaceRole): Promise<void> {
    const room = this.room(workspaceId);
    // The connection listens at once, so frames sent while the room prepares are kept in order.
    const connection = new Connection(socket, user, role, room, room.prepare());
    room.connections.add(connection);
  }

  /** A workspace event raised in this process: act on it here and tell the other processes. */
  event(event: SyncEventKind, workspaceId: string, userId?: string): void {
    this.apply(event, workspaceId, userId);
    void this.options.bus
      .publish({ kind: 'event', event, workspaceId, userId })
      .catch((error) => console.warn('[sync] could not announce an event:', error));
  }

  private apply(event: SyncEventKind, workspaceId: string, userId?: string): void {
    const room = this.rooms.get(workspaceId);
    if (!room) return;
    switch (event) {
      case 'access':
        void room.accessChanged().catch((error) => console.warn('[sync] could not re-check access:', error));
        return;
      case 'notifications':
        if (userId) room.invalidateUser(userId, 'notifications');
        return;
      case 'removed':
        if (userId) room.closeUser(userId, 4003, 'Removed from the workspace');
        return;
      case 'deleted':
        room.deleteAll();
        this.rooms.delete(workspaceId);
        return;
    }
  }

  private fromBus(message: BusMessage): void {
    if (message.kind === 'event') return this.apply(message.event, message.workspaceId, message.userId);
    if (message.kind === 'resync') {
      for (const room of this.rooms.values()) {
        for (const live of room.docs.values()) live.applyRemote(0, undefined);
        void room.accessChanged().catch((error) => console.warn('[sync] could not re-check access:', error));
      }
      return;
    }
    const live = this.rooms.get(message.workspaceId)?.docs.get(message.docName);
    if (!live) return; // nobody here follows it; it is read from storage when someone does
    if (message.kind === 'update') live.applyRemote(message.seq, message.update);
    else live.applyRemoteAwareness(message.update);
  }

  /** Closes every socket, stores what is pending and compacts what changed. */
  async close(): Promise<void> {
    this.stopBus();
    const rooms = [...this.rooms.values()];
    for (const room of rooms) for (const connection of [...room.connections]) connection.close(1001, 'Server stopping');
    await Promise.all(rooms.map((room) => room.flush()));
    for (const room of rooms) room.dispose();
    this.rooms.clear();
  }
}
