import type { MapSize, Point } from '../layouts';
import type { MapSnapshot } from '../types';

// The curves between cards: which are drawn (tree connections and free links,
// rerouted to collapsed ancestors) and their cubic Bézier geometry.

export type CurveStyle = 'organic' | 'vertical' | 'horizontal';

/** One drawn curve, rebuilt only when the structure changes. */
export interface CurveLine {
  readonly id: string;
  readonly kind: 'tree' | 'link';
  readonly a: string;
  readonly b: string;
  readonly depth: number;
  readonly strength: number;
  readonly directed: boolean;
  readonly label: string;
  /** A link drawn to a collapsed ancestor of one of its ends. */
  readonly rerouted: boolean;
  /** −1..1 from the id, so each curve bends its own way on every device. */
  readonly seed: number;
}

export interface Curve {
  readonly a: Point;
  readonly c1: Point;
  readonly c2: Point;
  readonly b: Point;
}

/** FNV-1a of the text mapped from 0..2^32−1 onto −1..1. */
export function seedOf(text: string): number {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return (h / 4294967295) * 2 - 1;
}

export function curveStyle(layout: string): CurveStyle {
  return layout === 'tree-down' ? 'vertical' : layout === 'tree-right' ? 'horizontal' : 'organic';
}

/** The curves to draw between the visible ideas: one per visible parent link, one per free link. */
export function curveLines(snapshot: MapSnapshot, visible: ReadonlySet<string>): CurveLine[] {
  const lines: CurveLine[] = [];
  for (const id of visible) {
    const parent = snapshot.parentOf.get(id) ?? null;
    if (parent === null || !visible.has(parent)) continue;
    const lineId = `t:${id}`;
    lines.push({ id: lineId, kind: 'tree', a: parent, b: id, depth: snapshot.depth.get(id) ?? 0, strength: 2, directed: false, label: '', rerouted: false, seed: seedOf(lineId) });
  }
  // An end hidden in a collapsed branch is drawn to its nearest visible ancestor.
  const shown = (id: string): string | null => {
    let at: string | null = id;
    while (at !== null && !visible.has(at)) at = snapshot.parentOf.get(at) ?? null;
    return at;
  };
  for (const edge of snapshot.edges.values()) {
    const a = shown(edge.sourceId);
    const b = shown(edge.targetId);
    if (a === null || b === null || a === b) continue;
    lines.push({
      id: edge.id,
      kind: 'link',
      a,
      b,
      depth: 0,
      strength: edge.strength,
      directed: edge.directed,
      label: edge.label,
      rerouted: a !== edge.sourceId || b !== edge.targetId,
      seed: seedOf(edge.id),
    });
  }
  return lines;
}

/** The Bézier from card centre a to card centre b in the given style. */
export function curveOf(line: Pick<CurveLine, 'kind' | 'seed'>, a: Point, b: Point, style: CurveStyle): Curve {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  if (line.kind === 'tree' && style === 'vertical') return { a, c1: { x: a.x, y: a.y + dy / 2 }, c2: { x: b.x, y: b.y - dy / 2 }, b };
  if (line.kind === 'tree' && style === 'horizontal') return { a, c1: { x: a.x + dx / 2, y: a.y }, c2: { x: b.x - dx / 2, y: b.y }, b };
  const length = Math.hypot(dx, dy) || 1;
  const nx = -dy / length;
  const ny = dx / length;
  const s = line.seed;
  const bend = length * (line.kind === 'tree' ? 0.07 + 0.05 * Math.abs(s) : 0.18) * (s < 0 ? -1 : 1);
  return {
    a,
    c1: { x: a.x + 0.3 * dx + nx * bend, y: a.y + 0.3 * dy + ny * bend },
    c2: { x: a.x + 0.68 * dx + nx * bend * 0.55, y: a.y + 0.68 * dy + ny * bend * 0.55 },
    b,
  };
}

const f1 = (n: number) => (Math.round(n * 10) / 10).toString();

/** The SVG path text, with one decimal. */
export function pathOf(c: Curve): string {
  return `M${f1(c.a.x)},${f1(c.a.y)} C${f1(c.c1.x)},${f1(c.c1.y)} ${f1(c.c2.x)},${f1(c.c2.y)} ${f1(c.b.x)},${f1(c.b.y)}`;
}

export function pointAt(c: Curve, t: number): Point {
  const u = 1 - t;
  const k0 = u * u * u;
  const k1 = 3 * u * u * t;
  const k2 = 3 * u * t * t;
  const k3 = t * t * t;
  return { x: k0 * c.a.x + k1 * c.c1.x + k2 * c.c2.x + k3 * c.b.x, y: k0 * c.a.y + k1 * c.c1.y + k2 * c.c2.y + k3 * c.b.y };
}

export function strokeWidth(line: Pick<CurveLine, 'kind' | 'depth' | 'strength'>): number {
  return line.kind === 'tree' ? Math.max(1, 2.6 - line.depth * 0.45) : 0.9 + line.strength * 0.42;
}

/**
 * The arrowhead of a directed link: its tip where the curve enters the target's
 * box enlarged by 3, found by bisection over 0.3..1, as a triangle's three points.
 */
export function arrowHead(c: Curve, target: MapSize): [Point, Point, Point] {
  const hw = target.w / 2 + 3;
  const hh = target.h / 2 + 3;
  const inside = (p: Point) => Math.abs(p.x - c.b.x) <= hw && Math.abs(p.y - c.b.y) <= hh;
  let lo = 0.3;
  let hi = 1;
  for (let i = 0; i < 14; i++) {
    const mid = (lo + hi) / 2;
    if (inside(pointAt(c, mid))) hi = mid;
    else lo = mid;
  }
  const tip = pointAt(c, hi);
  const back = pointAt(c, Math.max(0, hi - 0.02));
  const len = Math.hypot(tip.x - back.x, tip.y - back.y) || 1;
  const ux = (tip.x - back.x) / len;
  const uy = (tip.y - back.y) / len;
  const base = { x: tip.x - ux * 11.2, y: tip.y - uy * 11.2 };
  return [tip, { x: base.x - uy * 5.6, y: base.y + ux * 5.6 }, { x: base.x + uy * 5.6, y: base.y - ux * 5.6 }];
}

/** What the view writes for one curve: its path, its arrowhead's points and its label's spot. */
export interface EdgeDrawing {
  readonly d: string;
  readonly arrow: string | null;
  readonly label: Point | null;
}

export function edgeDrawing(line: CurveLine, a: Point, b: Point, style: CurveStyle, targetSize: MapSize): EdgeDrawing {
  const curve = curveOf(line, a, b, style);
  const arrow = line.directed ? arrowHead(curve, targetSize).map((p) => `${f1(p.x)},${f1(p.y)}`).join(' ') : null;
  const mid = line.label ? pointAt(curve, 0.5) : null;
  return { d: pathOf(curve), arrow, label: mid ? { x: mid.x, y: mid.y - 6 } : null };
}

/** The new lines, with the previous object kept for every line that did not change, so unchanged curves are not redrawn. */
export function reuseLines(previous: ReadonlyMap<string, CurveLine>, next: readonly CurveLine[]): CurveLine[] {
  return next.map((line) => {
    const old = previous.get(line.id);
    if (!old) return line;
    const same = (Object.keys(line) as (keyof CurveLine)[]).every((k) => old[k] === line[k]);
    return same ? old : line;
  });
}
