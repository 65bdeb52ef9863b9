import { useEffect, useRef, useState } from 'react';

/** "New group": names a group for the ideas; Cancel or Escape makes none. */
export function GroupDialog({ count, onDone }: { count: number; onDone: (name: string | null) => void }) {
  const [name, setName] = useState('');
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);
  return (
    <div className="map-dialog-backdrop" onPointerDown={(e) => e.target === e.currentTarget && onDone(null)}>
      <div
        className="map-dialog"
        role="dialog"
        aria-modal="true"
        aria-label="New group"
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            onDone(null);
          }
        }}
      >
        <h2>{count === 1 ? 'Group this idea' : `Group ${count} ideas`}</h2>
        <p className="map-panel-note">Groups draw a soft outline around related ideas.</p>
        <form
          onSubmit={(e) => {
            e.preventDefault();
            onDone(name.trim() || 'Group');
          }}
        >
          <input ref={field} className="map-panel-input" aria-label="Group name" placeholder="Group name" value={name} onChange={(e) => setName(e.currentTarget.value)} />
          <div className="map-dialog-buttons">
            <button type="button" onClick={() => onDone(null)}>
              Cancel
            </button>
            <button type="submit" className="is-primary">
              Create group
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}
