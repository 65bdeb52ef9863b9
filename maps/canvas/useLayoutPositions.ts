import { useEffect, useRef, useState } from 'react';
import type { MapSize, Positions } from '../layouts';
import { runLayoutJob } from '../layouts/layoutJob';
import { LayoutRunner } from '../layouts/layoutRunner';
import type { MapSnapshot } from '../types';
import { interimPositions, type Placement } from './placement';

function sameSizes(a: ReadonlyMap<string, MapSize>, b: ReadonlyMap<string, MapSize>): boolean {
  if (a.size !== b.size) return false;
  for (const [id, s] of a) {
    const t = b.get(id);
    if (!t || t.w !== s.w || t.h !== s.h) return false;
  }
  return true;
}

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
  const inflight = useRef<{ snapshot: MapSnapshot; layout: string; sizes: ReadonlyMap<string, MapSize>; key: string } | null>(null);
  useEffect(() => {
    if (!placement.pending) return;
    const send = () => {
      const { snapshot: snap, layout: wanted, sizes: sizesNow } = ask.current;
      const all = sizesNow();
      const sizes = new Map([...visible].flatMap((id) => (all.has(id) ? [[id, all.get(id)!] as const] : [])));
      // A new key over the same map and sizes (re-measuring found nothing new) takes the answer already on its way.
      const sent = inflight.current;
      if (sent && sent.snapshot === snap && sent.layout === wanted && sameSizes(sent.sizes, sizes)) {
        sent.key = placement.key;
        return;
      }
      const entry = { snapshot: snap, layout: wanted, sizes, key: placement.key };
      inflight.current = entry;
      runner.request({ snapshot: snap, layout: wanted, sizes }, (positions: Positions) => {
        if (inflight.current === entry) inflight.current = null;
        setArrived({ key: entry.key, layout: wanted, positions, pending: false });
      });
    };
    // Sent a frame later, when the cards drawn for it have been measured.
    if (typeof requestAnimationFrame !== 'function') return send();
    const frame = requestAnimationFrame(send);
    return () => cancelAnimationFrame(frame);
  }, [placement, runner, visible]);

  return placement;
}
