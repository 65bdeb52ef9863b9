import { Check } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import type { MenuEntry as DrawnMenuEntry } from '../../core/shared/menuEntry';
import { useAnchoredPanel } from './useAnchoredPanel';

/** One entry of the shell's menus. */
export type MenuEntry = DrawnMenuEntry<ReactNode>;

interface MenuProps {
  label: string;
  entries: readonly MenuEntry[];
  /** The element the menu opens from; focus returns to it on close. */
  anchor: HTMLElement | null;
  onClose: () => void;
  align?: 'start' | 'end';
  className?: string;
  /** Start on the ticked entry (a drop-down of choices) rather than the first. */
  focusSelected?: boolean;
}

/** A popup menu under its anchor: arrow keys move, Enter runs, Escape and a click outside close. */
export function Menu({ label, entries, anchor, onClose, align = 'start', className, focusSelected = false }: MenuProps) {
  const { ref, closeRef } = useAnchoredPanel(anchor, onClose, align);

  useEffect(() => {
    const box = ref.current;
    const ticked = focusSelected ? box?.querySelector<HTMLElement>('[data-selected]') : null;
    (ticked ?? box?.querySelector<HTMLElement>('[role^="menuitem"]:not([aria-disabled="true"])'))?.focus();
    // Only on opening: a re-render while open must not move the focus back.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [anchor, ref]);

  const close = () => {
    closeRef.current();
    anchor?.focus({ preventScroll: true });
  };

  const onKeyDown = (e: React.KeyboardEvent) => {
    const items = [...(ref.current?.querySelectorAll<HTMLElement>('[role^="menuitem"]:not([aria-disabled="true"])') ?? [])];
    const i = items.indexOf(document.activeElement as HTMLElement);
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      const next = e.key === 'ArrowDown' ? (i + 1) % items.length : (i - 1 + items.length) % items.length;
      items[next]?.focus();
    } else if (e.key === 'Home' || e.key === 'End') {
      e.preventDefault();
      items[e.key === 'Home' ? 0 : items.length - 1]?.focus();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      close();
    } else if (e.key === 'Tab') {
      closeRef.current();
    }
  };

  return createPortal(
    <div
      ref={ref}
      role="menu"
      aria-label={label}
      className={`menu ${className ?? ''}`}
      style={{ visibility: 'hidden', top: 0, left: 0 }}
      onKeyDown={onKeyDown}
    >
      {entries.map((entry) => {
        if (entry.kind === 'separator') return <div key={entry.id} role="separator" className="menu-separator" />;
        if (entry.kind === 'section')
          return (
            <div key={entry.id} className="menu-section" role="presentation">
              {entry.label}
            </div>
          );
        if (entry.kind === 'custom') return <div key={entry.id}>{entry.render(close)}</div>;
        const toggle = entry.checked !== undefined;
        return (
          <button
            key={entry.id}
            type="button"
            role={toggle ? 'menuitemcheckbox' : 'menuitem'}
            aria-checked={toggle ? entry.checked : undefined}
            aria-disabled={entry.disabled || undefined}
            data-selected={entry.selected || undefined}
            data-entry={entry.id}
            tabIndex={-1}
            className={`menu-item${entry.danger ? ' danger' : ''}${entry.disabled ? ' disabled' : ''}`}
            title={entry.note}
            onClick={() => {
              if (entry.disabled) return;
              if (!entry.keepOpen) close();
              entry.run();
            }}
          >
            {entry.icon && <span className="menu-icon">{entry.icon}</span>}
            <span className="menu-label">
              {entry.label}
              {entry.description && <span className="menu-note">{entry.description}</span>}
              {entry.note && entry.disabled && <span className="menu-note">{entry.note}</span>}
            </span>
            {entry.selected && <Check size={14} className="menu-check" aria-hidden="true" />}
            {toggle && <span className={`switch${entry.checked ? ' on' : ''}`} aria-hidden="true" />}
            {entry.hint && <span className="menu-hint">{entry.hint}</span>}
          </button>
        );
      })}
    </div>,
    document.body,
  );
}

/** State for a menu opened from a button: the anchor while open, null when closed. */
export function useMenuAnchor() {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  return {
    anchor,
    open: (el: HTMLElement) => setAnchor(el),
    toggle: (el: HTMLElement) => setAnchor((a) => (a ? null : el)),
    close: () => setAnchor(null),
  };
}
