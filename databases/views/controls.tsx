// Small form controls shared by the view's panels and the property menu.
import type { ReactNode } from 'react';
import { ChoiceMenuButton } from '../../core/react/ChoiceMenuButton';
import { useViewKit } from './kit';

/** A drop-down drawn with the shell's menu, named by `label`. */
export function MenuSelect<T extends string>(props: {
  label: string;
  value: T;
  choices: readonly (readonly [T, string])[];
  onChange(v: T): void;
  disabled?: boolean;
  placeholder?: string;
}) {
  const { Menu } = useViewKit();
  return <ChoiceMenuButton Menu={Menu} {...props} />;
}

/** A labelled selector over [value, label] pairs. */
export function Choice({ label, value, choices, onChange, disabled }: { label: string; value: string; choices: readonly (readonly [string, string])[]; onChange(v: string): void; disabled?: boolean }) {
  return (
    <label className="db-field">
      <span>{label}</span>
      <select value={value} disabled={disabled} onChange={(e) => onChange(e.target.value)}>
        {choices.map(([v, l]) => (
          <option key={v} value={v}>
            {l}
          </option>
        ))}
      </select>
    </label>
  );
}

/** A labelled on/off switch. */
export function Switch({ label, checked, onChange, disabled }: { label: string; checked: boolean; onChange(on: boolean): void; disabled?: boolean }) {
  return (
    <label className="db-switch">
      <input type="checkbox" role="switch" checked={checked} disabled={disabled} onChange={(e) => onChange(e.target.checked)} />
      <span>{label}</span>
    </label>
  );
}

/** A button that is only an icon, named for assistive technology. */
export function IconButton({ label, onClick, disabled, children }: { label: string; onClick(): void; disabled?: boolean; children: ReactNode }) {
  return (
    <button type="button" className="db-icon-button" aria-label={label} title={label} disabled={disabled} onClick={onClick}>
      {children}
    </button>
  );
}
