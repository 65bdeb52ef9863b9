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
