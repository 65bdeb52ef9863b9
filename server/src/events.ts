/**
 * What the HTTP side tells the sync hub: a workspace's access or info changed
 * (connected clients get invalidate), a member was removed (their sockets close
 * with 4003), a workspace was deleted (every socket closes with 4004), or a
 * user has new notifications. Listeners run synchronously after the write.
 */
import { EventEmitter } from 'node:events';

export interface ServerEventMap {
  access: [workspaceId: string];
  removed: [workspaceId: string, userId: string];
  deleted: [workspaceId: string];
  notifications: [workspaceId: string, userId: string];
}

export type ServerEventName = keyof ServerEventMap;

/** A typed emitter; `on` returns its disposer. */
export class ServerEvents {
  private readonly emitter = new EventEmitter();

  constructor() {
    // Every open socket of a busy server may listen; the default cap of 10 is a leak warning meant for other code.
    this.emitter.setMaxListeners(0);
  }

  emit<K extends ServerEventName>(name: K, ...args: ServerEventMap[K]): void {
    this.emitter.emit(name, ...args);
  }

  on<K extends ServerEventName>(name: K, listener: (...args: ServerEventMap[K]) => void): () => void {
    const wrapped = (...args: unknown[]) => listener(...(args as ServerEventMap[K]));
    this.emitter.on(name, wrapped);
    return () => {
      this.emitter.off(name, wrapped);
    };
  }
}
