import type { MapNode } from '../types';

/** A card's size in world units. */
export interface MapSize {
  readonly w: number;
  readonly h: number;
}

/** Gives an idea's card size: the measured one when the canvas has it, else an estimate. */
export type SizeOf = (node: MapNode) => MapSize;

interface SizeMetrics {
  readonly maxWidth: number;
  readonly perChar: number;
  readonly fixedWidth: number;
  readonly lineHeight: number;
  readonly fixedHeight: number;
}

// Indexed by idea size 1..4; anything else reads as a normal idea.
const METRICS: Readonly<Record<number, SizeMetrics>> = {
  1: { maxWidth: 200, perChar: 6.4, fixedWidth: 46, lineHeight: 16, fixedHeight: 12 },
  2: { maxWidth: 250, perChar: 7.2, fixedWidth: 56, lineHeight: 18, fixedHeight: 18 },
  3: { maxWidth: 280, perChar: 8.2, fixedWidth: 64, lineHeight: 20, fixedHeight: 22 },
  4: { maxWidth: 340, perChar: 11, fixedWidth: 80, lineHeight: 28, fixedHeight: 32 },
};
const OTHER = METRICS[2];

const ICON_WIDTH = 18;
const MIN_WIDTH = 70;
const TAG_ROW = 14;
const DESCRIPTION_CHAR = 6.1;
const DESCRIPTION_WIDTH = 234;
const DESCRIPTION_PADDING = 42;
const DESCRIPTION_LINE = 17;
const DESCRIPTION_GAP = 3;

/** The size of an idea's card before it has been measured, from its text alone. */
export function estimateSize(node: MapNode): MapSize {
  const m = typeof node.size === 'number' ? (METRICS[node.size] ?? OTHER) : OTHER;
  const title = typeof node.title === 'string' && node.title !== '' ? node.title : 'Untitled';
  const textWidth = m.fixedWidth + title.length * m.perChar + (node.icon ? ICON_WIDTH : 0);
  const lines = Math.ceil(textWidth / m.maxWidth);
  let w = Math.min(m.maxWidth, Math.max(MIN_WIDTH, textWidth));
  const hasTagRow = !!node.category || (Array.isArray(node.tags) && node.tags.length > 0);
  let h = m.fixedHeight + lines * m.lineHeight + (hasTagRow ? TAG_ROW : 0);
  const description = typeof node.description === 'string' ? node.description.trim() : '';
  if (node.size >= 2 && description !== '') {
    const d = description.length * DESCRIPTION_CHAR;
    w = Math.max(w, Math.min(m.maxWidth, DESCRIPTION_PADDING + Math.min(DESCRIPTION_WIDTH, d)));
    h = h + Math.min(2, Math.ceil(d / DESCRIPTION_WIDTH)) * DESCRIPTION_LINE + DESCRIPTION_GAP;
  }
  return { w, h };
}

/**
 * Wraps a size function so that each idea is measured once per layout and a
 * broken measurement (NaN, negative, missing) falls back to the estimate
 * instead of spreading NaN through every position.
 */
export function cachedSizes(sizeOf: SizeOf): SizeOf {
  const cache = new Map<string, MapSize>();
  return (node) => {
    let size = cache.get(node.id);
    if (size) return size;
    const given = sizeOf(node) as Partial<MapSize> | null | undefined;
    let w = given?.w;
    let h = given?.h;
    if (!isLength(w) || !isLength(h)) {
      const estimate = estimateSize(node);
      if (!isLength(w)) w = estimate.w;
      if (!isLength(h)) h = estimate.h;
    }
    size = { w, h };
    cache.set(node.id, size);
    return size;
  };
}

function isLength(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0;
}
