export * from './newId';
export * from './orderKey';
export * from './relativeTime';
export * from './round';
export * from './toast';
export * from './dialog';
export * from './listenable';
