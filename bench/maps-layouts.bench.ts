import { it } from 'vitest';
import { hierarchy, tree } from 'd3-hierarchy';
import { forceCollide, forceLink, forceManyBody, forceSimulation, forceX, forceY, type SimulationNodeDatum } from 'd3-force';
import { computeLayout, estimateSize } from '../maps/layouts';
import { layoutTree, type TreeDatum } from '../maps/layouts/forest';
import { tickCount } from '../maps/layouts/force';
import type { MapSnapshot } from '../maps/types';
import { generateMap } from './gen/maps';

// Map layout figures: computeLayout for each automatic layout on seeded maps,
// beside the bare d3 call it is built on, on the same tree: d3-hierarchy's
// tree (hierarchy + tree) for the hierarchy and radial layouts, and a bare
// d3-force simulation with the same forces and tick count for the force layout.
// What the layouts add on top is the forest walk, the size steps, the overlap
// removal, the anchoring and rounding (and for force, the radial start).

// The force layout costs hundreds of times more than the others, so it gets fewer rounds.
const ROUNDS = { fast: { warmup: 5, counted: 15 }, force: { warmup: 1, counted: 5 } };

const ms = (v: number) => `${v.toFixed(v < 1 ? 3 : 2)} ms`;
const ratio = (a: number, b: number) => `${(a / b).toFixed(1)}×`;

/** Medians of two runs measured in alternating rounds, so both meet the same JIT and GC state. */
function alternate(a: () => unknown, b: () => unknown, { warmup, counted } = ROUNDS.fast): [number, number] {
  const ta: number[] = [];
  const tb: number[] = [];
  for (let round = 0; round < warmup + counted; round++) {
    let t0 = performance.now();
    a();
    ta.push(performance.now() - t0);
    t0 = performance.now();
    b();
    tb.push(performance.now() - t0);
  }
  const mid = (values: number[]) => values.slice(warmup).sort((x, y) => x - y)[counted >> 1];
  return [mid(ta), mid(tb)];
}

function bareTree(data: TreeDatum, step: [number, number]) {
  return tree<TreeDatum>()
    .nodeSize(step)
    .separation((a, b) => (a.parent === b.parent ? 1 : 1.25))(hierarchy(data));
}

function bareRadial(data: TreeDatum, radius: number) {
  return tree<TreeDatum>()
    .size([2 * Math.PI, radius])
    .separation((a, b) => (a.parent === b.parent ? 1 : 2) / Math.max(1, a.depth))(hierarchy(data));
}

interface Body extends SimulationNodeDatum {
  id: string;
  r: number;
}

/** The force layout's bodies and springs, at their radial start, built outside the timing. */
function forceInput(snap: MapSnapshot) {
  const start = computeLayout(snap, 'radial');
  const bodies = [...start].map(([id, p]) => {
    const size = estimateSize(snap.nodes.get(id)!);
    return { id, x: p.x, y: p.y, r: Math.max(size.w, size.h) / 2 + 14 };
  });
  const byId = new Map(bodies.map((b) => [b.id, b]));
  const springs: { source: string; target: string; rest: number; k: number }[] = [];
  for (const b of bodies) {
    const parent = byId.get(snap.parentOf.get(b.id) ?? '');
    if (parent) springs.push({ source: b.id, target: parent.id, rest: 120 + (b.r + parent.r) * 0.6, k: 0.8 });
  }
  for (const e of snap.edges.values()) if (byId.has(e.sourceId) && byId.has(e.targetId)) springs.push({ source: e.sourceId, target: e.targetId, rest: 260, k: 0.04 * e.strength });
  return { bodies, springs };
}

function bareForce(input: ReturnType<typeof forceInput>) {
  const nodes: Body[] = input.bodies.map((b) => ({ ...b }));
  nodes[0].fx = nodes[0].x;
  nodes[0].fy = nodes[0].y;
  const links = input.springs.map((s) => ({ ...s }));
  const simulation = forceSimulation(nodes)
    .stop()
    .force('springs', forceLink<Body, (typeof links)[number]>(links).id((d) => d.id).distance((s) => s.rest).strength((s) => s.k))
    .force('repulsion', forceManyBody().strength(-520).theta(0.9).distanceMax(1400))
    .force('collision', forceCollide<Body>().radius((b) => b.r).strength(0.9).iterations(2))
    .force('pullX', forceX(nodes[0].x ?? 0).strength(0.015))
    .force('pullY', forceY(nodes[0].y ?? 0).strength(0.015));
  simulation.tick(tickCount(nodes.length));
  return nodes;
}

for (const size of [200, 1_000]) {
  it(`lays out a ${size.toLocaleString('en-US')}-idea map`, () => {
    const snap = generateMap({ ideas: size, seed: 17 });
    const data = layoutTree(snap)!;
    const count = computeLayout(snap, 'free').size;
    const lines: string[] = [];

    const [down, bareDown] = alternate(
      () => computeLayout(snap, 'tree-down'),
      () => bareTree(data, [150, 120]),
    );
    lines.push(`tree-down ${ms(down)} beside d3 tree ${ms(bareDown)} (${ratio(down, bareDown)})`);
    const [right, bareRight] = alternate(
      () => computeLayout(snap, 'tree-right'),
      () => bareTree(data, [52, 240]),
    );
    lines.push(`tree-right ${ms(right)} beside d3 tree ${ms(bareRight)} (${ratio(right, bareRight)})`);
    const [radial, bareRad] = alternate(
      () => computeLayout(snap, 'radial'),
      () => bareRadial(data, 1200),
    );
    lines.push(`radial ${ms(radial)} beside d3 tree ${ms(bareRad)} (${ratio(radial, bareRad)})`);
    const input = forceInput(snap);
    const [force, bareF] = alternate(
      () => computeLayout(snap, 'force'),
      () => bareForce(input),
      ROUNDS.force,
    );
    lines.push(
      `force ${ms(force)} beside a bare d3-force run of ${tickCount(input.bodies.length)} ticks ${ms(bareF)} (${ratio(force, bareF)})`,
    );
    console.info(
      `[maps] ${size.toLocaleString('en-US')} ideas (${count} visible, ${snap.edges.size} links; medians of alternating rounds after warm-up, ` +
        `${ROUNDS.fast.counted} rounds, ${ROUNDS.force.counted} for force): ` +
        lines.join('; '),
    );
  });
}
