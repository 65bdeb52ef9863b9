/** Where the window says it is going away (`pagehide`). */
export type PageEvents = Pick<EventTarget, 'addEventListener' | 'removeEventListener'>;

/** The events an open page listens to: the ones given, else the window's; null where there is none. */
function pageEventsOf(given: PageEvents | null | undefined): PageEvents | null {
  if (given !== undefined) return given;
  return typeof window === 'undefined' ? null : window;
}

/** Runs `onLeave` when the window is about to go; returns the function that stops listening. */
export function onPageHide(given: PageEvents | null | undefined, onLeave: () => void): () => void {
  const events = pageEventsOf(given);
  events?.addEventListener('pagehide', onLeave);
  return () => events?.removeEventListener('pagehide', onLeave);
}
