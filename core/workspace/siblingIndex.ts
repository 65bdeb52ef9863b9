import { compareOrder } from '../shared/orderKey';
import { listKey, type ListKey, type Page } from './page';

/** First position in a sorted list whose record does not come before `page`. */
export function lowerBound(list: readonly Page[], page: Page): number {
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (compareOrder(list[mid], page) < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

const ALL = 'all';

/** Every page grouped by its sibling list, each list in sibling order. */
export class SiblingIndex {
  private readonly lists = new Map<ListKey, Page[]>();
  // Per list, ids whose records were replaced in place and not yet swapped in; ALL once so many
  // wait that one pass over the list is cheaper than finding each.
  private readonly pending = new Map<ListKey, string[] | typeof ALL>();

  /** `current` gives a page's record now, for swapping in records replaced in place. */
  constructor(
    pages: Iterable<Page>,
    private readonly current: (id: string) => Page | undefined = () => undefined,
  ) {
    for (const page of pages) {
      const key = listKey(page);
      const list = this.lists.get(key);
      if (list) list.push(page);
      else this.lists.set(key, [page]);
    }
    for (const list of this.lists.values()) list.sort(compareOrder);
  }

  /** The list by key; the caller must not change it. */
  get(key: ListKey): readonly Page[] {
    this.settle(key);
    return this.lists.get(key) ?? [];
  }

  /**
   * Notes that a page has a new record with the same list and order key; it is
   * swapped in when the list is next read, so a change to the props of many
   * rows finds their places in one pass over the list, not by bisection per row.
   */
  swap(previous: Page): void {
    const key = listKey(previous);
    const waiting = this.pending.get(key);
    if (waiting === ALL) return;
    if (waiting === undefined) {
      this.pending.set(key, [previous.id]);
      return;
    }
    waiting.push(previous.id);
    if (waiting.length * 32 >= (this.lists.get(key)?.length ?? 0)) this.pending.set(key, ALL);
  }

  /** Moves a page from where its previous record sat to where its new one belongs. */
  replace(previous: Page | undefined, next: Page | undefined): void {
    if (previous) this.settle(listKey(previous));
    if (next) this.settle(listKey(next));
    // Most writes change neither the list nor the key: swap the record where it sits,
    // so bulk edits of big databases stay linear instead of splicing twice per row.
    if (previous && next && previous.order === next.order && listKey(previous) === listKey(next)) {
      const list = this.lists.get(listKey(next));
      const at = list ? this.indexOf(list, previous) : -1;
      if (list && at >= 0) {
        list[at] = next;
        return;
      }
    }
    if (previous) this.remove(previous);
    if (next) this.insert(next);
  }

  /** Every list, for checks against a rebuilt index. */
  entries(): [ListKey, readonly Page[]][] {
    for (const key of [...this.pending.keys()]) this.settle(key);
    return [...this.lists].filter(([, list]) => list.length > 0);
  }

  private remove(page: Page): void {
    const key = listKey(page);
    const list = this.lists.get(key);
    if (!list) return;
    const at = this.indexOf(list, page);
    if (at < 0) return;
    list.splice(at, 1);
    if (list.length === 0) this.lists.delete(key);
  }

  /** Where a page sits in the list of `key`, found by bisection; -1 when it is not there. */
  position(key: ListKey, page: Page): number {
    this.settle(key);
    const list = this.lists.get(key);
    return list ? this.indexOf(list, page) : -1;
  }

  /** Swaps the waiting records of one list into their places. */
  private settle(key: ListKey): void {
    const waiting = this.pending.get(key);
    if (waiting === undefined) return;
    this.pending.delete(key);
    const list = this.lists.get(key);
    if (!list) return;
    if (waiting === ALL) {
      for (let i = 0; i < list.length; i++) {
        const page = this.current(list[i].id);
        if (page !== undefined) list[i] = page;
      }
      return;
    }
    for (const id of waiting) {
      const page = this.current(id);
      const at = page ? this.indexOf(list, page) : -1;
      if (at >= 0) list[at] = page!;
    }
  }

  private indexOf(list: Page[], page: Page): number {
    const at = lowerBound(list, page);
    return list[at]?.id === page.id ? at : list.findIndex((p) => p.id === page.id);
  }

  private insert(page: Page): void {
    const key = listKey(page);
    const list = this.lists.get(key);
    if (!list) {
      this.lists.set(key, [page]);
      return;
    }
    list.splice(lowerBound(list, page), 0, page);
  }
}
