export { attachSync, MAX_FRAME_BYTES, type SyncDeps, type SyncEvents } from './attach';
export { createLocalBus, type BusMessage, type SyncBus, type SyncEventKind } from './bus';
