import { useState } from 'react';
import { Dialog } from '../common/Dialog';

/** "Rename": one field; Enter saves, Escape cancels. */
export function RenameDialog({ initial, onSave, onClose }: { initial: string; onSave: (value: string) => void; onClose: () => void }) {
  const [value, setValue] = useState(initial);
  const save = () => {
    onSave(value);
    onClose();
  };
  return (
    <Dialog label="Rename" title="Rename" onClose={onClose} className="dialog-small" initialFocus="input">
      <form
        onSubmit={(e) => {
          e.preventDefault();
          save();
        }}
      >
        <input
          className="field"
          aria-label="Name"
          placeholder="Untitled"
          value={value}
          onChange={(e) => setValue(e.target.value)}
          onFocus={(e) => e.currentTarget.select()}
        />
        <div className="dialog-actions">
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary">
            Rename
          </button>
        </div>
      </form>
    </Dialog>
  );
}
