export * from './context';
export * from './fileSet';
export * from './importers';
export * from './dialogModel';
