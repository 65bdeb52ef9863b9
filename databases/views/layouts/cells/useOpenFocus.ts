import { useEffect, useRef } from 'react';

/**
 * Focuses a field once its pop-over is shown. `autoFocus` fires while the
 * pop-over is still hidden for placement, so it would focus nothing.
 */
export function useOpenFocus<T extends HTMLElement>() {
  const ref = useRef<T>(null);
  useEffect(() => {
    ref.current?.focus();
  }, []);
  return ref;
}
