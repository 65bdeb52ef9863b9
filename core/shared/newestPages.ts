import { compareOrder } from './orderKey';

export interface Dated {
  readonly id: string;
  readonly order: string;
  readonly updatedAt: number;
}

/** Newest first; equal times in sibling order, then by id, so the order is total. */
export const newerFirst = (a: Dated, b: Dated): number => b.updatedAt - a.updatedAt || compareOrder(a, b);

/**
 * The `count` most recently edited of `pages`, newest first: the head of the
 * fully sorted list, found in one pass that keeps only `count` pages, so a
 * workspace of many rows costs a scan instead of a sort on every ask.
 */
export function newestPages<P extends Dated>(pages: Iterable<P>, count: number): P[] {
  // A count that is not a number asks for nothing rather than for everything.
  const limit = Number.isNaN(count) ? 0 : Math.max(0, Math.floor(count));
  const kept: P[] = [];
  if (limit === 0) return kept;
  for (const page of pages) {
    if (kept.length === limit && newerFirst(page, kept[limit - 1]) >= 0) continue;
    // Insert after every page that sorts before or level with it, as a stable sort would place it.
    let at = kept.length;
    while (at > 0 && newerFirst(page, kept[at - 1]) < 0) at--;
    kept.splice(at, 0, page);
    if (kept.length > limit) kept.pop();
  }
  return kept;
}
