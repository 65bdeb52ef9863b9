// Stand-ins for the shell's menu, pop-over and dialog (which the database views may not import), for the views' tests:
// what they hold and run is what the tests look at. A pop-over is a labelled panel in the page's body that closes on
// Escape (giving focus back to its anchor) and on a press outside it and its anchor; a menu is one such panel.
import { useEffect, useRef } from 'react';
import { createPortal } from 'react-dom';
import type { KitDialogProps, KitMenuProps, KitPopoverProps, ViewKit } from './kit';

function TestPopover({ label, anchor, onClose, children, className }: KitPopoverProps) {
  const ref = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    const down = (e: MouseEvent) => {
      if (!ref.current?.contains(e.target as Node) && !anchor?.contains(e.target as Node)) close.current();
    };
    document.addEventListener('mousedown', down, true);
    return () => document.removeEventListener('mousedown', down, true);
  }, [anchor]);
  return createPortal(
    <div
      ref={ref}
      role="dialog"
      aria-label={label}
      className={className}
      onKeyDown={(e) => {
        if (e.key !== 'Escape') return;
        close.current();
        anchor?.focus();
      }}
    >
      {children}
    </div>,
    document.body,
  );
}

function TestMenu({ label, entries, anchor, onClose }: KitMenuProps) {
  return (
    <TestPopover label={label} anchor={anchor} onClose={onClose}>
      <div role="menu" aria-label={label}>
        {entries.map((e) =>
          e.kind === 'separator' || e.kind === 'custom' ? null : e.kind === 'section' ? (
            <div key={e.id}>{e.label}</div>
          ) : (
            <button
              key={e.id}
              type="button"
              role="menuitem"
              aria-checked={e.selected}
              aria-disabled={e.disabled || undefined}
              onClick={() => {
                if (e.disabled) return;
                if (!e.keepOpen) onClose();
                e.run();
              }}
            >
              {e.label}
            </button>
          ),
        )}
      </div>
    </TestPopover>
  );
}

export function TestDialog({ label, title, children }: KitDialogProps) {
  return (
    <div role="dialog" aria-modal="true" aria-label={label}>
      {title && <h2>{title}</h2>}
      {children}
    </div>
  );
}

/** The one test kit of the database views and their layouts. */
export const testKit: ViewKit = { Menu: TestMenu, Popover: TestPopover, Dialog: TestDialog };
