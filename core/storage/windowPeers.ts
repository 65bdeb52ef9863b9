// Other windows of the same origin that have the same workspace open. Each
// local update is handed to them as it happens, so open windows converge like
// two peers instead of each overwriting the other at its next compaction.

import { EventChannel } from '../shared/listenable';

/** One message between windows of one workspace. */
export type PeerMessage =
  | { readonly kind: 'update'; readonly doc: string; readonly update: Uint8Array }
  /** The whole storage was replaced (a restore): what the others hold is stale. */
  | { readonly kind: 'replaced' };

/** A channel to the other windows; `listen` returns its disposer. */
export interface WindowPeers {
  post(message: PeerMessage): void;
  listen(listener: (message: PeerMessage) => void): () => void;
}

/** The message when it is well formed, else null: another window may run another build. */
export function readPeerMessage(data: unknown): PeerMessage | null {
  if (typeof data !== 'object' || data === null) return null;
  const message = data as Record<string, unknown>;
  if (message.kind === 'replaced') return { kind: 'replaced' };
  if (message.kind === 'update' && typeof message.doc === 'string' && message.update instanceof Uint8Array) {
    return { kind: 'update', doc: message.doc, update: message.update };
  }
  return null;
}

/** Peers over a BroadcastChannel of the given name; null outside a window (Node, workers). */
export function browserPeers(channelName: string): WindowPeers | null {
  if (typeof window === 'undefined' || typeof BroadcastChannel !== 'function') return null;
  let channel: BroadcastChannel | null = null;
  const heard = new EventChannel<PeerMessage>();
  // Opened on first use and kept for the life of the window, like the database.
  const open = (): BroadcastChannel => {
    if (channel) return channel;
    channel = new BroadcastChannel(channelName);
    channel.onmessage = (event: MessageEvent<unknown>) => {
      const message = readPeerMessage(event.data);
      if (message) heard.send(message);
    };
    return channel;
  };
  return {
    post(message) {
      try {
        open().postMessage(message);
      } catch (error) {
        // A peer that misses one update still gets it from storage when it next loads or compacts.
        console.warn('[storage] could not reach the other windows:', error);
      }
    },
    listen(listener) {
      open();
      return heard.subscribe(listener);
    },
  };
}

/** Hands other windows' updates to the open documents they are for. */
export interface PeerRouter {
  /** The document hears the updates other windows make to it; returns the disposer. */
  join(name: string, apply: (update: Uint8Array) => void): () => void;
}

/** A router over the peers (none: documents hear nothing); `onReplaced` runs when another window restored a backup. */
export function peerRouter(peers: WindowPeers | null, onReplaced: () => void): PeerRouter {
  const live = new Map<string, EventChannel<Uint8Array>>();
  let listening = false;
  const hear = (message: PeerMessage) => {
    if (message.kind === 'replaced') onReplaced();
    else live.get(message.doc)?.send(message.update);
  };
  return {
    join(name, apply) {
      if (!peers) return () => {};
      // Listens for the life of the log, like the database it shares with the other windows.
      if (!listening) {
        peers.listen(hear);
        listening = true;
      }
      let channel = live.get(name);
      if (!channel) live.set(name, (channel = new EventChannel<Uint8Array>()));
      const stop = channel.subscribe(apply);
      return () => {
        stop();
        if (channel.listenerCount === 0 && live.get(name) === channel) live.delete(name);
      };
    },
  };
}
