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

/** Every page grouped by its sibling list, each list in sibling order. */
export class SiblingIndex {
  private readonly lists = new Map<ListKey, Page[]>();
  // Per list, records that replace ones of the same id in the same place, not yet swapped in.
  private readonly pending = new Map<ListKey, Map<string, Page>>();

  constructor(pages: Iterable<Page>) {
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
   * Swaps in a record that keeps its list and order key, when the list is next
   * read: a change to the props of many rows finds each row's place at most
   * once, in one pass over the list, rather than by bisection per row.
   */
  swap(previous: Page, next: Page): void {
    const key = listKey(previous);
    let waiting = this.pending.get(key);
    if (!waiting) this.pending.set(key, (waiting = new Map()));
    waiting.set(next.id, next);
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
    if (!waiting) return;
    this.pending.delete(key);
    const list = this.lists.get(key);
    if (!list) return;
    // Bisection per record while few wait; one pass over the list once many do.
    if (waiting.size * 32 < list.length) {
      for (const page of waiting.values()) {
        const at = this.indexOf(list, page);
        if (at >= 0) list[at] = page;
      }
      return;
    }
    for (let i = 0; i < list.length; i++) {
      const page = waiting.get(list[i].id);
      if (page !== undefined) list[i] = page;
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
