// Work for a node view that can wait until its element comes near the
// viewport: on a long page most blocks are never seen, so their costly
// drawing (equations) is put off until they are. Printing draws them all.

type Pending = Map<Element, () => void>;

const pending: Pending = new Map();
let observer: IntersectionObserver | null = null;
let printHooked = false;

function runNow(el: Element): void {
  const run = pending.get(el);
  if (!run) return;
  pending.delete(el);
  observer?.unobserve(el);
  run();
}

function observerNow(): IntersectionObserver {
  // A screen's worth above and below, so what scrolls in is already drawn.
  observer ??= new IntersectionObserver(
    (entries) => {
      for (const entry of entries) if (entry.isIntersecting) runNow(entry.target);
    },
    { rootMargin: '100% 0px' },
  );
  if (!printHooked) {
    printHooked = true;
    window.addEventListener('beforeprint', () => {
      for (const el of [...pending.keys()]) runNow(el);
    });
  }
  return observer;
}

/** Whether drawing can be put off here (a browser with intersection observers). */
export function canDefer(): boolean {
  return typeof IntersectionObserver === 'function' && typeof window !== 'undefined';
}

/**
 * Runs `run` once `el` is within a screen of the viewport (or the page is
 * printed). Returns the disposer, which drops the waiting run.
 */
export function whenNearViewport(el: Element, run: () => void): () => void {
  pending.set(el, run);
  observerNow().observe(el);
  return () => {
    if (!pending.delete(el)) return;
    observer?.unobserve(el);
  };
}
