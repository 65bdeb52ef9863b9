import { useEffect, useRef, useState, type ReactNode } from 'react';

export interface ToolbarMenuItem {
  readonly id: string;
  readonly label: string;
  readonly note?: string;
  readonly checked?: boolean;
  readonly disabled?: boolean;
  readonly run: () => void;
}

interface ToolbarMenuProps {
  label: string;
  title: string;
  button: ReactNode;
  items: readonly ToolbarMenuItem[];
  footer?: string;
  /** Items are a single choice (radio) rather than commands. */
  choice?: boolean;
}

/** A toolbar button with its menu: arrows move, Escape and a press outside close it. */
export function ToolbarMenu({ label, title, button, items, footer, choice }: ToolbarMenuProps) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const trigger = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!open) return;
    box.current?.querySelector<HTMLElement>('[role^="menuitem"]:not([aria-disabled="true"])')?.focus();
    const onDown = (e: PointerEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    window.addEventListener('pointerdown', onDown, true);
    return () => window.removeEventListener('pointerdown', onDown, true);
  }, [open]);

  const close = () => {
    setOpen(false);
    trigger.current?.focus();
  };

  const onKeyDown = (e: React.KeyboardEvent) => {
    const list = [...(box.current?.querySelectorAll<HTMLElement>('[role^="menuitem"]:not([aria-disabled="true"])') ?? [])];
    const i = list.indexOf(document.activeElement as HTMLElement);
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      close();
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      list[(i + (e.key === 'ArrowDown' ? 1 : list.length - 1)) % list.length]?.focus();
    }
  };

  return (
    <div className="map-menu-holder" ref={box} onKeyDown={onKeyDown}>
      <button ref={trigger} type="button" className="map-tool" title={title} aria-haspopup="menu" aria-expanded={open} onClick={() => setOpen(!open)}>
        {button}
      </button>
      {open && (
        <div className="map-menu" role="menu" aria-label={label}>
          {items.map((item) => (
            <button
              key={item.id}
              type="button"
              role={choice ? 'menuitemradio' : 'menuitem'}
              aria-checked={choice ? !!item.checked : undefined}
              aria-disabled={item.disabled || undefined}
              tabIndex={-1}
              className={`map-menu-item${item.checked ? ' is-chosen' : ''}`}
              onClick={() => {
                if (item.disabled) return;
                setOpen(false);
                item.run();
              }}
            >
              <span>{item.label}</span>
              {item.note && <span className="map-menu-note">{item.note}</span>}
            </button>
          ))}
          {footer && <p className="map-menu-footer">{footer}</p>}
        </div>
      )}
    </div>
  );
}
