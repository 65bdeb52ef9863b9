import type { Point, Positions } from '../layouts';
import type { MapSnapshot } from '../types';

// What the canvas shows while a layout is being computed: the cards stay where
// they are, and an idea that has just appeared waits on its nearest ancestor
// already shown (it grows out of it once the new positions arrive).

/** Positions for one layout key; pending while the real ones are computed. */
export interface Placement {
  readonly key: string;
  /** The layout the positions belong to (the previous one while a switch is pending). */
  readonly layout: string;
  readonly positions: Positions;
  readonly pending: boolean;
}

/** The previous positions of the ideas still visible, new ones at their nearest shown ancestor. */
export function interimPositions(previous: Positions, snapshot: MapSnapshot, visible: Iterable<string>): Positions {
  const out: Positions = new Map();
  if (previous.size === 0) return out;
  for (const id of visible) {
    let at: Point | undefined = previous.get(id);
    let up = snapshot.parentOf.get(id) ?? null;
    while (!at && up !== null) {
      at = previous.get(up);
      up = snapshot.parentOf.get(up) ?? null;
    }
    if (at) out.set(id, at);
  }
  return out;
}
