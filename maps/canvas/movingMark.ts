// "data-moving" on the canvas says something is in motion, for anything that
// must wait for the view to settle: cards gliding, a layout on its way, or the
// view moving. Each source sets and clears its own reason.

export type MovingReason = 'cards' | 'layout' | 'view';

const ORDER: readonly MovingReason[] = ['cards', 'layout', 'view'];
const reasons = new WeakMap<Element, Set<MovingReason>>();

/** Turns one reason on or off; the attribute names the first reason still on. */
export function markMoving(el: Element | null, reason: MovingReason, on: boolean): void {
  if (!el) return;
  let set = reasons.get(el);
  if (!set) reasons.set(el, (set = new Set()));
  if (on) set.add(reason);
  else set.delete(reason);
  const first = ORDER.find((r) => set.has(r));
  if (first) el.setAttribute('data-moving', first);
  else el.removeAttribute('data-moving');
}
