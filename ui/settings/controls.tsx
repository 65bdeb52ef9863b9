import { useId, type ReactNode } from 'react';
import { ChoiceMenuButton } from '../../core/react/ChoiceMenuButton';
import { Menu } from '../common/Menu';

/** How a control is named by its setting row: the ids of its name and description, and the name itself. */
export interface SettingIds {
  readonly label: string;
  readonly description?: string;
  readonly name?: string;
}

/** One setting: its name, an optional description, and its control beside them. */
export function SettingRow({ name, description, children }: { name: string; description?: ReactNode; children: (ids: SettingIds) => ReactNode }) {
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
      <div className="setting-control">{children({ label: labelId, description: descriptionId, name })}</div>
    </div>
  );
}

interface Choice<T extends string> {
  readonly value: T;
  readonly label: string;
}

/** A drop-down of choices drawn with the app's menu, named by its setting row. */
export function ChoiceSelect<T extends string>({
  ids,
  value,
  choices,
  onChange,
}: {
  ids: SettingIds;
  value: T;
  choices: readonly Choice<T>[];
  onChange: (value: T) => void;
}) {
  return (
    <ChoiceMenuButton
      Menu={Menu}
      className="setting-select"
      labelledBy={ids.label}
      describedBy={ids.description}
      menuLabel={ids.name}
      value={value}
      choices={choices.map((c) => [c.value, c.label] as const)}
      onChange={onChange}
    />
  );
}

/** An on/off switch, named by its setting row. */
export function Switch({ ids, checked, onChange }: { ids: SettingIds; checked: boolean; onChange: (checked: boolean) => void }) {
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
