import { hierarchy, tree } from 'd3-hierarchy';
import type { MapSnapshot } from '../types';
import { anchored, centralNode, layoutTree, type TreeDatum } from './forest';
import { largestSize } from './hierarchy';
import { separate, type Positions } from './separate';
import type { SizeOf } from './size';

const LEVEL = 240;
const LEAF_ARC = 78;
const WIDTH_FACTOR = 0.9;
// Screens are wider than tall, so the rings are flattened into ellipses.
const FLATTEN = 0.82;

/**
 * Rings around the root: depth is the distance from the centre, the first
 * branch starts at the top and the rest follow clockwise. The radius grows
 * with the depth, the number of leaves and the widest card so rings do not crowd.
 */
export function radialLayout(snapshot: MapSnapshot, sizeOf: SizeOf): Positions {
  const data = layoutTree(snapshot);
  if (!data) return new Map();
  const root = hierarchy(data);
  const leaves = root.leaves().length;
  const height = Math.max(1, root.height);
  const { wMax } = largestSize(root, sizeOf);
  const radius = Math.max(height * LEVEL, (leaves * LEAF_ARC) / (2 * Math.PI), height * wMax * WIDTH_FACTOR);
  const laid = tree<TreeDatum>()
    .size([2 * Math.PI, radius])
    // Inner rings have less arc per unit of angle, so spacing shrinks with depth.
    .separation((a, b) => (a.parent === b.parent ? 1 : 2) / Math.max(1, a.depth))(root);
  const positions: Positions = new Map();
  const nodes = new Map<string, TreeDatum['node']>();
  for (const d of laid.descendants()) {
    const angle = d.x - Math.PI / 2;
    positions.set(d.data.node.id, { x: Math.cos(angle) * d.y, y: Math.sin(angle) * d.y * FLATTEN });
    nodes.set(d.data.node.id, d.data.node);
  }
  const central = centralNode(snapshot);
  const apart = separate(positions, (id) => sizeOf(nodes.get(id) as TreeDatum['node']), {
    fixed: central?.id ?? null,
    gap: 10,
    passes: 24,
  });
  return anchored(snapshot, apart);
}
