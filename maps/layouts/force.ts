import {
  forceCollide,
  forceLink,
  forceManyBody,
  forceSimulation,
  forceX,
  forceY,
  type SimulationLinkDatum,
  type SimulationNodeDatum,
} from 'd3-force';
import type { MapNode, MapSnapshot } from '../types';
import { anchored, centralNode, visibleNodes } from './forest';
import { radialLayout } from './radial';
import { separate, type Positions } from './separate';
import type { SizeOf } from './size';

interface Body extends SimulationNodeDatum {
  readonly id: string;
  readonly node: MapNode;
  readonly r: number;
  x: number;
  y: number;
}

interface Spring extends SimulationLinkDatum<Body> {
  readonly source: Body;
  readonly target: Body;
  readonly rest: number;
  readonly stiffness: number;
}

const BODY_PADDING = 14;
const TREE_REST = 120;
const TREE_REST_PER_RADIUS = 0.6;
const TREE_STIFFNESS = 0.8;
const LINK_REST = 260;
const LINK_STIFFNESS = 0.04;
const REPULSION = -520;
const THETA = 0.9;
const REPULSION_REACH = 1400;
const COLLIDE_STRENGTH = 0.9;
const COLLIDE_ITERATIONS = 2;
const PULL = 0.015;
// d3's own defaults, spelled out because the layout must not drift if they change.
const ALPHA_DECAY = 1 - Math.pow(0.001, 1 / 300);
const VELOCITY_DECAY = 0.4;

/** Fewer ticks on big maps, so a layout stays within a frame or two. */
export function tickCount(bodies: number): number {
  if (bodies > 600) return 90;
  if (bodies > 200) return 160;
  return 260;
}

/**
 * A linear congruential generator over 32 bits. The simulation draws from it
 * only to break exact overlaps; seeding it from the map's shape makes every
 * device compute the same layout.
 */
export function layoutRandom(seed: number): () => number {
  let state = seed >>> 0 || 1;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

/**
 * Springs along the tree and the links, repulsion between all ideas and
 * collision between cards, started from the radial layout with the central
 * idea pinned. Runs a fixed number of ticks with no timer.
 */
export function forceLayout(snapshot: MapSnapshot, sizeOf: SizeOf): Positions {
  const start = radialLayout(snapshot, sizeOf);
  const central = centralNode(snapshot);
  const bodies: Body[] = [];
  const byId = new Map<string, Body>();
  for (const node of visibleNodes(snapshot)) {
    const p = start.get(node.id) ?? { x: 0, y: 0 };
    const size = sizeOf(node);
    const body: Body = { id: node.id, node, r: Math.max(size.w, size.h) / 2 + BODY_PADDING, x: p.x, y: p.y };
    bodies.push(body);
    byId.set(node.id, body);
  }
  if (bodies.length === 0) return new Map();
  const pinned = central ? byId.get(central.id) : undefined;
  if (pinned) {
    pinned.fx = pinned.x;
    pinned.fy = pinned.y;
  }

  const springs: Spring[] = [];
  for (const body of bodies) {
    const parentId = snapshot.parentOf.get(body.id);
    const parent = parentId == null ? undefined : byId.get(parentId);
    if (!parent || parent === body) continue;
    springs.push({
      source: body,
      target: parent,
      rest: TREE_REST + (body.r + parent.r) * TREE_REST_PER_RADIUS,
      stiffness: TREE_STIFFNESS,
    });
  }
  for (const edge of snapshot.edges.values()) {
    const source = byId.get(edge.sourceId);
    const target = byId.get(edge.targetId);
    if (!source || !target || source === target) continue;
    springs.push({ source, target, rest: LINK_REST, stiffness: LINK_STIFFNESS * linkStrength(edge.strength) });
  }

  const centre = pinned ? { x: pinned.x, y: pinned.y } : { x: 0, y: 0 };
  const simulation = forceSimulation<Body>()
    .stop()
    .alpha(1)
    .alphaDecay(ALPHA_DECAY)
    .velocityDecay(VELOCITY_DECAY)
    .randomSource(layoutRandom(bodies.length * 7919 + springs.length))
    .nodes(bodies)
    .force(
      'springs',
      forceLink<Body, Spring>(springs)
        .distance((s) => s.rest)
        .strength((s) => s.stiffness),
    )
    .force('repulsion', forceManyBody<Body>().strength(REPULSION).theta(THETA).distanceMax(REPULSION_REACH))
    .force(
      'collision',
      forceCollide<Body>()
        .radius((b) => b.r)
        .strength(COLLIDE_STRENGTH)
        .iterations(COLLIDE_ITERATIONS),
    )
    .force('pullX', forceX<Body>(centre.x).strength(PULL))
    .force('pullY', forceY<Body>(centre.y).strength(PULL));
  simulation.tick(tickCount(bodies.length));

  const positions: Positions = new Map();
  for (const body of bodies) positions.set(body.id, { x: body.x, y: body.y });
  const apart = separate(positions, (id) => sizeOf((byId.get(id) as Body).node), { fixed: central?.id ?? null });
  return anchored(snapshot, apart);
}

/** A link's strength as an integer 1..5; a damaged value counts as the default 2. */
function linkStrength(value: number): number {
  if (!Number.isFinite(value)) return 2;
  return Math.min(5, Math.max(1, Math.round(value)));
}
