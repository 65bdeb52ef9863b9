import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

export type PanelAlign = 'start' | 'end' | 'center';

/**
 * Lets the field focused inside a panel save before the panel goes: fields that store
 * on leaving (blur) would otherwise be removed while still focused and lose what was typed.
 */
export function commitFocusedIn(box: HTMLElement | null): void {
  const focused = document.activeElement;
  if (box && focused instanceof HTMLElement && focused !== box && box.contains(focused)) focused.blur();
}

/**
 * Places a floating panel under its anchor (above it when there is no room below),
 * kept inside the window, and closes it on a mouse press outside panel, anchor and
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
    const a = anchor?.getBoundingClientRect() ?? { left: 0, right: 0, bottom: 0, top: 0, width: 0 };
    const w = box.offsetWidth;
    const h = box.offsetHeight;
    let left = align === 'end' ? a.right - w : align === 'center' ? a.left + a.width / 2 - w / 2 : a.left;
    let top = a.bottom + gap;
    if (top + h > window.innerHeight - 8) top = Math.max(8, Math.min(a.top - h - gap, window.innerHeight - h - 8));
    left = Math.min(Math.max(8, left), window.innerWidth - w - 8);
    box.style.top = `${top}px`;
    box.style.left = `${left}px`;
    box.style.visibility = 'visible';
  }, [anchor, align, gap]);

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
