/**
 * The channel between server processes that share one database. An update one
 * process accepted is announced so the others relay it to their own sockets;
 * awareness and the workspace events travel the same way. A single process
 * uses the in-process bus, which delivers nothing back to its sender.
 */

export type SyncEventKind = 'access' | 'removed' | 'deleted' | 'notifications';

export type BusMessage =
  /** An accepted, stored update; `update` is absent when it was too large to carry (read it from storage). */
  | { readonly kind: 'update'; readonly workspaceId: string; readonly docName: string; readonly seq: number; readonly update?: Uint8Array }
  | { readonly kind: 'awareness'; readonly workspaceId: string; readonly docName: string; readonly update: Uint8Array }
  | { readonly kind: 'event'; readonly event: SyncEventKind; readonly workspaceId: string; readonly userId?: string }
  /** Raised by the bus itself after it lost messages (its connection dropped): reread what is held from storage. */
  | { readonly kind: 'resync' };

export interface SyncBus {
  /** Sends to every other process; never delivered back to this one. */
  publish(message: BusMessage): Promise<void>;
  /** Listens for the other processes' messages; returns the disposer. */
  subscribe(listener: (message: BusMessage) => void): () => void;
  close(): Promise<void>;
}

/** The bus of a server that runs alone: there is nobody else to tell. */
export function createLocalBus(): SyncBus {
  return {
    publish: async () => {},
    subscribe: () => () => {},
    close: async () => {},
  };
}
