import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { placePanel, type PanelAlign, type PanelSide } from './panelPlacement';

export type { PanelAlign, PanelSide } from './panelPlacement';

/** Measures the panel at its natural size and writes where it fits in the window. */
function place(box: HTMLElement, anchor: HTMLElement | null, align: PanelAlign, gap: number, prefer: PanelSide): void {
  box.style.maxHeight = '';
  box.style.maxWidth = '';
  box.style.overflowY = '';
  // Measured at the left edge, so a panel near the right is not squeezed by its old place.
  box.style.left = '0px';
  const a = anchor?.getBoundingClientRect() ?? { left: 0, right: 0, bottom: 0, top: 0 };
  const p = placePanel(a, { width: box.offsetWidth, height: box.offsetHeight }, { width: window.innerWidth, height: window.innerHeight }, align, gap, prefer);
  if (p.maxHeight !== null) {
    box.style.maxHeight = `${p.maxHeight}px`;
    box.style.overflowY = 'auto';
  }
  if (p.maxWidth !== null) box.style.maxWidth = `${p.maxWidth}px`;
  box.style.top = `${p.top}px`;
  box.style.left = `${p.left}px`;
  box.style.visibility = 'visible';
}

/**
 * Lets the field focused inside a panel save before the panel goes: fields that store
 * on leaving (blur) would otherwise be removed while still focused and lose what was typed.
 */
export function commitFocusedIn(box: HTMLElement | null): void {
  const focused = document.activeElement;
  if (box && focused instanceof HTMLElement && focused !== box && box.contains(focused)) focused.blur();
}

/**
 * Places a floating panel on the preferred side of its anchor (the other side when there is
 * no room), kept inside the window and placed again whenever its content or the window
 * changes size, and closes it on a mouse press outside panel, anchor and
 * the panels opened after it.
 * Placement is written straight on the element so it is visible, and focusable,
 * before any effect runs. Every close through `closeRef` (and the click outside)
 * first lets the focused field inside the panel save.
 */
export function useAnchoredPanel(
  anchor: HTMLElement | null,
  onClose: () => void,
  align: PanelAlign = 'start',
  gap = 4,
  prefer: PanelSide = 'below',
): { ref: RefObject<HTMLDivElement | null>; closeRef: RefObject<() => void> } {
  const ref = useRef<HTMLDivElement>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const closeRef = useRef(() => {
    commitFocusedIn(ref.current);
    onCloseRef.current();
  });

  useLayoutEffect(() => {
    const box = ref.current;
    if (!box) return;
    box.dataset.anchoredPanel = '';
    const again = () => place(box, anchor, align, gap, prefer);
    again();
    // Content that grows (a date picker's end date, a longer list) must stay inside the window too.
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(again) : null;
    observer?.observe(box);
    window.addEventListener('resize', again);
    return () => {
      observer?.disconnect();
      window.removeEventListener('resize', again);
    };
  }, [anchor, align, gap, prefer]);

  useEffect(() => {
    const onDown = (e: MouseEvent) => {
      const box = ref.current;
      const target = e.target as Node;
      if (box?.contains(target) || anchor?.contains(target)) return;
      // A panel opened from this one (a type list from a property menu) lies later in the page; a press in it is not outside.
      const other = target instanceof Element ? target.closest('[data-anchored-panel]') : null;
      if (box && other && box.compareDocumentPosition(other) & Node.DOCUMENT_POSITION_FOLLOWING) return;
      closeRef.current();
    };
    document.addEventListener('mousedown', onDown, true);
    return () => document.removeEventListener('mousedown', onDown, true);
  }, [anchor]);

  return { ref, closeRef };
}
