export * from './fileStore';
export * from './mediaTypes';
export * from './pendingUploads';
export * from './storageEstimate';
export * from './files';
