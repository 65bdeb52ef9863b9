import { useEffect, useLayoutEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

interface PopoverProps {
  label: string;
  anchor: HTMLElement | null;
  onClose: () => void;
  children: ReactNode;
  className?: string;
  align?: 'start' | 'end' | 'center';
}

/** A non-modal panel under its anchor (pickers); Escape and a click outside close it. */
export function Popover({ label, anchor, onClose, children, className, align = 'start' }: PopoverProps) {
  const ref = useRef<HTMLDivElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useLayoutEffect(() => {
    const box = ref.current;
    if (!box) return;
    const a = anchor?.getBoundingClientRect() ?? { left: 0, right: 0, bottom: 0, top: 0, width: 0 };
    const w = box.offsetWidth;
    const h = box.offsetHeight;
    let left = align === 'end' ? a.right - w : align === 'center' ? a.left + a.width / 2 - w / 2 : a.left;
    let top = a.bottom + 6;
    if (top + h > window.innerHeight - 8) top = Math.max(8, Math.min(a.top - h - 6, window.innerHeight - h - 8));
    left = Math.min(Math.max(8, left), window.innerWidth - w - 8);
    // Placed straight on the element, so it is visible (and focusable) before any effect runs.
    box.style.top = `${top}px`;
    box.style.left = `${left}px`;
    box.style.visibility = 'visible';
  }, [anchor, align]);

  useEffect(() => {
    const onDown = (e: MouseEvent) => {
      if (ref.current?.contains(e.target as Node) || anchor?.contains(e.target as Node)) return;
      closeRef.current();
    };
    document.addEventListener('mousedown', onDown, true);
    return () => document.removeEventListener('mousedown', onDown, true);
  }, [anchor]);

  return createPortal(
    <div
      ref={ref}
      role="dialog"
      aria-label={label}
      className={`popover ${className ?? ''}`}
      style={{ visibility: 'hidden', top: 0, left: 0 }}
      onKeyDown={(e) => {
        if (e.key !== 'Escape') return;
        e.stopPropagation();
        closeRef.current();
        anchor?.focus();
      }}
    >
      {children}
    </div>,
    document.body,
  );
}
