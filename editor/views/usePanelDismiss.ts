import { useEffect, useRef, type RefObject } from 'react';

/**
 * Closes a panel on Escape or a pointer press outside it. `onClose` is read
 * fresh each time, so what it saves is what the fields hold at that moment.
 */
export function usePanelDismiss(open: boolean, panel: RefObject<HTMLElement | null>, onClose: (how: 'escape' | 'outside') => void): void {
  const latest = useRef(onClose);
  latest.current = onClose;
  useEffect(() => {
    if (!open) return;
    const down = (e: PointerEvent) => {
      const el = panel.current;
      if (el && !el.contains(e.target as Node)) latest.current('outside');
    };
    const key = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        // The panel takes this Escape; the editor and the shell do not also act on it.
        e.preventDefault();
        e.stopPropagation();
        latest.current('escape');
      }
    };
    document.addEventListener('pointerdown', down, true);
    document.addEventListener('keydown', key, true);
    return () => {
      document.removeEventListener('pointerdown', down, true);
      document.removeEventListener('keydown', key, true);
    };
  }, [open, panel]);
}
