export * from './schema';
export * from './attrs';
