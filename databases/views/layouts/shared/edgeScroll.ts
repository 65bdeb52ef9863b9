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
  // The edge that counts is the one on screen: a tall column may run past the
  // bottom of the pane that scrolls the page, or of the window.
  const box = el.getBoundingClientRect();
  let top = Math.max(box.top, 0);
  let left = Math.max(box.left, 0);
  let bottom = Math.min(box.bottom, window.innerHeight);
  let right = Math.min(box.right, window.innerWidth);
  for (let up = el.parentElement; up; up = up.parentElement) {
    const style = getComputedStyle(up);
    if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
    const clip = up.getBoundingClientRect();
    top = Math.max(top, clip.top);
    left = Math.max(left, clip.left);
    bottom = Math.min(bottom, clip.bottom);
    right = Math.min(right, clip.right);
  }
  const step = axis === 'y' ? edgeStep(e.clientY, top, bottom - top) : edgeStep(e.clientX, left, right - left);
  if (step === 0) return;
  if (axis === 'y') el.scrollTop += step;
  else el.scrollLeft += step;
}
