import { ACCESS_LABELS, type AccessLevel } from '../../core/shared/access';
import { LEVEL_CHOICES } from '../../cloud/sharing';

/**
 * A level choice in menu order; with `inherit` an empty first choice stands
 * for "no entry of its own" and is labelled with what would be inherited.
 */
export function LevelSelect({
  label,
  value,
  onChange,
  inherit,
  withoutNone,
  disabled,
}: {
  label: string;
  value: AccessLevel | null;
  onChange: (level: AccessLevel | null) => void;
  inherit?: string;
  withoutNone?: boolean;
  disabled?: boolean;
}) {
  const levels = withoutNone ? LEVEL_CHOICES.filter((l) => l !== 'none') : LEVEL_CHOICES;
  return (
    <select className="field cloud-select" aria-label={label} value={value ?? ''} disabled={disabled} onChange={(e) => onChange(e.target.value === '' ? null : (e.target.value as AccessLevel))}>
      {inherit !== undefined && <option value="">{inherit}</option>}
      {levels.map((level) => (
        <option key={level} value={level}>
          {ACCESS_LABELS[level]}
        </option>
      ))}
    </select>
  );
}
