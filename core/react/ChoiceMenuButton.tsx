import { useState, type ComponentType, type KeyboardEvent, type ReactNode } from 'react';
import type { MenuEntry } from '../shared/menuEntry';
import type { ChoiceMenuProps } from './choiceMenu';

export type { ChoiceMenuProps } from './choiceMenu';

export interface ChoiceMenuButtonProps<T extends string> {
  /** The shell's menu; handed in because the layers below the shell may not import it. */
  readonly Menu: ComponentType<ChoiceMenuProps>;
  readonly value: T;
  readonly choices: readonly (readonly [T, string])[];
  readonly onChange: (value: T) => void;
  /** The control's name, when no visible label names it. */
  readonly label?: string;
  readonly labelledBy?: string;
  /** The open menu's name; the label unless said. */
  readonly menuLabel?: string;
  readonly describedBy?: string;
  /** Shown when the value is none of the choices. */
  readonly placeholder?: string;
  readonly disabled?: boolean;
  readonly className?: string;
}

const OPEN_KEYS = new Set(['ArrowDown', 'ArrowUp', 'Enter', ' ']);

/**
 * A drop-down drawn with the app's own menu in place of the system's `<select>`: the button
 * shows the current choice; a click, Enter, Space or an arrow opens the menu on the current
 * choice; arrows move, Enter chooses, Escape closes and returns to the button.
 */
export function ChoiceMenuButton<T extends string>({ Menu, value, choices, onChange, label, labelledBy, menuLabel, describedBy, placeholder, disabled, className }: ChoiceMenuButtonProps<T>) {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  const current = choices.find(([v]) => v === value);
  const entries: MenuEntry<ReactNode>[] = choices.map(([v, l]) => ({ id: `choice-${v}`, label: l, selected: v === value, run: () => v !== value && onChange(v) }));
  const onKeyDown = (e: KeyboardEvent<HTMLButtonElement>) => {
    if (disabled || anchor || !OPEN_KEYS.has(e.key)) return;
    e.preventDefault();
    setAnchor(e.currentTarget);
  };
  return (
    <>
      <button
        type="button"
        role="combobox"
        className={`choice-button${className ? ` ${className}` : ''}`}
        aria-label={label}
        aria-labelledby={labelledBy}
        aria-describedby={describedBy}
        aria-expanded={anchor !== null}
        disabled={disabled}
        data-value={value}
        onClick={(e) => setAnchor(anchor ? null : e.currentTarget)}
        onKeyDown={onKeyDown}
      >
        <span className="choice-button-text">{current ? current[1] : (placeholder ?? '')}</span>
        <svg className="choice-button-caret" width="10" height="10" viewBox="0 0 10 10" aria-hidden="true">
          <path d="M2 3.5 5 6.5 8 3.5" fill="none" stroke="currentColor" strokeWidth="1.4" strokeLinecap="round" strokeLinejoin="round" />
        </svg>
      </button>
      {anchor && <Menu label={menuLabel ?? label ?? 'Choices'} entries={entries} anchor={anchor} onClose={() => setAnchor(null)} className="choice-menu" focusSelected />}
    </>
  );
}
