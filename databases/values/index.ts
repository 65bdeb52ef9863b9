export * from './typed';
export * from './dates';
export * from './numbers';
export * from './links';
export * from './options';
export * from './stored';
export * from './compare';
export * from './typedValue';
