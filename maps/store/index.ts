export * from './mapStore';
export * from './formats';
export * from './rawDoc';
export * from './pages';
export { readNode, readEdge, readGroup, readViewport } from './normalise';
