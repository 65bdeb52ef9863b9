import { generateKeyBetween } from 'fractional-indexing';

/** A fractional ordering key over "0-9A-Za-z"; siblings sort by plain string comparison. */
export type OrderKey = string;

/** The key of the first item in an empty list. */
export const FIRST_KEY: OrderKey = 'a0';

/**
 * A key strictly between `lower` and `upper` (null is open on that side).
 * Concurrent edits can leave a lower neighbour that is not below the upper one;
 * the upper bound is then dropped so a key always exists.
 */
export function keyBetween(lower: OrderKey | null | undefined, upper: OrderKey | null | undefined): OrderKey {
  let lo = lower ?? null;
  let hi = upper ?? null;
  if (lo !== null && hi !== null && !(lo < hi)) hi = null;
  try {
    return generateKeyBetween(lo, hi);
  } catch {
    // A malformed stored key (from a peer or an old file): order after it as if it were open.
    lo = isValidKey(lo) ? lo : null;
    hi = isValidKey(hi) && (lo === null || lo < (hi as string)) ? hi : null;
    return generateKeyBetween(lo, hi);
  }
}

/** `n` ascending keys after `lower`, for appending several items at once. */
export function keysAfter(lower: OrderKey | null, n: number): OrderKey[] {
  const out: OrderKey[] = [];
  let prev = lower;
  for (let i = 0; i < n; i++) {
    prev = keyBetween(prev, null);
    out.push(prev);
  }
  return out;
}

function isValidKey(key: string | null): boolean {
  if (key === null) return true;
  try {
    generateKeyBetween(key, null);
    return true;
  } catch {
    return false;
  }
}

/** Sibling order: keys by character code, then ids. */
export function compareOrder(a: { order: string; id: string }, b: { order: string; id: string }): number {
  if (a.order < b.order) return -1;
  if (a.order > b.order) return 1;
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}
