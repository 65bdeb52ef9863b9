import type { Point, Positions } from '../layouts';
import type { MapStore } from '../store';

// Decisions behind pointer and keyboard input that do not need the DOM:
// where an arrow key leads, which ideas a drag moves and what a drop writes.

/**
 * The best idea in a direction: each candidate scores c = v · direction from the
 * unit vector v towards it; c below 0.35 is out; the lowest d × (2 − c) wins.
 */
export function bestInDirection(from: Point, candidates: Iterable<[string, Point]>, dir: Point): string | undefined {
  let best: string | undefined;
  let bestCost = Infinity;
  for (const [id, p] of candidates) {
    const dx = p.x - from.x;
    const dy = p.y - from.y;
    const d = Math.hypot(dx, dy);
    if (d === 0) continue;
    const c = (dx * dir.x + dy * dir.y) / d;
    if (c < 0.35) continue;
    const cost = d * (2 - c);
    if (cost < bestCost) {
      best = id;
      bestCost = cost;
    }
  }
  return best;
}

/** Where an arrow moves the selection: first among the visible neighbours, then among all visible ideas. */
export function arrowTarget(store: MapStore, positions: Positions, selectedId: string, dir: Point): string | undefined {
  const from = positions.get(selectedId);
  if (!from) return undefined;
  const pick = (ids: Iterable<string>) => {
    const list: [string, Point][] = [];
    for (const id of ids) {
      const p = positions.get(id);
      if (p && id !== selectedId) list.push([id, p]);
    }
    return bestInDirection(from, list, dir);
  };
  return pick(store.neighbours(selectedId)) ?? pick(positions.keys());
}

/** The ideas a press on a card drags: the selection with it (modifier), the selection (already in it), or it alone. */
export function dragSet(selection: ReadonlySet<string>, id: string, modifier: boolean): string[] {
  if (modifier) return [...new Set([...selection, id])];
  if (selection.has(id)) return [...selection];
  return [id];
}

/**
 * What a dropped card drag writes: in "free" the new positions are stored (one
 * undo step) and the result is "stored"; an automatic layout writes nothing and
 * the cards go back, "automatic".
 */
export function commitDrag(store: MapStore, dropped: Positions): 'stored' | 'automatic' {
  if (store.snapshot().meta.layout !== 'free') return 'automatic';
  store.setPositions(dropped);
  return 'stored';
}

/** "Arrange freely from here": stores what the layout shows (the dropped cards where they were dropped) and switches to "free", in one undo step. */
export function arrangeFreely(store: MapStore, shown: Positions, dropped: Positions): void {
  const all = new Map(shown);
  for (const [id, p] of dropped) all.set(id, p);
  store.transact(() => {
    store.setPositions(all);
    store.setLayout('free');
  });
}

/** A committed title: line breaks and runs of white space become one space, trimmed. */
export function cleanTitle(text: string): string {
  return text.replace(/\s+/g, ' ').trim();
}

/** What a delete of these ideas means: the deletable ones and how many ideas lie underneath them. */
export function deletePlan(store: MapStore, ids: Iterable<string>): { ids: string[]; underneath: number; onlyCentral: boolean } {
  const central = store.centralId;
  const asked = [...new Set(ids)].filter((id) => store.node(id));
  const kept = asked.filter((id) => id !== central);
  const set = new Set(kept);
  const below = new Set<string>();
  for (const id of kept) for (const d of store.descendants(id)) if (!set.has(d.id)) below.add(d.id);
  return { ids: kept, underneath: below.size, onlyCentral: kept.length === 0 && asked.includes(central ?? '') };
}
