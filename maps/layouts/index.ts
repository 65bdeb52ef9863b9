export { computeLayout, type LayoutOptions } from './computeLayout';
export { visibleIds } from './forest';
export { LAYOUT_LABELS } from './labels';
export { separate, type Point, type Positions, type SeparateOptions } from './separate';
export { estimateSize, type MapSize, type SizeOf } from './size';
