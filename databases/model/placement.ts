// Order keys for new and moved items (properties, views, options are lists by key).
import { keyBetween, type OrderKey } from '../../core/shared/orderKey';

interface Ordered {
  readonly id: string;
  readonly order: OrderKey;
}

/** A key after `afterId` (or at the end when it is absent or unknown), in a sorted list. */
export function keyAfter(list: readonly Ordered[], afterId?: string | null): OrderKey {
  const at = afterId ? list.findIndex((x) => x.id === afterId) : -1;
  if (at < 0) return keyBetween(list[list.length - 1]?.order ?? null, null);
  return keyBetween(list[at].order, list[at + 1]?.order ?? null);
}

/** A key that moves `movedId` before `beforeId` (null: to the end), in a sorted list. */
export function keyBefore(list: readonly Ordered[], movedId: string, beforeId: string | null): OrderKey {
  const rest = list.filter((x) => x.id !== movedId);
  const at = beforeId ? rest.findIndex((x) => x.id === beforeId) : -1;
  if (at < 0) return keyBetween(rest[rest.length - 1]?.order ?? null, null);
  return keyBetween(rest[at - 1]?.order ?? null, rest[at].order);
}
