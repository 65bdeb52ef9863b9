import { estimateSize, type Point, type Positions } from '../layouts';
import { NODE_DEFAULTS, type MapNode } from '../types';
import type { CurveLine } from '../canvas/curves';
import { seedOf } from '../canvas/curves';
import type { Proposal, ProposedNode } from './proposal';

// Proposed ideas drawn on the canvas as faint "ghost" ideas: their records,
// their curves, and where they stand around the ideas they would join.

export const GHOST_PREFIX = 'ghost:';
export const ghostId = (key: string) => `${GHOST_PREFIX}${key}`;
export const isGhost = (id: string) => id.startsWith(GHOST_PREFIX);
/** The remembered position of the central idea, as the placing rules name it. */
export const ROOT = '__root';

/** The id a proposed idea's parent is drawn as: the existing idea, or its ghost. */
export function parentDrawnAs(node: ProposedNode): string {
  return 'existing' in node.parent ? node.parent.existing : ghostId(node.parent.proposed);
}

/** A proposed idea as a ghost record: burgundy, size 2, marked as suggested. */
export function ghostNode(node: ProposedNode): MapNode {
  return Object.freeze({
    ...NODE_DEFAULTS,
    id: ghostId(node.key),
    title: node.title,
    description: node.description ?? '',
    tags: Object.freeze([...(node.tags ?? [])]),
    colour: 'burgundy',
    size: 2,
    source: 'ai',
    aiUnverified: true,
    createdAt: 0,
    updatedAt: 0,
  });
}

const endDrawnAs = (end: string) => (end.startsWith('p:') ? ghostId(end.slice(2)) : end);

/** The curves of a proposal: a tree curve from each proposed idea's parent, and each proposed link. */
export function ghostLines(proposal: Proposal, hidden: ReadonlySet<string>): CurveLine[] {
  const lines: CurveLine[] = [];
  for (const node of proposal.nodes) {
    if (hidden.has(node.key)) continue;
    const id = `${GHOST_PREFIX}t:${node.key}`;
    lines.push({ id, kind: 'tree', a: parentDrawnAs(node), b: ghostId(node.key), depth: 2, strength: 2, directed: false, label: '', rerouted: false, seed: seedOf(id) });
  }
  for (const link of proposal.links) {
    if (hidden.has(link.key)) continue;
    const id = `${GHOST_PREFIX}e:${link.key}`;
    lines.push({ id, kind: 'link', a: endDrawnAs(link.source), b: endDrawnAs(link.target), depth: 0, strength: 2, directed: false, label: link.label ?? '', rerouted: false, seed: seedOf(id) });
  }
  return lines;
}

/**
 * Where each proposed idea's ghost stands: fanned out from its parent (away
 * from the grandparent, or from the central idea for a proposed parent), then
 * pushed outwards until it overlaps no card and no earlier ghost.
 */
export function placeGhosts(
  proposal: Proposal,
  remembered: ReadonlyMap<string, Point>,
  parentOf: (id: string) => string | null,
  cardSize: (id: string) => { w: number; h: number },
): Positions {
  const counts = new Map<string, number>();
  for (const n of proposal.nodes) counts.set(parentDrawnAs(n), (counts.get(parentDrawnAs(n)) ?? 0) + 1);
  const index = new Map<string, number>();
  const placed = new Map<string, Point>();
  const root = remembered.get(ROOT);

  for (const n of proposal.nodes) {
    const parent = parentDrawnAs(n);
    const existing = 'existing' in n.parent;
    const from = existing ? remembered.get(parent) : placed.get(parent);
    const i = index.get(parent) ?? 0;
    index.set(parent, i + 1);
    if (!from) continue;
    let base = 0;
    if (existing) {
      const grand = parentOf(parent);
      const g = grand ? remembered.get(grand) : undefined;
      if (g) base = Math.atan2(from.y - g.y, from.x - g.x);
    } else {
      const o = root ?? from;
      base = Math.atan2(from.y - o.y, from.x - o.x);
    }
    const w = counts.get(parent) ?? 1;
    const spread = Math.min(1.4 * Math.PI, 0.42 * Math.max(1, w - 1));
    const angle = base + (w === 1 ? 0 : -spread / 2 + (spread * i) / (w - 1));
    const distance = existing ? 240 + (w > 6 ? 60 : 0) : 190;
    placed.set(ghostId(n.key), { x: from.x + Math.cos(angle) * distance, y: from.y + Math.sin(angle) * distance * 0.8 });
  }

  // Obstacles: every card on the map, then each ghost once it has settled.
  const obstacles: { p: Point; w: number; h: number }[] = [];
  for (const [id, p] of remembered) if (id !== ROOT) obstacles.push({ p, ...cardSize(id) });
  const settled = new Map<string, Point>();
  for (const n of proposal.nodes) {
    const id = ghostId(n.key);
    const start = placed.get(id);
    if (!start) continue;
    const size = estimateSize(ghostNode(n));
    const parentAt = 'existing' in n.parent ? remembered.get(parentDrawnAs(n)) : placed.get(parentDrawnAs(n));
    let dx = parentAt ? start.x - parentAt.x : 1;
    let dy = parentAt ? start.y - parentAt.y : 0;
    const len = Math.hypot(dx, dy);
    [dx, dy] = len > 0 ? [dx / len, dy / len] : [1, 0];
    const at = { ...start };
    const overlaps = () => obstacles.some((o) => Math.abs(o.p.x - at.x) < (o.w + size.w) / 2 + 14 && Math.abs(o.p.y - at.y) < (o.h + size.h) / 2 + 10);
    for (let step = 0; step < 60 && overlaps(); step++) {
      at.x += dx * 28;
      at.y += dy * 28;
    }
    const p = { x: Math.round(at.x), y: Math.round(at.y) };
    settled.set(id, p);
    obstacles.push({ p, w: size.w, h: size.h });
  }
  return settled;
}
