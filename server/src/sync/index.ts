export { attachSync, MAX_FRAME_BYTES, type SyncDeps } from './attach';
export { createLocalBus, type BusMessage, type SyncBus, type SyncEventKind } from './bus';
