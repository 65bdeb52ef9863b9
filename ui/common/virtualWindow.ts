/** The slice of a fixed-height list that needs to be drawn. */
export interface WindowSlice {
  /** First row to draw (inclusive). */
  readonly start: number;
  /** Row after the last one to draw (exclusive). */
  readonly end: number;
  /** Offset of the first drawn row from the top of the list, in pixels. */
  readonly offset: number;
  /** Height of the whole list, in pixels. */
  readonly total: number;
}

/**
 * Which rows of `count` rows of `rowHeight` pixels are visible in a viewport of
 * `height` pixels scrolled to `scrollTop`, with `overscan` rows drawn on each side.
 */
export function visibleSlice(count: number, rowHeight: number, scrollTop: number, height: number, overscan = 6): WindowSlice {
  const total = count * rowHeight;
  if (count === 0 || rowHeight <= 0) return { start: 0, end: 0, offset: 0, total: Math.max(0, total) };
  const top = Math.min(Math.max(0, scrollTop), Math.max(0, total - height));
  const first = Math.floor(top / rowHeight);
  const last = Math.ceil((top + Math.max(0, height)) / rowHeight);
  const start = Math.max(0, first - overscan);
  const end = Math.min(count, Math.max(last, first + 1) + overscan);
  return { start, end, offset: start * rowHeight, total };
}
