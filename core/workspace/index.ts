export * from './page';
export * from './store';
export * from './cascade';
