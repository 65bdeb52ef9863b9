// A helper about Yjs on purpose: it reads which page entries a transaction changed.
import * as Y from 'yjs';

// The key type of Yjs's list of changed types.
type ChangedType = Parameters<Y.Transaction['changedParentTypes']['get']>[0];
type ChangedEvent = NonNullable<ReturnType<Y.Transaction['changedParentTypes']['get']>>[number];

/** What one transaction changed under the "pages" map, page by page. */
export interface PageChanges {
  /** Pages added, replaced or removed, and pages changed below their props map: read whole. */
  readonly whole: Set<string>;
  /** Per page, the keys of its entry that changed. */
  readonly entries: Map<string, ReadonlySet<string | null>>;
  /** Pages whose props map changed, side by side with that map and the row properties that changed in it. */
  readonly props: PropsChanges;
}

/** Three lists of one length, not a record per page: a bulk change lists every row of a database. */
export interface PropsChanges {
  readonly ids: string[];
  readonly maps: Y.Map<unknown>[];
  readonly keys: ReadonlySet<string | null>[];
}

/**
 * Names the pages a transaction changed from the maps Yjs lists as changed,
 * without a deep observer: Yjs then neither works out nor sorts the path of
 * every event, which a change to the props of many rows would pay per row.
 * It knows each page entry and props map by object, learning them as pages
 * come and change; the store tells it of every entry it reads whole.
 */
export class PageChangeTracker {
  private readonly entryIds = new WeakMap<object, string>();
  private readonly propsIds = new WeakMap<object, string>();

  private readonly pages: ChangedType;

  constructor(pages: Y.Map<Y.Map<unknown>>) {
    this.pages = pages as unknown as ChangedType;
  }

  /** Learns the entry of a page and its current props map. */
  learn(id: string, entry: unknown): void {
    if (!(entry instanceof Y.Map)) return;
    this.entryIds.set(entry, id);
    this.learnProps(id, entry);
  }

  /** Learns a page's props map after its entry's "props" key changed. */
  learnProps(id: string, entry: Y.Map<unknown>): void {
    const props = entry.get('props');
    if (props instanceof Y.Map) this.propsIds.set(props, id);
  }

  /** The pages a finished transaction changed, or null when it changed none. */
  collect(transaction: Y.Transaction): PageChanges | null {
    // Yjs lists every event at or below a type under that type, for any type that changed.
    const events = transaction.changedParentTypes.get(this.pages);
    if (events === undefined) return null;
    const props: PropsChanges = { ids: [], maps: [], keys: [] };
    const changes: PageChanges = { whole: new Set(), entries: new Map(), props };
    let unplaced = this.place(events, changes);
    if (unplaced.length > 0 && this.learnParents(transaction)) unplaced = this.place(unplaced, changes);
    if (unplaced.length > 0 && this.learnTargets(unplaced)) unplaced = this.place(unplaced, changes);
    // A change inside a value (a nested type under a page): find the pages above it, read them whole.
    if (unplaced.length > 0) {
      for (const [type, below] of transaction.changedParentTypes) {
        const id = this.entryIds.get(type);
        if (id === undefined) continue;
        if (below.some((event) => event.target !== type && this.propsIds.get(event.target) !== id)) changes.whole.add(id);
      }
    }
    return changes;
  }

  /** Files each event under its page; returns the events on maps it does not know. */
  private place(events: readonly ChangedEvent[], changes: PageChanges): ChangedEvent[] {
    const unplaced: ChangedEvent[] = [];
    const { props } = changes;
    for (const event of events) {
      const target = event.target;
      if (target === this.pages) {
        for (const key of (event as Y.YMapEvent<unknown>).keysChanged) if (key !== null) changes.whole.add(key);
        continue;
      }
      // Yjs makes events only for maps that still exist, so a known map is still its page's.
      let id = this.propsIds.get(target);
      if (id !== undefined) {
        // One event per changed map, and a props map belongs to one page: no page comes twice.
        props.ids.push(id);
        props.maps.push(target as Y.Map<unknown>);
        props.keys.push((event as Y.YMapEvent<unknown>).keysChanged);
        continue;
      }
      id = this.entryIds.get(target);
      if (id !== undefined) {
        changes.entries.set(id, (event as Y.YMapEvent<unknown>).keysChanged);
        continue;
      }
      unplaced.push(event);
    }
    return unplaced;
  }

  /**
   * Learns the page entries a transaction changed below (pages are learnt as
   * they change, not all when the store opens), with their props maps: an
   * entry carries its page id, and the "pages" map holds it under that id.
   * True when it learnt any.
   */
  private learnParents(transaction: Y.Transaction): boolean {
    let learnt = false;
    for (const [type, below] of transaction.changedParentTypes) {
      // A map with no change below it but its own is a props map, mostly: its entry is met here too.
      if (type === this.pages || below.every((event) => event.target === type)) continue;
      if (this.learnEntry(type)) learnt = true;
    }
    return learnt;
  }

  /** Learns the entries among the targets of events not placed yet (entries changed in their own keys only). */
  private learnTargets(events: readonly ChangedEvent[]): boolean {
    let learnt = false;
    for (const event of events) if (this.learnEntry(event.target)) learnt = true;
    return learnt;
  }

  private learnEntry(type: unknown): boolean {
    if (!(type instanceof Y.Map) || this.entryIds.has(type)) return false;
    const id = type.get('id');
    if (typeof id !== 'string' || (this.pages as unknown as Y.Map<unknown>).get(id) !== type) return false;
    this.learn(id, type);
    return true;
  }


}
