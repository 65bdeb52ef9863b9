export * from './reader';
export * from './aggregate';
export * from './computer';
export * from './midnight';
export * from './install';
