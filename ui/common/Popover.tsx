import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useAnchoredPanel, type PanelAlign, type PanelSide } from './useAnchoredPanel';

interface PopoverProps {
  label: string;
  anchor: HTMLElement | null;
  onClose: () => void;
  children: ReactNode;
  className?: string;
  align?: PanelAlign;
  /** The side of the anchor tried first. */
  prefer?: PanelSide;
}

/** A non-modal panel beside its anchor (pickers); Escape and a click outside close it. */
export function Popover({ label, anchor, onClose, children, className, align = 'start', prefer = 'below' }: PopoverProps) {
  const { ref, closeRef } = useAnchoredPanel(anchor, onClose, align, 6, prefer);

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
        anchor?.focus({ preventScroll: true });
      }}
    >
      {children}
    </div>,
    document.body,
  );
}
