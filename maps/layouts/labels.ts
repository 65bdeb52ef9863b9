import type { MapLayout } from '../types';

/** The menu label of each layout. */
export const LAYOUT_LABELS: Readonly<Record<MapLayout, string>> = {
  free: 'Free-form',
  radial: 'Radial',
  'tree-down': 'Hierarchy · top-down',
  'tree-right': 'Hierarchy · left-right',
  force: 'Force-directed',
};
