// Scrolling a list while a drag hovers near its edge, so a drop target out of
// view (far down a column, or a column off to the side) can be reached.

/** How near an edge the pointer starts scrolling, and the fastest step per drag event. */
export const EDGE = 48;
export const MAX_STEP = 28;

/** Pixels to scroll for a pointer at `pos` inside a box from `start` of `size`: negative towards the start. */
export function edgeStep(pos: number, start: number, size: number): number {
  if (size <= 2 * EDGE) return 0;
  const fromStart = pos - start;
  const fromEnd = start + size - pos;
  if (fromStart < 0 || fromEnd < 0) return 0;
  if (fromStart < EDGE) return -Math.ceil(((EDGE - fromStart) / EDGE) * MAX_STEP);
  if (fromEnd < EDGE) return Math.ceil(((EDGE - fromEnd) / EDGE) * MAX_STEP);
  return 0;
}

/** Scrolls `el` along one axis when a drag event's pointer is near that edge. */
export function scrollAtEdge(el: HTMLElement, e: { clientX: number; clientY: number }, axis: 'x' | 'y'): void {
  const box = el.getBoundingClientRect();
  const step = axis === 'y' ? edgeStep(e.clientY, box.top, box.height) : edgeStep(e.clientX, box.left, box.width);
  if (step === 0) return;
  if (axis === 'y') el.scrollTop += step;
  else el.scrollLeft += step;
}
