// The neural map module: store, file formats, whole-document functions and the layouts.
export * from './types';
export * from './store';
export * from './layouts';
