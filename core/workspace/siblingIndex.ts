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
    return this.lists.get(key) ?? [];
  }

  /** Moves a page from where its previous record sat to where its new one belongs. */
  replace(previous: Page | undefined, next: Page | undefined): void {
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
    const list = this.lists.get(key);
    return list ? this.indexOf(list, page) : -1;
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
