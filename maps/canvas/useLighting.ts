import { useCallback, useEffect, useRef } from 'react';
import type { CanvasElements } from './canvasContext';
import type { CurveLine } from './curves';

/** The curves touching lit ideas: the selection plus the hovered idea. */
export function litCurves(lit: Iterable<string>, linesOf: ReadonlyMap<string, readonly CurveLine[]>): Set<string> {
  const out = new Set<string>();
  for (const id of lit) for (const line of linesOf.get(id) ?? []) out.add(line.id);
  return out;
}

/**
 * Hovering a card lights it with the selection: the curves touching them are
 * highlighted by a class written straight to the curves, outside React.
 */
export function useLighting(elements: CanvasElements, linesOf: ReadonlyMap<string, readonly CurveLine[]>, selection: ReadonlySet<string>) {
  const hovered = useRef<string | null>(null);
  const shown = useRef(new Set<string>());
  const latest = useRef({ linesOf, selection });
  latest.current = { linesOf, selection };

  const apply = useCallback(() => {
    const { linesOf: by, selection: sel } = latest.current;
    const lit = new Set(sel);
    if (hovered.current) lit.add(hovered.current);
    const next = litCurves(lit, by);
    for (const id of shown.current) if (!next.has(id)) elements.curves.current.get(id)?.classList.remove('is-lit');
    for (const id of next) elements.curves.current.get(id)?.classList.add('is-lit');
    shown.current = next;
  }, [elements]);

  useEffect(apply, [apply, linesOf, selection]);

  const onPointerOver = (e: React.PointerEvent) => {
    const id = (e.target as Element).closest<HTMLElement>('[data-idea]')?.dataset.idea ?? null;
    if (id === hovered.current) return;
    hovered.current = id;
    apply();
  };
  const onPointerLeave = () => {
    if (hovered.current === null) return;
    hovered.current = null;
    apply();
  };
  return { onPointerOver, onPointerLeave };
}
