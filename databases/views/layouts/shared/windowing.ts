// The arithmetic of drawing only the items of a long list near its viewport:
// item offsets from measured (or estimated) heights, the range to draw, and the
// space left above and below it.

/** Lists this short are drawn whole: windowing them buys nothing. */
export const WINDOW_FROM = 50;

export interface WindowSizes {
  /** Height of an item not measured yet. */
  readonly estimate: number;
  /** Space between two items. */
  readonly gap: number;
}

/**
 * The top of every item and, last, the end of the list: `tops[i]` is where item
 * i starts, `tops[n]` the list's height plus one gap (0 when empty).
 */
export function itemTops(ids: readonly string[], heights: ReadonlyMap<string, number>, sizes: WindowSizes): Float64Array {
  const tops = new Float64Array(ids.length + 1);
  for (let i = 0; i < ids.length; i++) tops[i + 1] = tops[i] + (heights.get(ids[i]) ?? sizes.estimate) + sizes.gap;
  return tops;
}

/**
 * The heights and tops of one list of ids, kept together so a measurement moves
 * only the tops below it: `heights[i]` is item i's height (measured or estimated),
 * `tops` as `itemTops` gives them. Built once per list, from heights already known.
 */
export interface ItemLayout {
  readonly ids: readonly string[];
  readonly heights: Float64Array;
  readonly tops: Float64Array;
  readonly gap: number;
  /**
   * Where an id stands, looked for first within a few places of `near` (items
   * mostly move a little), then through an index built when first needed.
   */
  indexOf(id: string, near?: number): number;
}

/** How far around its last place an item is looked for before every id is indexed. */
const NEARBY = 64;

export function itemLayout(ids: readonly string[], known: ReadonlyMap<string, number>, sizes: WindowSizes): ItemLayout {
  const n = ids.length;
  const heights = new Float64Array(n);
  const tops = new Float64Array(n + 1);
  for (let i = 0; i < n; i++) {
    heights[i] = known.get(ids[i]) ?? sizes.estimate;
    tops[i + 1] = tops[i] + heights[i] + sizes.gap;
  }
  let at: Map<string, number> | null = null;
  return {
    ids,
    heights,
    tops,
    gap: sizes.gap,
    indexOf(id, near) {
      if (near !== undefined && !at) {
        const from = Math.max(0, near - NEARBY);
        const to = Math.min(n, near + NEARBY + 1);
        for (let i = from; i < to; i++) if (ids[i] === id) return i;
      }
      if (!at) {
        at = new Map();
        // The first place of an id wins, as indexOf would find it.
        for (let i = n - 1; i >= 0; i--) at.set(ids[i], i);
      }
      return at.get(id) ?? -1;
    },
  };
}

/**
 * Sets the heights of the items from `start` on (a height of 0 or less, an item
 * not laid out, is skipped) and moves the tops below the first change, in one
 * pass. Returns whether anything moved.
 */
export function setItemHeights(layout: ItemLayout, start: number, measured: readonly number[]): boolean {
  const { heights, tops, gap } = layout;
  let first = -1;
  for (let k = 0; k < measured.length; k++) {
    const i = start + k;
    const h = measured[k];
    if (i >= heights.length || h <= 0 || Math.abs(heights[i] - h) <= 0.5) continue;
    heights[i] = h;
    if (first < 0) first = i;
  }
  if (first < 0) return false;
  for (let i = first; i < heights.length; i++) tops[i + 1] = tops[i] + heights[i] + gap;
  return true;
}

/**
 * The height most of the measured items share (to the pixel), or null when none
 * was laid out: a better guess for the items not drawn yet than a fixed one, so
 * an item arriving on scroll is mostly already where its height puts it.
 */
export function usualHeight(measured: readonly number[]): number | null {
  const counts = new Map<number, number>();
  let best: number | null = null;
  let most = 0;
  for (const h of measured) {
    if (h <= 0) continue;
    const k = Math.round(h);
    const c = (counts.get(k) ?? 0) + 1;
    counts.set(k, c);
    if (c > most) [best, most] = [k, c];
  }
  return best;
}

export interface Range {
  /** First item drawn. */
  readonly start: number;
  /** One past the last item drawn. */
  readonly end: number;
  /** Space standing for the items above the range. */
  readonly before: number;
  /** Space standing for the items below it. */
  readonly after: number;
}

/** First index whose value is above `y` (tops are ascending). */
function firstAbove(tops: Float64Array, y: number, from: number, to: number): number {
  let lo = from;
  let hi = to;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (tops[mid] > y) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

/** The items that meet the viewport widened by `overscan` on both sides. */
export function visibleRange(tops: Float64Array, scrollTop: number, viewport: number, overscan: number): Range {
  const n = tops.length - 1;
  if (n <= 0) return { start: 0, end: 0, before: 0, after: 0 };
  const top = Math.max(0, scrollTop - overscan);
  const bottom = scrollTop + viewport + overscan;
  // Item i is drawn when it ends below `top` and starts above `bottom`.
  const start = Math.min(n - 1, Math.max(0, firstAbove(tops, top, 1, n + 1) - 1));
  const end = Math.max(start + 1, Math.min(n, firstAbove(tops, bottom, start, n + 1)));
  return { start, end, before: tops[start], after: tops[n] - tops[end] };
}

/** Every item drawn, nothing held in reserve. */
export function wholeRange(count: number): Range {
  return { start: 0, end: count, before: 0, after: 0 };
}
