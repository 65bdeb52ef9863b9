import { useEffect, useRef, useState } from 'react';
import type { MapSize, Positions } from '../layouts';
import { runLayoutJob } from '../layouts/layoutJob';
import { LayoutRunner } from '../layouts/layoutRunner';
import type { MapSnapshot } from '../types';
import { interimPositions, type Placement } from './placement';

interface LayoutPositionsOptions {
  snapshot: MapSnapshot;
  visible: ReadonlySet<string>;
  layout: string;
  /** The layout key: positions are computed again only when it changes. */
  layoutKey: string;
  /** The card sizes to lay out with, read when a layout is asked for. */
  sizes: () => ReadonlyMap<string, MapSize>;
}

/**
 * The card positions for the current layout key. "free" is read at once; the
 * automatic layouts are computed in a worker while the previous positions stay
 * on screen, and only the answer for the newest key is taken.
 */
export function useLayoutPositions({ snapshot, visible, layout, layoutKey, sizes }: LayoutPositionsOptions): Placement {
  const own = useRef<LayoutRunner | null>(null);
  if (!own.current) own.current = new LayoutRunner();
  const runner = own.current;
  useEffect(
    () => () => {
      own.current?.dispose();
      own.current = null;
    },
    [],
  );

  const [arrived, setArrived] = useState<Placement | null>(null);
  const shown = useRef<Placement | null>(null);
  const current = shown.current;
  let placement: Placement;
  if (current?.key === layoutKey && !(current.pending && arrived?.key === layoutKey)) placement = current;
  else if (arrived?.key === layoutKey) placement = arrived;
  else if (layout === 'free' || runner.inline) {
    placement = { key: layoutKey, layout, positions: runLayoutJob({ snapshot, layout, sizes: sizes() }), pending: false };
  } else {
    placement = {
      key: layoutKey,
      layout: current?.layout ?? layout,
      positions: interimPositions(current?.positions ?? new Map(), snapshot, visible),
      pending: true,
    };
  }
  shown.current = placement;

  // The newest pending key is asked for; an answer for an older one is dropped by the runner.
  const ask = useRef({ snapshot, layout, sizes });
  ask.current = { snapshot, layout, sizes };
  useEffect(() => {
    if (!placement.pending) return;
    const { snapshot: snap, layout: wanted, sizes: sizesNow } = ask.current;
    const all = sizesNow();
    const job = { snapshot: snap, layout: wanted, sizes: new Map([...visible].flatMap((id) => (all.has(id) ? [[id, all.get(id)!] as const] : []))) };
    runner.request(job, (positions: Positions) => setArrived({ key: placement.key, layout: wanted, positions, pending: false }));
  }, [placement, runner, visible]);

  return placement;
}
