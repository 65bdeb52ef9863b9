import { useEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { wrapTab } from '../../core/dom/wrapTab';

const FOCUSABLE = 'button:not([disabled]), [href], input:not([disabled]), select, textarea, [tabindex]:not([tabindex="-1"])';

interface DialogProps {
  label: string;
  onClose: () => void;
  children: ReactNode;
  className?: string;
  /** Where focus goes first; the first focusable element otherwise. */
  initialFocus?: string;
  /** Shown as a heading at the top when given. */
  title?: string;
}

/**
 * A modal dialog: a backdrop, Escape and a click outside close it, Tab stays inside,
 * and focus returns where it was when it closes.
 */
export function Dialog({ label, onClose, children, className, initialFocus, title }: DialogProps) {
  const ref = useRef<HTMLDivElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    const box = ref.current;
    const first = (initialFocus && box?.querySelector<HTMLElement>(initialFocus)) || box?.querySelector<HTMLElement>(FOCUSABLE);
    (first ?? box)?.focus();
    // When the focused control goes away (a restored row, say), Escape still closes the topmost dialog.
    const onLostFocusKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || (document.activeElement && document.activeElement !== document.body)) return;
      const backdrops = document.querySelectorAll('.dialog-backdrop');
      if (backdrops[backdrops.length - 1]?.contains(box ?? null)) closeRef.current();
    };
    window.addEventListener('keydown', onLostFocusKey);
    return () => {
      window.removeEventListener('keydown', onLostFocusKey);
      if (before && document.contains(before)) before.focus();
    };
  }, [initialFocus]);

  const onKeyDown = (e: React.KeyboardEvent) => {
    if (e.key === 'Escape') {
      e.stopPropagation();
      closeRef.current();
      return;
    }
    if (e.key !== 'Tab' || !ref.current) return;
    wrapTab(e, [...ref.current.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((el) => el.offsetParent !== null));
  };

  return createPortal(
    <div
      className="dialog-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) closeRef.current();
      }}
    >
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-label={label}
        tabIndex={-1}
        className={`dialog ${className ?? ''}`}
        onKeyDown={onKeyDown}
      >
        {title && <h2 className="dialog-title">{title}</h2>}
        {children}
      </div>
    </div>,
    document.body,
  );
}
