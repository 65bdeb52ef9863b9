export * from './provider';
export * from './registry';
export * from './updateLog';
export * from './memoryProvider';
export * from './flushOnHide';
export * from './windowPeers';
