import { roundHalfUp } from '../../core/shared/round';
import type { MapNode, MapSnapshot } from '../types';
import type { Point, Positions } from './separate';

// The map is a forest; the automatic layouts need one tree. These walks read
// only the snapshot's children lists and guard against a damaged snapshot
// listing an idea twice or in a loop: each idea is taken the first time it is met.

/** One idea of the tree handed to d3-hierarchy. */
export interface TreeDatum {
  readonly node: MapNode;
  readonly children: TreeDatum[];
}

function topLevel(snapshot: MapSnapshot): readonly MapNode[] {
  const list = snapshot.children.get(null) ?? [];
  return list.every(Boolean) ? list : list.filter(Boolean);
}

function shownChildren(snapshot: MapSnapshot, node: MapNode): readonly MapNode[] {
  return node.collapsed ? [] : (snapshot.children.get(node.id) ?? []);
}

/**
 * Walks the shown ideas in outline order (pre-order, collapsed ideas closed),
 * calling `visit` with each idea and the idea it was reached from.
 */
function walkShown(
  snapshot: MapSnapshot,
  starts: readonly MapNode[],
  seen: Set<string>,
  visit: (node: MapNode, from: MapNode | null) => void,
): void {
  const stack: [MapNode, MapNode | null][] = [];
  for (let i = starts.length - 1; i >= 0; i--) stack.push([starts[i], null]);
  while (stack.length > 0) {
    const [node, from] = stack.pop() as [MapNode, MapNode | null];
    if (!node || seen.has(node.id)) continue;
    seen.add(node.id);
    visit(node, from);
    const kids = shownChildren(snapshot, node);
    for (let i = kids.length - 1; i >= 0; i--) stack.push([kids[i], node]);
  }
}

/** The ideas on screen: every idea under the top level, except those below a collapsed idea. */
export function visibleIds(snapshot: MapSnapshot): Set<string> {
  const seen = new Set<string>();
  walkShown(snapshot, topLevel(snapshot), seen, () => {});
  return seen;
}

/** The visible idea records in the order `visibleIds` gives. */
export function visibleNodes(snapshot: MapSnapshot): MapNode[] {
  const out: MapNode[] = [];
  walkShown(snapshot, topLevel(snapshot), new Set(), (node) => out.push(node));
  return out;
}

/** The central idea's record, when the snapshot names one that exists. */
export function centralNode(snapshot: MapSnapshot): MapNode | null {
  const id = snapshot.meta.centralNodeId;
  return id === null ? null : (snapshot.nodes.get(id) ?? null);
}

/**
 * The visible forest as one tree: rooted at the central idea when it is
 * top-level (else the first top-level idea), with every other top-level idea
 * and its subtree hung under the root after the root's own children.
 * Null when there is no top-level idea.
 */
export function layoutTree(snapshot: MapSnapshot): TreeDatum | null {
  const top = topLevel(snapshot);
  if (top.length === 0) return null;
  const central = centralNode(snapshot);
  const rootNode = (central && top.find((n) => n.id === central.id)) || top[0];
  const root: TreeDatum = { node: rootNode, children: [] };
  const data = new Map<string, TreeDatum>();
  const seen = new Set<string>();
  // The root first, then the rest of the top level; an idea listed twice stays with the first parent met.
  walkShown(snapshot, [rootNode, ...top.filter((n) => n !== rootNode)], seen, (node, from) => {
    if (node === rootNode) {
      data.set(node.id, root);
      return;
    }
    const datum: TreeDatum = { node, children: [] };
    data.set(node.id, datum);
    ((from && data.get(from.id)) || root).children.push(datum);
  });
  return root;
}

/**
 * Moves a computed layout so that the anchor (the central idea, else the first
 * top-level idea) sits where the user put it, so switching layouts never makes
 * it jump; every coordinate is rounded to an integer.
 */
export function anchored(snapshot: MapSnapshot, positions: ReadonlyMap<string, Point>): Positions {
  const anchor = centralNode(snapshot) ?? topLevel(snapshot)[0] ?? null;
  const at = anchor ? positions.get(anchor.id) : undefined;
  const dx = anchor && at ? finiteOr(anchor.x) - at.x : 0;
  const dy = anchor && at ? finiteOr(anchor.y) - at.y : 0;
  const out: Positions = new Map();
  for (const [id, p] of positions) out.set(id, { x: roundHalfUp(p.x + dx), y: roundHalfUp(p.y + dy) });
  return out;
}

/** A stored coordinate, or the fallback when it is NaN or infinite. */
export function finiteOr(value: number, fallback = 0): number {
  return Number.isFinite(value) ? value : fallback;
}
