import { roundHalfUp } from '../../core/shared/round';
import type { MapSize } from './size';

/** A card centre in world coordinates. */
export interface Point {
  readonly x: number;
  readonly y: number;
}

/** Idea id to the centre of its card. */
export type Positions = Map<string, Point>;

export interface SeparateOptions {
  /** Ideas that must not move: a predicate or a single id. */
  readonly fixed?: ((id: string) => boolean) | string | null;
  /** The least space left between two cards; 10 unless told. */
  readonly gap?: number;
  /** The most sweeps over all pairs; 24 unless told. */
  readonly passes?: number;
}

interface Item {
  readonly id: string;
  x: number;
  y: number;
  readonly w: number;
  readonly h: number;
  readonly fixed: boolean;
}

/**
 * Pushes overlapping cards apart, along the axis where they overlap least,
 * and rounds every position to integers. Returns a new map with the same
 * entries in the same order; the input is left alone.
 */
export function separate(
  positions: ReadonlyMap<string, Point>,
  sizeOf: (id: string) => MapSize,
  options: SeparateOptions = {},
): Positions {
  const gap = finiteOr(options.gap, 10);
  const passes = finiteOr(options.passes, 24);
  const isFixed = fixedPredicate(options.fixed);
  const items: Item[] = [];
  for (const [id, p] of positions) {
    const size = sizeOf(id);
    items.push({
      id,
      x: finiteOr(p.x, 0),
      y: finiteOr(p.y, 0),
      w: lengthOr(size?.w),
      h: lengthOr(size?.h),
      fixed: isFixed(id),
    });
  }

  for (let pass = 0; pass < passes; pass++) {
    // Stable sort: equal left edges keep the order of the previous pass.
    items.sort((a, b) => a.x - a.w / 2 - (b.x - b.w / 2));
    let overlapped = false;
    for (let i = 0; i < items.length; i++) {
      const a = items[i];
      for (let j = i + 1; j < items.length; j++) {
        const b = items[j];
        // Sorted by left edge, so nothing further right can reach A.
        if (b.x - b.w / 2 > a.x + a.w / 2 + gap) break;
        const overlapX = (a.w + b.w) / 2 + gap - Math.abs(a.x - b.x);
        const overlapY = (a.h + b.h) / 2 + gap - Math.abs(a.y - b.y);
        if (overlapX <= 0 || overlapY <= 0) continue;
        overlapped = true;
        if (a.fixed && b.fixed) continue;
        const share = a.fixed ? 0 : b.fixed ? 1 : 0.5;
        if (overlapY < overlapX) {
          const d = a.y <= b.y ? -1 : 1;
          a.y += d * overlapY * share;
          b.y -= d * overlapY * (1 - share);
        } else {
          const d = a.x <= b.x ? -1 : 1;
          a.x += d * overlapX * share;
          b.x -= d * overlapX * (1 - share);
        }
      }
    }
    if (!overlapped) break;
  }

  const byId = new Map(items.map((item) => [item.id, item]));
  const out: Positions = new Map();
  for (const id of positions.keys()) {
    const item = byId.get(id) as Item;
    out.set(id, { x: roundHalfUp(item.x), y: roundHalfUp(item.y) });
  }
  return out;
}

function fixedPredicate(fixed: SeparateOptions['fixed']): (id: string) => boolean {
  if (typeof fixed === 'function') return fixed;
  if (typeof fixed === 'string') return (id) => id === fixed;
  return () => false;
}

function finiteOr(value: number | undefined, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

// A broken size counts as a point, so it neither pushes nor poisons its neighbours.
function lengthOr(value: number | undefined): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0;
}
