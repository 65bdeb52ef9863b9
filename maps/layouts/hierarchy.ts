import { hierarchy, tree, type HierarchyNode, type HierarchyPointNode } from 'd3-hierarchy';
import type { MapSnapshot } from '../types';
import { anchored, layoutTree, type TreeDatum } from './forest';
import type { Positions } from './separate';
import type { SizeOf } from './size';

/** Which way the tree grows: down the screen, or to the right. */
export type TreeDirection = 'down' | 'right';

// Cousins sit a little further apart than siblings, so branches read as groups.
const SIBLINGS = 1;
const COUSINS = 1.25;

/** The largest card width and height among the tree's ideas. */
export function largestSize(root: HierarchyNode<TreeDatum>, sizeOf: SizeOf): { wMax: number; hMax: number } {
  let wMax = 0;
  let hMax = 0;
  for (const d of root.descendants()) {
    const size = sizeOf(d.data.node);
    wMax = Math.max(wMax, size.w);
    hMax = Math.max(hMax, size.h);
  }
  return { wMax, hMax };
}

/** The tidy-tree layout, steps sized to fit the largest card, anchored. */
export function hierarchyLayout(snapshot: MapSnapshot, direction: TreeDirection, sizeOf: SizeOf): Positions {
  const data = layoutTree(snapshot);
  if (!data) return new Map();
  const root = hierarchy(data);
  const { wMax, hMax } = largestSize(root, sizeOf);
  const [breadth, depth] =
    direction === 'down' ? [Math.max(150, wMax + 20), Math.max(120, hMax + 80)] : [Math.max(52, hMax + 14), Math.max(240, wMax + 80)];
  const laid: HierarchyPointNode<TreeDatum> = tree<TreeDatum>()
    .nodeSize([breadth, depth])
    .separation((a, b) => (a.parent === b.parent ? SIBLINGS : COUSINS))(root);
  const positions: Positions = new Map();
  for (const d of laid.descendants()) {
    positions.set(d.data.node.id, direction === 'down' ? { x: d.x, y: d.y } : { x: d.y, y: d.x });
  }
  return anchored(snapshot, positions);
}
