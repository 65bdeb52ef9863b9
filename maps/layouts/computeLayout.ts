import type { MapSnapshot } from '../types';
import { finiteOr, visibleNodes } from './forest';
import { forceLayout } from './force';
import { hierarchyLayout } from './hierarchy';
import { radialLayout } from './radial';
import type { Positions } from './separate';
import { cachedSizes, estimateSize, type SizeOf } from './size';

export interface LayoutOptions {
  /** The card size of an idea; the estimate from its text unless told. */
  readonly sizeOf?: SizeOf;
}

/**
 * Where each visible idea's card centre goes in the given layout. Pure: the
 * same snapshot and sizes give the same positions on every device, and
 * nothing is written back, so the free-form arrangement survives a switch.
 * An unknown layout name falls back to the top-down hierarchy.
 */
export function computeLayout(snapshot: MapSnapshot, layout: string, options: LayoutOptions = {}): Positions {
  const sizeOf = cachedSizes(options.sizeOf ?? estimateSize);
  switch (layout) {
    case 'free':
      return freeLayout(snapshot);
    case 'radial':
      return radialLayout(snapshot, sizeOf);
    case 'force':
      return forceLayout(snapshot, sizeOf);
    case 'tree-right':
      return hierarchyLayout(snapshot, 'right', sizeOf);
    default:
      return hierarchyLayout(snapshot, 'down', sizeOf);
  }
}

/** Every visible idea where the user put it. */
function freeLayout(snapshot: MapSnapshot): Positions {
  const positions: Positions = new Map();
  for (const node of visibleNodes(snapshot)) positions.set(node.id, { x: finiteOr(node.x), y: finiteOr(node.y) });
  return positions;
}
