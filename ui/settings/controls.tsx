import { useId, type ReactNode } from 'react';

/** One setting: its name, an optional description, and its control beside them. */
export function SettingRow({ name, description, children }: { name: string; description?: ReactNode; children: (ids: { label: string; description?: string }) => ReactNode }) {
  const id = useId();
  const labelId = `${id}-name`;
  const descriptionId = description ? `${id}-desc` : undefined;
  return (
    <div className="setting-row">
      <div className="setting-text">
        <div className="setting-name" id={labelId}>
          {name}
        </div>
        {description && (
          <div className="setting-description" id={descriptionId}>
            {description}
          </div>
        )}
      </div>
      <div className="setting-control">{children({ label: labelId, description: descriptionId })}</div>
    </div>
  );
}

interface Choice<T extends string> {
  readonly value: T;
  readonly label: string;
}

/** A drop-down of choices, named by its setting row. */
export function ChoiceSelect<T extends string>({
  ids,
  value,
  choices,
  onChange,
}: {
  ids: { label: string; description?: string };
  value: T;
  choices: readonly Choice<T>[];
  onChange: (value: T) => void;
}) {
  return (
    <select
      className="field setting-select"
      aria-labelledby={ids.label}
      aria-describedby={ids.description}
      value={value}
      onChange={(e) => onChange(e.target.value as T)}
    >
      {choices.map((c) => (
        <option key={c.value} value={c.value}>
          {c.label}
        </option>
      ))}
    </select>
  );
}

/** An on/off switch, named by its setting row. */
export function Switch({ ids, checked, onChange }: { ids: { label: string; description?: string }; checked: boolean; onChange: (checked: boolean) => void }) {
  return (
    <button
      type="button"
      role="switch"
      className="setting-switch"
      aria-checked={checked}
      aria-labelledby={ids.label}
      aria-describedby={ids.description}
      onClick={() => onChange(!checked)}
    >
      <span className="setting-switch-knob" aria-hidden="true" />
    </button>
  );
}
