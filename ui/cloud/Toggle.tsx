/** A labelled on/off switch. */
export function Toggle({ label, description, on, onChange, disabled }: { label: string; description?: string; on: boolean; onChange: (on: boolean) => void; disabled?: boolean }) {
  return (
    <button type="button" role="switch" aria-checked={on} className="cloud-toggle" disabled={disabled} onClick={() => onChange(!on)}>
      <span className="cloud-toggle-text">
        <span className="cloud-toggle-label">{label}</span>
        {description && <span className="cloud-toggle-description muted">{description}</span>}
      </span>
      <span className={`switch${on ? ' on' : ''}`} aria-hidden="true" />
    </button>
  );
}
