import type { Point, Positions } from '../layouts';

// Card motion when positions change: each card glides from where it is shown to
// its new place, and a new idea grows out of its nearest ancestor on screen.

export interface Tween {
  readonly from: Point;
  readonly to: Point;
}

/** How long a move lasts: longer after a layout switch. */
export const TWEEN_MS = 420;
export const LAYOUT_TWEEN_MS = 560;

export function easeInOutCubic(t: number): number {
  const u = Math.min(1, Math.max(0, t));
  return u < 0.5 ? 4 * u * u * u : 1 - (-2 * u + 2) ** 3 / 2;
}

export function between(tween: Tween, eased: number): Point {
  return { x: tween.from.x + (tween.to.x - tween.from.x) * eased, y: tween.from.y + (tween.to.y - tween.from.y) * eased };
}

/**
 * The cards that move: those shown 0.5 or more away from their target, and new ones
 * (starting from their nearest ancestor shown). Nothing moves on the first display.
 */
export function tweenPlan(shown: Positions, next: Positions, parentOf: ReadonlyMap<string, string | null>): Map<string, Tween> {
  const plan = new Map<string, Tween>();
  if (shown.size === 0) return plan;
  for (const [id, to] of next) {
    let from = shown.get(id);
    if (!from) {
      let at = parentOf.get(id) ?? null;
      while (at !== null && !shown.has(at)) at = parentOf.get(at) ?? null;
      from = at !== null ? shown.get(at) : undefined;
    }
    if (!from) continue;
    if (Math.abs(from.x - to.x) < 0.5 && Math.abs(from.y - to.y) < 0.5) continue;
    plan.set(id, { from, to });
  }
  return plan;
}
