/** What flushing on hide needs of the registry. */
export interface Flushable {
  flushAll(): Promise<void>;
  stashPending?(): void;
}

/**
 * Flushes pending writes whenever the window is hidden or closed, so a change
 * made just before is stored (and one that missed storage is retried).
 * Returns the disposer that stops listening.
 */
export function flushOnHide(registry: Flushable, target: Window = window): () => void {
  const flush = () => {
    // Synchronous first: the window may be gone before any write started now lands.
    registry.stashPending?.();
    void registry.flushAll().catch((error: unknown) => console.warn('[storage] flush on hide failed:', error));
  };
  const onVisibility = () => {
    if (target.document.visibilityState === 'hidden') flush();
  };
  target.addEventListener('pagehide', flush);
  target.document.addEventListener('visibilitychange', onVisibility);
  return () => {
    target.removeEventListener('pagehide', flush);
    target.document.removeEventListener('visibilitychange', onVisibility);
  };
}
